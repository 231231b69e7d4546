#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/resources/Resources.h"

namespace eng {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend, Resources* resources, Log& log)
    : _backend(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()),
      _resources(resources),
      _log(log),
      _mixer(_backend->SampleRate(), &log),
      _buffer(2 * kMaxFramesPerStep, 0.0f) {}

AudioSystem::~AudioSystem() {
  _mixer.StopAll();
  if (_backend->Recording()) _backend->Drain(10.0);
}

AudioClipPtr AudioSystem::LoadClip(std::string_view path) {
  if (auto it = _clips.find(path); it != _clips.end()) return it->second;
  if (!_resources) {
    _log.Error("AUDIO: can't load " + std::string(path) + ": no content folder");
    return nullptr;
  }
  std::string error;
  if (!_resources->Resolve(path, &error)) {
    _log.Error(error);
    return nullptr;
  }
  // Running silent without a decoder (said once when the output was made): no clip, no blame.
  if (!_backend->Decodes()) return nullptr;
  std::string bytes;
  if (!_resources->ReadFile(path, bytes)) return nullptr;  // logged by Resources
  std::vector<int16_t> stereo;
  if (!_backend->Decode(bytes, stereo, error)) {
    _log.Error("AUDIO: can't decode " + std::string(path) + ": " + error);
    return nullptr;
  }
  if (stereo.size() < 2) {
    _log.Error("AUDIO: " + std::string(path) + " holds no sound");
    return nullptr;
  }
  ++_decodes;
  auto clip =
      std::make_shared<const AudioClip>(std::string(path), _mixer.SampleRate(), std::move(stereo));
  _clips.emplace(std::string(path), clip);
  return clip;
}

size_t AudioSystem::UnloadUnused() {
  size_t dropped = 0;
  for (auto it = _clips.begin(); it != _clips.end();) {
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
  if (!(seconds > 0)) return;
  _pendingFrames += seconds * _mixer.SampleRate();
  auto whole = static_cast<size_t>(std::floor(_pendingFrames));
  _pendingFrames -= static_cast<double>(whole);
  RenderAndWrite(whole);
}

void AudioSystem::OnPhase(FramePhase phase, App& app) {
  if (phase != FramePhase::Render) return;
  if (_backend->PacedByGame()) {
    Advance(std::min(0.25, static_cast<double>(app.GetTime().UnscaledDeltaTime())));
    return;
  }
  size_t queued = _backend->QueuedFrames();
  size_t target = _backend->TargetFrames();
  if (queued < target) RenderAndWrite(std::min(target - queued, kMaxFramesPerStep));
}

}  // namespace eng
