#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include "engine/resources/Resources.h"

namespace eng {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend, Resources* resources, Log& log,
                         Jobs& jobs)
    : _backend(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()),
      _resources(resources),
      _log(log),
      _jobs(jobs),
      _mixer(_backend->SampleRate(), &log),
      _buffer(2 * kMaxFramesPerStep, 0.0f),
      _decodeLimit(static_cast<size_t>(kMaxDecodedSeconds * _mixer.SampleRate())) {}

AudioSystem::~AudioSystem() {
  // The workers decode through the backend: wait for them (their clips go unused).
  for (PendingLoad& load : _pending)
    if (load.decoded.valid()) load.decoded.wait();
  _pending.clear();
  _mixer.StopAll();
  if (_backend->Recording()) _backend->Drain(10.0);
}

namespace {
#ifdef __EMSCRIPTEN__
// The browser's output streams nothing: a streamed clip is read and decoded whole.
constexpr bool kStreamsFromFile = false;
#else
constexpr bool kStreamsFromFile = true;
#endif
}  // namespace

bool AudioSystem::Prepare(std::string_view path, ClipKind kind, Source& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error)
      *error = why;
    else
      _log.Error(why);
    return false;
  };
  if (!_resources) return fail("AUDIO: can't load " + std::string(path) + ": no content folder");
  std::string why;
  std::optional<std::string> file = _resources->Resolve(path, &why);
  if (!file) return fail(why);
  // Running silent without a decoder (said once when the output was made): no clip, no blame.
  if (!_backend->Decodes()) return false;
  if (kind == ClipKind::Streamed && kStreamsFromFile) {
    out.file = std::move(*file);  // read from the disk a block at a time as it plays
    return true;
  }
  // A failure is logged by Resources (or told in `error`).
  return _resources->ReadFile(path, out.bytes, Resources::kMaxReadBytes, error);
}

AudioSystem::Decoded AudioSystem::DecodeSource(AudioBackend& backend, Source source, ClipKind kind,
                                               size_t maxFrames) {
  Decoded d;
  if (!source.file.empty()) {
    d.opener = backend.StreamOpener(source.file);
    if (!d.opener) {
      d.error = "this output streams nothing";
      return d;
    }
    // Opened once here: the file is checked and its length known before anything plays it.
    std::unique_ptr<AudioStream> probe = d.opener(d.error);
    d.ok = probe != nullptr;
    if (probe) d.streamFrames = probe->Frames();
    if (!d.ok) d.opener = nullptr;
    return d;
  }
  // A streamed clip decoded whole (the browser's output streams nothing) has a limit of its own.
  if (kind == ClipKind::Streamed)
    maxFrames = std::max(
        maxFrames, static_cast<size_t>(kMaxUnstreamedSeconds * std::max(1, backend.SampleRate())));
  d.ok = backend.Decode(source.bytes, maxFrames, d.stereo, d.error);
  return d;
}

AudioClipPtr AudioSystem::Keep(std::string_view path, Decoded decoded) {
  if (decoded.opener ? decoded.streamFrames == 0 : decoded.stereo.size() < 2) {
    _log.Error("AUDIO: " + std::string(path) + " holds no sound");
    return nullptr;
  }
  ++_decodes;
  std::shared_ptr<const AudioClip> clip;
  if (decoded.opener)
    clip = std::make_shared<const AudioClip>(std::string(path), _mixer.SampleRate(),
                                             decoded.streamFrames, std::move(decoded.opener));
  else
    clip = std::make_shared<const AudioClip>(std::string(path), _mixer.SampleRate(),
                                             std::move(decoded.stereo));
  _clips.insert_or_assign(std::string(path), clip);
  return clip;
}

void AudioSystem::ReportDecodeFailure(std::string_view path, const std::string& error) {
  // An output that arrived without a decoder said so when it was made: no file is blamed.
  if (!_backend->Decodes()) return;
  // Named once, however many sources ask for it.
  if (!_failedPaths.emplace(path).second) return;
  _log.Error("AUDIO: can't decode " + std::string(path) + ": " + error +
             "; the game plays on without it");
}

bool AudioSystem::CheckClip(std::string_view path, ClipKind kind, std::string& error) {
  error.clear();
  Source source;
  if (!Prepare(path, kind, source, &error)) {
    if (!error.empty()) return false;
    error = "not checked: nothing decodes sound here";
    return true;
  }
  Decoded d = DecodeSource(*_backend, std::move(source), kind, _decodeLimit);
  if (!d.ok) {
    error = d.error;
    return false;
  }
  if (d.opener ? d.streamFrames == 0 : d.stereo.size() < 2) {
    error = "it holds no sound";
    return false;
  }
  return true;
}

void AudioSystem::SetDecodeLimit(size_t frames) {
  _decodeLimit = frames;
}

