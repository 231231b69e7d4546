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

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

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

  bool Decode(const std::string& bytes, std::vector<int16_t>& stereo, std::string& error) override {
    if (!_open) {
      error = "the audio output did not open";
      return false;
    }
    // SDL picks its sample format converters on the first conversion, unguarded: two first
    // decodes side by side can see the choice made before the converters are in place, and fail
    // with "No conversion from source format to float available". One conversion is set up before
    // any decode; the others wait for it.
    static std::once_flag convertersChosen;
    std::call_once(convertersChosen, [] {
      SDL_AudioCVT cvt;
      SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 2, 44100, AUDIO_F32SYS, 2, 48000);
    });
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
    stereo.resize(count);
    for (size_t i = 0; i < count; ++i)
      stereo[i] = static_cast<int16_t>(std::lround(std::clamp(f[i], -1.0f, 1.0f) * 32767.0f));
    // Free the chunk without Mix_FreeChunk: it locks the device to stop channels, and none play
    // ours.
    if (chunk->allocated) SDL_free(chunk->abuf);
    SDL_free(chunk);
    return true;
  }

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

std::future<std::unique_ptr<AudioBackend>> CreateAudioBackendInBackground(bool pacedByGame,
                                                                          Log& log) {
#ifdef __EMSCRIPTEN__
  // One thread in the page: it opens when asked for, after the canvas, as it always did.
  return std::async(std::launch::deferred,
                    [pacedByGame, &log] { return CreateAudioBackend(pacedByGame, log); });
#else
  return std::async(std::launch::async, [pacedByGame, &log] {
    std::unique_ptr<AudioBackend> backend = CreateAudioBackend(pacedByGame, log);
    // SDL keeps per-thread data (its error text) for a thread it did not start until told.
    SDL_TLSCleanup();
    return backend;
  });
#endif
}

}  // namespace eng
