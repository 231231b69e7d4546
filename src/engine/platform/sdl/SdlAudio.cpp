// The sound output (desktop and browser): SDL_mixer opens the device and decodes clips; our own
// mixer's output reaches the device through SDL_mixer's music hook, from a ring buffer the main
// thread fills.
//
// Only the hook runs on SDL's audio thread, and it touches nothing but the ring (under _mutex).
// The hook never waits: SDL holds its device lock around it, and SDL_mixer takes that lock while
// it decodes a clip. What the ring lacks is silence.
//
// Recording (SDL's 'disk' driver, which writes at real-time pace) in game time: the game waits
// for room instead of dropping frames, so the file holds the game's whole sound in order and a
// headless run goes at real time; loading and frames slower than real time show as silence.
//
// In the browser there is one thread: SDL's driver calls the hook from the page's audio context
// between frames, and the context plays only after a gesture of the player's (BrowserAudioWatch).

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>
#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <cerrno>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/app/Jobs.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlShared.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/BrowserAudio.h"
#endif

namespace eng {

namespace {

constexpr int kRate = kAudioOutputRate;
constexpr int kDeviceFrames = 1024;
constexpr size_t kRingFrames = 32768;
constexpr size_t kDeclickFrames = 96;  // 2 ms

// SDL_mixer has one device per process; the first backend that opens it owns the hook.
void* g_hookOwner = nullptr;

// SDL picks its sample format converters on the first conversion, unguarded: two first decodes
// side by side can see the choice made before the converters are in place, and fail with "No
// conversion from source format to float available". One conversion is set up before any decode;
// the others wait for it. (What the CPU can do is worked out before any of them: see
// CreateAudioBackendInBackground.)
void ChooseConverters() {
  static std::once_flag convertersChosen;
  std::call_once(convertersChosen, [] {
    SDL_AudioCVT cvt;
    SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 2, 44100, AUDIO_F32SYS, 2, 48000);
  });
}

std::string Seconds(size_t frames, int rate) {
  return fmt::format("{:.1f} s", static_cast<double>(frames) / std::max(1, rate));
}

std::string TooLong(size_t frames, size_t maxFrames, int rate) {
  return fmt::format("it lasts {}, longer than the {} a decoded sound may last",
                     Seconds(frames, rate), Seconds(maxFrames, rate));
}

// Converts frames of another format, rate or channel count to 16-bit stereo at the output's rate,
// a piece at a time. SDL's converter keeps the last few milliseconds back even when told the input
// has ended: Finish() feeds it silence past the end, and no more frames are handed out than the
// input's length at the output's rate.
class Converter {
 public:
  Converter(SDL_AudioFormat format, int channels, int rate, int outRate, std::string& error)
      : _frameBytes(static_cast<size_t>(SDL_AUDIO_BITSIZE(format) / 8) *
                    static_cast<size_t>(std::max(1, channels))),
        _rate(rate),
        _outRate(outRate),
        _silence(format == AUDIO_U8 ? 0x80 : 0),
        _pad(4096 * _frameBytes, _silence) {
    _stream =
        SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS, 2, outRate);
    if (!_stream)
      error = fmt::format("its {} channels at {} Hz can't be converted ({})", channels, rate,
                          SDL_GetError());
  }
  ~Converter() {
    if (_stream) SDL_FreeAudioStream(_stream);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Ok() const { return _stream != nullptr; }
  bool Put(const void* data, size_t bytes) {
    _inFrames += bytes / _frameBytes;
    return SDL_AudioStreamPut(_stream, data, static_cast<int>(bytes)) == 0;
  }
  // The input has ended: everything still held comes out.
  void Finish() {
    SDL_AudioStreamPut(_stream, _pad.data(), static_cast<int>(_pad.size()));
    SDL_AudioStreamFlush(_stream);
  }
  void Clear() {
    SDL_AudioStreamClear(_stream);
    _inFrames = _outFrames = 0;
  }
  // Up to `frames` converted frames; returns how many.
  size_t Get(int16_t* stereo, size_t frames) {
    auto due = static_cast<size_t>(std::ceil(static_cast<double>(_inFrames) * _outRate / _rate));
    frames = std::min(frames, due > _outFrames ? due - _outFrames : 0);
    if (frames == 0) return 0;
    int got = SDL_AudioStreamGet(_stream, stereo, static_cast<int>(frames * 4));
    size_t n = got > 0 ? static_cast<size_t>(got) / 4 : 0;
    _outFrames += n;
    return n;
  }

 private:
  SDL_AudioStream* _stream = nullptr;
  size_t _frameBytes;
  int _rate, _outRate;
  Uint8 _silence;
  std::vector<Uint8> _pad;  // silence fed past the end (made once: a stream finishes while mixing)
  size_t _inFrames = 0, _outFrames = 0;
};

#ifndef __EMSCRIPTEN__
// An OGG file, in memory or on disk, read by the Vorbis decoder a block at a time.
class OggStream final : public AudioStream {
 public:
  static std::unique_ptr<AudioStream> Open(std::shared_ptr<const std::string> bytes, int outRate,
                                           std::string& error) {
    auto stream = std::unique_ptr<OggStream>(new OggStream(std::move(bytes), -1, outRate));
    if (!stream->Start(error)) return nullptr;
    return stream;
  }
  // Opens the file at `path`: only a regular file (a FIFO or a device is refused unread).
  static std::unique_ptr<AudioStream> OpenFile(const std::string& path, int outRate,
                                               std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      error = "it can't be opened (" + std::string(std::strerror(errno)) + ")";
      return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      error = "it is not a regular file";
      return nullptr;
    }
    auto stream = std::unique_ptr<OggStream>(new OggStream(nullptr, fd, outRate));
    if (!stream->Start(error)) return nullptr;
    return stream;
  }
  ~OggStream() override {
    if (_opened) ov_clear(&_vf);
    if (_fd >= 0) ::close(_fd);
  }
  OggStream(const OggStream&) = delete;
  OggStream& operator=(const OggStream&) = delete;

