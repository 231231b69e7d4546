#pragma once
// A component that plays one clip at a time through a group of the App's mixer.
//
//   auto& music = node.AddComponent<eng::AudioSource>();
//   music.SetClip(audio->LoadClip("audio/music_loop.ogg"));
//   music.SetOutputGroup("Music");
//   music.SetLoop(true);
//   music.SetPlayOnEnable(true);   // starts when the node becomes active
//
// Settings (clip, volume 0..1, pitch, loop, output group) are kept by the source whether or not
// anything plays, and apply to the sound already playing (volume and pitch glide, see Mixer.h).
// Play() starts the clip from its first frame, restarting it when it already plays. Stop() ends
// it. IsPlaying() is true from Play() until the clip ends (never for a loop) or Stop(); a source
// without a clip never plays. Disabling the component or deactivating its node stops it, like
// destroying it does.
//
// A clip may come later: LoadClipInBackground(path) asks the App's audio system to decode it off
// the main thread (AudioSystem::LoadClipInBackground). Until it arrives the source has no clip,
// and a Play() (or PlayOnEnable) meanwhile is kept: the clip starts from its first frame when it
// arrives, if the source is still active and enabled and no Stop() came between. Settings apply
// to it as to any clip.
//
// Without an AudioSystem in the App (some test worlds) every call still keeps its state, and
// Play() plays nothing.

#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Component.h"

namespace eng {

class AudioSystem;

class AudioSource : public Component {
 public:
  AudioSource() = default;
  explicit AudioSource(AudioClipPtr clip) : _clip(std::move(clip)) {}

  const AudioClipPtr& Clip() const { return _clip; }
  // A new clip does not stop the one playing; the next Play() uses it.
  void SetClip(AudioClipPtr clip) {
    _clip = std::move(clip);
    _loading = false;
  }
  // Decodes `path` (or, Streamed, checks it for streaming) off the main thread and takes it as
  // the clip when it is ready (see above).
  void LoadClipInBackground(std::string_view path, ClipKind kind = ClipKind::Decoded);
  // True from LoadClipInBackground until its clip arrived (or failed, or SetClip replaced it).
  bool Loading() const { return _loading; }

  float Volume() const { return _volume; }
  void SetVolume(float volume);
  float Pitch() const { return _pitch; }
  void SetPitch(float pitch);
  bool Loop() const { return _loop; }
  void SetLoop(bool loop);

  // The mixer group the sound goes through, by name ("" = the master group). An unknown name is
  // kept (the mixer may get that group later) and plays through the master group meanwhile.
  const std::string& OutputGroup() const { return _group; }
  void SetOutputGroup(std::string_view group);

  bool PlayOnEnable() const { return _playOnEnable; }
  void SetPlayOnEnable(bool on) { _playOnEnable = on; }

  void Play();
  void Stop();
  bool IsPlaying() const;
  // Seconds since the start of the clip for the sound playing, 0 otherwise.
  double Time() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  AudioSystem* System() const;
  MixerGroupId GroupId(Mixer& mixer) const;

  AudioClipPtr _clip;
  float _volume = 1.0f;
  float _pitch = 1.0f;
  bool _loop = false;
  bool _playOnEnable = false;
  bool _loading = false;
  bool _playWhenLoaded = false;  // Play() came while the clip was loading
  int _loadId = 0;               // which background load is the current one
  std::string _group;
  VoiceHandle _voice;
};

}  // namespace eng