AudioClipPtr AudioSystem::LoadClip(std::string_view path, ClipKind kind) {
  if (auto it = _clips.find(path); it != _clips.end()) return it->second;
  Source source;
  if (!Prepare(path, kind, source)) return nullptr;
  Decoded d = DecodeSource(*_backend, std::move(source), kind, _decodeLimit);
  if (!d.ok) {
    ReportDecodeFailure(path, d.error);
    return nullptr;
  }
  return Keep(path, std::move(d));
}

void AudioSystem::LoadClipInBackground(std::string_view path, ClipReady ready, ClipKind kind) {
  PendingLoad load;
  load.path = std::string(path);
  load.ready = std::move(ready);
  if (auto it = _clips.find(path); it != _clips.end()) {
    load.clip = it->second;
    _pending.push_back(std::move(load));
    return;
  }
  Source source;
  if (Prepare(path, kind, source)) {
    AudioBackend* backend = _backend.get();
    auto decode = [backend, source = std::move(source), kind, limit = _decodeLimit]() mutable {
      Decoded d = DecodeSource(*backend, std::move(source), kind, limit);
#ifndef __EMSCRIPTEN__
      backend->EndWorkerThread();
#endif
      return d;
    };
    // In the browser the decode runs here and is handed over at the next frame as elsewhere.
    load.decoded = _jobs.Run(std::move(decode));
  }
  _pending.push_back(std::move(load));
}

void AudioSystem::DeliverLoads(bool wait) {
  // A callback may ask for more loads: take the finished ones out first.
  std::vector<PendingLoad> done;
  for (auto it = _pending.begin(); it != _pending.end();) {
    if (it->decoded.valid() && !wait &&
        it->decoded.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++it;
      continue;
    }
    done.push_back(std::move(*it));
    it = _pending.erase(it);
  }
  for (PendingLoad& load : done) {
    if (load.decoded.valid()) {
      Decoded d = load.decoded.get();
      if (auto it = _clips.find(load.path); it != _clips.end()) {
        load.clip = it->second;  // loaded meanwhile by LoadClip: one clip for both
      } else if (d.ok) {
        load.clip = Keep(load.path, std::move(d));
      } else {
        ReportDecodeFailure(load.path, d.error);
      }
    }
    if (load.ready) load.ready(load.clip);
  }
}

// Loops because a callback may ask for another load, which lands in _pending after the pass has
// taken its entries out.
void AudioSystem::FinishPendingLoads() {
  while (!_pending.empty()) DeliverLoads(true);
}

size_t AudioSystem::UnloadUnused() {
  size_t dropped = 0;
  for (auto it = _clips.begin(); it != _clips.end();) {
    // A count of one means the cache holds the last reference; a source, a voice or a pending
    // hand-over would each add one.
    if (it->second.use_count() == 1) {
      it = _clips.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  return dropped;
}

void AudioSystem::RenderAndWrite(size_t frames) {
  while (frames > 0) {
    // _buffer holds kMaxFramesPerStep stereo frames, so 20000 frames go out as 8192, 8192 and
    // 3616.
    size_t n = std::min(frames, kMaxFramesPerStep);
    if (_paused)
      std::fill(_buffer.begin(), _buffer.begin() + static_cast<std::ptrdiff_t>(n * 2), 0.0f);
    else
      _mixer.Render(_buffer.data(), n);
    _backend->Write(_buffer.data(), n);
    frames -= n;
  }
}

void AudioSystem::SetPaused(bool paused) {
  if (paused == _paused) return;
  _paused = paused;
  _log.Info(paused ? "AUDIO: paused" : "AUDIO: resumed");
}

void AudioSystem::Advance(double seconds) {
  // Written as a negated test so that NaN is refused along with zero and negative times.
  if (!(seconds > 0)) return;
  _pendingFrames += seconds * _mixer.SampleRate();
  // The fraction is carried over so that rounding never adds up to drift: at 44100 Hz, steps of
  // 0.125 s are 5512.5 frames each and render 5512, then 5513.
  auto whole = static_cast<size_t>(std::floor(_pendingFrames));
  _pendingFrames -= static_cast<double>(whole);
  RenderAndWrite(whole);
}

void AudioSystem::OnPhase(FramePhase phase, App& app) {
  if (phase == FramePhase::BeginFrame && !_pending.empty()) DeliverLoads(false);
  if (phase != FramePhase::Render) return;
  if (_backend->PacedByGame()) {
    // The cap keeps a long stall from being mixed in one go: at 48000 Hz a frame renders at most
    // 12000 frames.
    Advance(std::min(0.25, static_cast<double>(app.GetTime().UnscaledDeltaTime())));
    return;
  }
  size_t queued = _backend->QueuedFrames();
  size_t target = _backend->TargetFrames();
  // The comparison also guards the unsigned subtraction, which would wrap if the queue held more
  // than the target.
  if (queued < target) RenderAndWrite(std::min(target - queued, kMaxFramesPerStep));
}

}  // namespace eng