  size_t Read(int16_t* stereo, size_t frames) override {
    size_t got = 0;
    while (got < frames && _error.empty()) {
      if (!_convert) {
        // Stereo at the output's rate: straight from the decoder.
        long n = Decode(reinterpret_cast<char*>(stereo + 2 * got), (frames - got) * 4);
        if (n <= 0) break;
        got += static_cast<size_t>(n) / 4;
        continue;
      }
      size_t n0 = _convert->Get(stereo + 2 * got, frames - got);
      got += n0;
      if (got == frames) break;
      if (_ended) {
        if (n0 == 0) break;
        continue;
      }
      long n = Decode(_buffer.data(), _buffer.size());
      if (n < 0) break;
      if (n == 0) {
        _convert->Finish();
        _ended = true;
        continue;
      }
      if (!_convert->Put(_buffer.data(), static_cast<size_t>(n)))
        _error = std::string("the conversion failed: ") + SDL_GetError();
    }
    return got;
  }

  bool Rewind() override {
    if (!_error.empty()) return false;
    if (int r = ov_pcm_seek(&_vf, 0); r != 0) {
      _error = fmt::format("it can't go back to its start (Vorbis error {})", r);
      return false;
    }
    if (_convert) _convert->Clear();
    _ended = false;
    return true;
  }
  const std::string& Error() const override { return _error; }
  size_t Frames() const override { return _frames; }

 private:
  OggStream(std::shared_ptr<const std::string> bytes, int fd, int outRate)
      : _bytes(std::move(bytes)), _fd(fd), _outRate(outRate) {}

