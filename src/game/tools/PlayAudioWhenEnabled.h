#pragma once
// Plays a sound each time its node (or the component) is switched on: a popup's open sound, a
// burst on an effect node.
//
// When enabled: if no audio source was given, the one on the same node is taken (and kept); the
// source's clip becomes Clip and its volume Volume (0..1, default 1), and it plays from the start,
// restarting whatever that source was playing. Add the AudioSource to the node before this
// component when adding both at run time: an active node enables a component as it is added.
// With no audio source at all the error line "PlayAudioWhenEnabled: no audio source on <node>"
// is written and nothing plays.

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class AudioSource;
}

namespace game {

class PlayAudioWhenEnabled : public eng::Component {
 public:
  PlayAudioWhenEnabled() = default;
  explicit PlayAudioWhenEnabled(eng::AudioClipPtr clip, float volume = 1.0f)
      : _clip(std::move(clip)), _volume(volume) {}

  // Set by the content.
  const eng::AudioClipPtr& Clip() const { return _clip; }
  void SetClip(eng::AudioClipPtr clip) { _clip = std::move(clip); }
  float Volume() const { return _volume; }
  void SetVolume(float volume) { _volume = volume; }
  eng::AudioSource* Source() const { return _audioSource.Get(); }
  void SetSource(eng::AudioSource* source) { _audioSource = source; }

 protected:
  void OnEnable() override;

 private:
  eng::AudioClipPtr _clip;
  float _volume = 1.0f;
  eng::Ref<eng::AudioSource> _audioSource;
};

}  // namespace game
