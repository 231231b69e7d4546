#pragma once
// The App's sound: the mixer, the clip cache and the output backend, stepped once per frame.
//
//   auto* audio = app.GetSystem<eng::AudioSystem>();          // null in worlds built without one
//   eng::AudioClipPtr chime = audio->LoadClip("audio/stage_chime_1.ogg");
//   audio->GetMixer().SetFloat("volume_sfx", -80);            // silence the effects group
//
// Clips. LoadClip reads a content file (OGG or WAV) through Resources, so a path that would leave
// the content folder is refused, decodes it once and caches it by path. A failed load logs one
// line naming the file and returns null; asking again retries. The memory housekeeping pass
// (UnloadUnused) drops every cached clip that no source or voice still holds.
//
// Frames. In the Render phase of every frame the system mixes and hands the sound to the
// backend: in real time (a window) it tops the device's queue up to the backend's target; in game
// time (headless) it renders exactly the frame's unscaled length (the time scale does not slow
// sound). Without a device the mixer still runs on game time, so play positions, the end of a
// clip and IsPlaying behave the same; only nothing is heard. Mixing never allocates.
//
// Shutdown. A recording backend (SDL's disk driver) is drained before the system goes, so the
// file holds everything the run played.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/App.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"

namespace eng {

class Resources;

class AudioSystem : public AppSystem {
 public:
  static constexpr size_t kMaxFramesPerStep = 8192;

  // `resources` may be null (then LoadClip refuses every path). `log` gets the audio lines.
  AudioSystem(std::unique_ptr<AudioBackend> backend, Resources* resources, Log& log);
  ~AudioSystem() override;

  Mixer& GetMixer() { return _mixer; }
  const Mixer& GetMixer() const { return _mixer; }
  AudioBackend& Backend() { return *_backend; }
  bool HasDevice() const { return _backend->HasDevice(); }
  int SampleRate() const { return _mixer.SampleRate(); }

  // The clip of a content file, decoded once; null (logged) when refused, missing or unreadable.
  AudioClipPtr LoadClip(std::string_view path);
  // Cached clips nothing else holds are dropped; returns how many.
  size_t UnloadUnused();
  size_t CachedClips() const { return _clips.size(); }
  size_t Decodes() const { return _decodes; }

  // Mixes `seconds` of game time and hands it to the backend (what the Render phase does with the
  // frame's unscaled delta). Tests and tools call it to step sound without stepping frames.
  void Advance(double seconds);

  // Paused, the mixer stands still (every voice keeps its place) and the output plays silence;
  // unpaused, the sound goes on where it stopped. The game pauses while it has no focus.
  void SetPaused(bool paused);
  bool Paused() const { return _paused; }

  void OnPhase(FramePhase phase, App& app) override;

 private:
  void RenderAndWrite(size_t frames);

  std::unique_ptr<AudioBackend> _backend;
  Resources* _resources;
  Log& _log;
  Mixer _mixer;
  std::map<std::string, AudioClipPtr, std::less<>> _clips;
  std::vector<float> _buffer;
  double _pendingFrames = 0;  // fractional frames owed to game-time pacing
  bool _paused = false;
  size_t _decodes = 0;
};

}  // namespace eng