  static size_t ReadBytes(void* to, size_t size, size_t count, void* self) {
    auto* s = static_cast<OggStream*>(self);
    size_t want = size * count;
    if (s->_fd >= 0) {
      size_t got = 0;
      while (got < want) {
        ssize_t n = ::read(s->_fd, static_cast<char*>(to) + got, want - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
      }
      return size > 0 ? got / size : 0;
    }
    size_t n = std::min(want, s->_bytes->size() - s->_pos);
    std::memcpy(to, s->_bytes->data() + s->_pos, n);
    s->_pos += n;
    return size > 0 ? n / size : 0;
  }
  static int SeekBytes(void* self, ogg_int64_t offset, int whence) {
    auto* s = static_cast<OggStream*>(self);
    if (s->_fd >= 0) return ::lseek(s->_fd, static_cast<off_t>(offset), whence) < 0 ? -1 : 0;
    auto size = static_cast<ogg_int64_t>(s->_bytes->size());
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s->_pos)
                                            : size;
    ogg_int64_t to = base + offset;
    if (to < 0 || to > size) return -1;
    s->_pos = static_cast<size_t>(to);
    return 0;
  }
  static long TellBytes(void* self) {
    auto* s = static_cast<OggStream*>(self);
    if (s->_fd >= 0) return static_cast<long>(::lseek(s->_fd, 0, SEEK_CUR));
    return static_cast<long>(s->_pos);
  }

  bool Start(std::string& error) {
    ov_callbacks callbacks{&OggStream::ReadBytes, &OggStream::SeekBytes, nullptr,
                           &OggStream::TellBytes};
    if (int r = ov_open_callbacks(this, &_vf, nullptr, 0, callbacks); r != 0) {
      error = r == OV_ENOTVORBIS
                  ? "not an OGG Vorbis file"
                  : fmt::format("not a readable OGG Vorbis file (Vorbis error {})", r);
      return false;
    }
    _opened = true;
    vorbis_info* info = ov_info(&_vf, -1);
    if (!info || info->channels < 1 || info->rate < 1) {
      error = "its Vorbis header names no channels or rate";
      return false;
    }
    _channels = info->channels;
    _rate = info->rate;
    ogg_int64_t total = ov_pcm_total(&_vf, -1);
    if (total > 0) {
      double frames = static_cast<double>(total) * _outRate / static_cast<double>(_rate);
      _frames = static_cast<size_t>(std::min(std::ceil(frames), 1e15));
    }
    if (_channels != 2 || _rate != _outRate) {
      _convert = std::make_unique<Converter>(AUDIO_S16SYS, _channels, static_cast<int>(_rate),
                                             _outRate, error);
      if (!_convert->Ok()) return false;
      _buffer.resize(16384);
    }
    return true;
  }

  // Decodes up to `bytes` bytes of 16-bit frames of the file's own layout; 0 at the end, -1 on
  // a fault (then _error says which).
  long Decode(char* to, size_t bytes) {
    if (_ended) return 0;
    for (;;) {
      int link = 0;
      long n = ov_read(&_vf, to, static_cast<int>(std::min<size_t>(bytes, 1 << 20)),
                       SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0, 2, 1, &link);
      if (n == OV_HOLE) continue;  // a gap in the data: the decoder goes on after it
      if (n < 0) {
        _error = fmt::format("its Vorbis data is damaged (Vorbis error {})", n);
        return -1;
      }
      if (n == 0) {
        if (!_convert) _ended = true;
        return 0;
      }
      if (link != _link) {
        vorbis_info* info = ov_info(&_vf, link);
        if (!info || info->channels != _channels || info->rate != _rate) {
          _error = "it changes its channels or rate part way";
          return -1;
        }
        _link = link;
      }
      // Whole frames only (a frame is 2 bytes per channel).
      return n;
    }
  }

  std::shared_ptr<const std::string> _bytes;  // in memory, or
  int _fd = -1;                               // on disk
  size_t _pos = 0;
  int _outRate;
  OggVorbis_File _vf{};
  bool _opened = false;
  int _channels = 2;
  long _rate = 0;
  int _link = 0;
  size_t _frames = 0;
  bool _ended = false;
  std::unique_ptr<Converter> _convert;
  std::vector<char> _buffer;
  std::string _error;
};
#endif

// A RIFF WAVE file: its PCM read by SDL, measured, and converted only when within the limit.
bool DecodeWav(const std::string& bytes, int outRate, size_t maxFrames,
               std::vector<int16_t>& stereo, std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_AudioSpec wav{};
  Uint8* pcm = nullptr;
  Uint32 length = 0;
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &wav, &pcm, &length)) {
    error = SDL_GetError();
    if (error.empty()) error = "not a readable WAV file";
    return false;
  }
  std::unique_ptr<Uint8, void (*)(Uint8*)> keep(pcm, SDL_FreeWAV);
  size_t frameBytes = static_cast<size_t>(SDL_AUDIO_BITSIZE(wav.format) / 8) * wav.channels;
  if (frameBytes == 0 || wav.freq <= 0) {
    error = "its WAV header names no channels or rate";
    return false;
  }
  double frames = static_cast<double>(length / frameBytes) * outRate / wav.freq;
  if (frames > static_cast<double>(maxFrames)) {
    error = TooLong(static_cast<size_t>(std::min(frames, 1e15)), maxFrames, outRate);
    return false;
  }
  Converter convert(wav.format, wav.channels, wav.freq, outRate, error);
  if (!convert.Ok()) return false;
  if (!convert.Put(pcm, length - length % frameBytes)) {
    error = std::string("the conversion failed: ") + SDL_GetError();
    return false;
  }
  convert.Finish();
  // The converter hands its frames over in pieces.
  stereo.resize(2 * (static_cast<size_t>(frames) + 1024));
  size_t got = 0;
  for (size_t n; got < stereo.size() / 2 &&
                 (n = convert.Get(stereo.data() + 2 * got, stereo.size() / 2 - got)) > 0;)
    got += n;
  stereo.resize(2 * got);
  return true;
}

// A whole OGG or WAV file as 16-bit stereo at `outRate`, refused when longer than `maxFrames`.
bool DecodeSound(const std::string& bytes, int outRate, size_t maxFrames,
                 std::vector<int16_t>& stereo, std::string& error) {
  std::string_view head(bytes.data(), std::min<size_t>(bytes.size(), 12));
  if (head.size() == 12 && head.substr(0, 4) == "RIFF" && head.substr(8, 4) == "WAVE")
    return DecodeWav(bytes, outRate, maxFrames, stereo, error);
#ifndef __EMSCRIPTEN__
  if (head.substr(0, 4) != "OggS") {
    error = "not an OGG or WAV file";
    return false;
  }
  auto shared = std::make_shared<const std::string>(bytes);
  std::unique_ptr<AudioStream> ogg = OggStream::Open(shared, outRate, error);
  if (!ogg) return false;
  if (ogg->Frames() > maxFrames) {
    error = TooLong(ogg->Frames(), maxFrames, outRate);
    return false;
  }
  // The length the file gives (and one frame more, to see a file that holds more than that),
  // never more than the limit whatever it said.
  size_t expected = ogg->Frames();
  stereo.assign(2 * (expected + 1), 0);
  size_t got = ogg->Read(stereo.data(), expected + 1);
  stereo.resize(2 * got);
  if (got > expected) {
    int16_t more[2 * 1024];
    for (size_t n; ogg->Error().empty() && (n = ogg->Read(more, 1024)) > 0;) {
      got += n;
      if (got > maxFrames) {
        error = TooLong(got, maxFrames, outRate) + " (more than its header says)";
        return false;
      }
      stereo.insert(stereo.end(), more, more + 2 * n);
    }
    if (got > maxFrames) {
      error = TooLong(got, maxFrames, outRate);
      return false;
    }
  }
  if (!ogg->Error().empty()) {
    error = ogg->Error();
    return false;
  }
  return true;
#else
  // The browser's SDL_mixer decodes OGG whole; its length is checked on what it gives.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) {
    error = SDL_GetError();
    if (error.empty()) error = "not an OGG or WAV file";
    return false;
  }
  const auto* f = reinterpret_cast<const float*>(chunk->abuf);
  size_t count = chunk->alen / sizeof(float);
  count -= count % 2;
  bool fits = count / 2 <= maxFrames;
  if (fits) {
    stereo.resize(count);
    for (size_t i = 0; i < count; ++i)
      stereo[i] = static_cast<int16_t>(std::lround(std::clamp(f[i], -1.0f, 1.0f) * 32767.0f));
  } else {
    error = TooLong(count / 2, maxFrames, outRate);
  }
  // Free the chunk without Mix_FreeChunk: it locks the device to stop channels, and none play
  // ours.
  if (chunk->allocated) SDL_free(chunk->abuf);
  SDL_free(chunk);
  return fits;
#endif
}

class SdlAudioBackend final : public AudioBackend {
 public:
  SdlAudioBackend(bool pacedByGame, Log& log)
      : _paced(pacedByGame), _log(log), _ring(2 * kRingFrames) {}

  ~SdlAudioBackend() override {
    if (!_open) {
      // Nothing opened; let go of the subsystem if a failed opening still held it.
      if (_subsystem) {
        std::lock_guard lock(SdlStateLock());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
      }
      return;
    }
    {
      std::lock_guard lock(_mutex);
      _closing = true;
    }
    _room.notify_all();
    _arrived.notify_all();
#ifdef __EMSCRIPTEN__
    _browser.reset();
#endif
    if (g_hookOwner == this) {
      Mix_HookMusic(nullptr, nullptr);
      g_hookOwner = nullptr;
    }
    Mix_CloseAudio();
    Mix_Quit();
    std::lock_guard lock(SdlStateLock());
    if (_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // May run on a worker while the main thread opens the window: SDL's shared state changes only
  // under SdlStateLock (SdlShared.h); the slow parts (a driver that fails to open and is shut
  // down again waits for its device watcher) run outside it.
  bool Open() {
    std::string reason;
    if (TryOpen(reason)) {
      _device = true;
      _log.Info("AUDIO: " + std::to_string(_rate) + " Hz stereo on the '" + _driver + "' driver");
#ifdef __EMSCRIPTEN__
      // The page's audio context waits for a gesture of the player's.
      _browser = std::make_unique<BrowserAudioWatch>(_log);
#endif
      return true;
    }
    _log.Info("AUDIO: no audio device (" + reason + "); the game runs silent");
    // Keep decoding (clips, their lengths, play positions) on the silent dummy driver.
    _device = false;
    std::string ignored;
    if (_subsystem && !g_hookOwner) {
      // Only this backend runs the subsystem, on a driver without a device: switch it to the
      // dummy driver (this ends the running driver first), keeping its count as it is.
      if (SDL_AudioInit("dummy") != 0) {
        std::lock_guard lock(SdlStateLock());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _subsystem = false;
        return false;
      }
      return OpenMixer(ignored);
    }
    // No driver started at all, or another backend shares the subsystem: let go of this one's
    // hold and start it again on the dummy driver.
    {
      std::lock_guard lock(SdlStateLock());
      if (_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      _subsystem = false;
      SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
    bool ok = TryOpen(ignored);
    std::lock_guard lock(SdlStateLock());
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return ok;
  }

  int SampleRate() const override {
    return _rate;
  }
  bool HasDevice() const override {
    return _device;
  }
  std::string DriverName() const override {
    return _device ? _driver : "none";
  }
  bool Recording() const override {
    return _recording;
  }
  bool PacedByGame() const override {
    return _paced;
  }
  size_t TargetFrames() const override {
    return _target;
  }

  size_t QueuedFrames() const override {
    std::lock_guard lock(_mutex);
    return _fill;
  }

  size_t Write(const float* stereo, size_t frames) override {
    if (!_owner) return frames;
    std::unique_lock lock(_mutex);
    size_t taken = 0;
    while (taken < frames) {
      if (_fill == kRingFrames) {
        if (!(_paced && _recording) || _closing) break;
        // A recording never drops: wait for the device to take some.
        if (!_room.wait_for(lock, std::chrono::seconds(1),
                            [&] { return _fill < kRingFrames || _closing; }))
          break;
        continue;
      }
      size_t n = std::min(frames - taken, kRingFrames - _fill);
      size_t write = (_read + _fill) % kRingFrames;
      size_t first = std::min(n, kRingFrames - write);
      std::memcpy(&_ring[2 * write], stereo + 2 * taken, first * 2 * sizeof(float));
      if (n > first)
        std::memcpy(&_ring[0], stereo + 2 * (taken + first), (n - first) * 2 * sizeof(float));
      _fill += n;
      taken += n;
    }
    lock.unlock();
    if (taken > 0) _arrived.notify_all();
    return taken;
  }

  void Drain(double maxSeconds) override {
    if (!_owner) return;
    std::unique_lock lock(_mutex);
    _draining = true;
    _arrived.notify_all();
    _room.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                   [&] { return _fill == 0 || _closing; });
    lock.unlock();
    // The device's own buffer still holds the last frames taken.
    SDL_Delay(static_cast<Uint32>(2 * kDeviceFrames * 1000 / std::max(1, _rate)));
  }

  void EndWorkerThread() override {
    SDL_TLSCleanup();
  }

  bool Decode(const std::string& bytes, size_t maxFrames, std::vector<int16_t>& stereo,
              std::string& error) override {
    if (!_open) {
      error = "the audio output did not open";
      return false;
    }
    ChooseConverters();
    return DecodeSound(bytes, _rate, maxFrames, stereo, error);
  }

#ifndef __EMSCRIPTEN__
  AudioStreamOpener StreamOpener(std::string path) override {
    if (!_open) return {};
    int rate = _rate;
    return [path = std::move(path), rate](std::string& error) -> std::unique_ptr<AudioStream> {
      ChooseConverters();
      return OggStream::OpenFile(path, rate, error);
    };
  }
#endif

 private:
  // Starts the audio subsystem (on the driver SDL picks) and opens the mixer on it. When the
  // device does not open, the subsystem is left running (Open switches its driver).
  bool TryOpen(std::string& reason) {
    {
      std::lock_guard lock(SdlStateLock());
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
        return false;
      }
      _subsystem = true;
    }
    return OpenMixer(reason);
  }

  bool OpenMixer(std::string& reason) {
    {
      // Opening reads hints the main thread may be setting.
      std::lock_guard lock(SdlStateLock());
      Mix_Init(MIX_INIT_OGG);
      if (Mix_OpenAudioDevice(kRate, AUDIO_F32SYS, 2, kDeviceFrames, nullptr, 0) != 0) {
        reason = Mix_GetError();
        Mix_Quit();
        return false;
      }
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    if (format != AUDIO_F32SYS || channels != 2) {
      reason = "the mixer is already open in another format";
      Mix_CloseAudio();
      Mix_Quit();
      std::lock_guard lock(SdlStateLock());
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      _subsystem = false;
      return false;
    }
    _open = true;
    _rate = rate;
    const char* driver = SDL_GetCurrentAudioDriver();
    _driver = driver ? driver : "?";
    _recording = _driver == "disk";
    // Three device buffers and a frame ahead (about 80 ms): room for a slow frame.
    _target = 3 * kDeviceFrames + static_cast<size_t>(_rate / 60);
    Mix_AllocateChannels(0);
    if (!g_hookOwner) {
      g_hookOwner = this;
      _owner = true;
      Mix_HookMusic(&SdlAudioBackend::Hook, this);
    }
    return true;
  }

  static void SDLCALL Hook(void* self, Uint8* stream, int len) {
    static_cast<SdlAudioBackend*>(self)->Fill(reinterpret_cast<float*>(stream),
                                              static_cast<size_t>(len) / (2 * sizeof(float)));
  }

  void Fill(float* out, size_t frames) {
    std::unique_lock lock(_mutex);
    // A recording of a headless run follows the game's clock, not the wall's: the device waits for
    // the game's frames (a second at most at a time), so a slow frame leaves no gap in the file.
    if (_paced && _recording)
      _arrived.wait_for(lock, std::chrono::seconds(1),
                        [&] { return _fill >= frames || _closing || _draining; });
    size_t n = std::min(frames, _fill);
    size_t first = std::min(n, kRingFrames - _read);
    std::memcpy(out, &_ring[2 * _read], first * 2 * sizeof(float));
    if (n > first) std::memcpy(out + 2 * first, &_ring[0], (n - first) * 2 * sizeof(float));
    _read = (_read + n) % kRingFrames;
    _fill -= n;
    lock.unlock();
    if (n > 0) _room.notify_all();
    // A frame of the game came too late: the gap is silence, faded into and out of so it does not
    // click.
    if (_starved && n > 0) {
      size_t fade = std::min(n, kDeclickFrames);
      for (size_t i = 0; i < fade; ++i) {
        float g = static_cast<float>(i) / static_cast<float>(fade);
        out[2 * i] *= g;
        out[2 * i + 1] *= g;
      }
      _starved = false;
    }
    if (n < frames) {
      size_t fade = std::min(n, kDeclickFrames);
      for (size_t i = 0; i < fade; ++i) {
        float g = static_cast<float>(i) / static_cast<float>(fade);
        out[2 * (n - 1 - i)] *= g;
        out[2 * (n - 1 - i) + 1] *= g;
      }
      std::memset(out + 2 * n, 0, (frames - n) * 2 * sizeof(float));
      _starved = true;
    }
  }

  bool _paced;
  Log& _log;
  bool _open = false;
  bool _subsystem = false;  // this backend holds a count of SDL's audio subsystem
  bool _device = false;
  bool _owner = false;
  bool _recording = false;
  int _rate = kRate;
  size_t _target = 0;
  std::string _driver;

  mutable std::mutex _mutex;
  std::condition_variable _room;     // frames were taken (or closing)
  std::condition_variable _arrived;  // frames were queued (or closing, or draining)
  std::vector<float> _ring;
  size_t _read = 0;
  size_t _fill = 0;
  bool _closing = false;
  bool _draining = false;  // the last frames are queued: the device takes what is there
  bool _starved = false;   // audio thread only: the last buffer ran out of frames
#ifdef __EMSCRIPTEN__
  std::unique_ptr<BrowserAudioWatch> _browser;
#endif
};

}  // namespace

std::unique_ptr<AudioBackend> CreateAudioBackend(bool pacedByGame, Log& log) {
  auto backend = std::make_unique<SdlAudioBackend>(pacedByGame, log);
  if (!backend->Open()) return std::make_unique<NullAudioBackend>(kRate, true);
  return backend;
}

std::future<std::unique_ptr<AudioBackend>> CreateAudioBackendInBackground(Jobs& jobs,
                                                                          bool pacedByGame,
                                                                          Log& log) {
  // SDL works out what the CPU can do on first asking, unguarded: a thread asking meanwhile sees
  // no SSE2, and on x86-64 the audio format converters are then left unset ("No conversion from
  // source format to float available" for every sound decoded in that moment). Asked here first,
  // before the output's thread or any decode starts.
  SDL_HasSSE2();
  // In the browser it opens when asked for, after the canvas.
  return jobs.Run(
      [pacedByGame, &log] {
        std::unique_ptr<AudioBackend> backend = CreateAudioBackend(pacedByGame, log);
#ifndef __EMSCRIPTEN__
        // SDL keeps per-thread data (its error text) for a thread it did not start until told.
        SDL_TLSCleanup();
#endif
        return backend;
      },
      Jobs::When::Asked);
}

}  // namespace eng
