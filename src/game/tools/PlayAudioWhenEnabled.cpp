/*
 * Looks up the node's audio source only while its reference is empty, so one set beforehand wins,
 * and assigns clip and volume before starting playback.
 */
#include "game/tools/PlayAudioWhenEnabled.h"

#include "engine/app/App.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"

namespace game {

void PlayAudioWhenEnabled::OnEnable() {
  if (!_audioSource) _audioSource = GetNode().GetComponent<eng::AudioSource>();
  eng::AudioSource* source = _audioSource.Get();
  if (!source) {
    GetApp().GetLog().Error("PlayAudioWhenEnabled: no audio source on " + GetNode().Name());
    return;
  }
  source->SetClip(_clip);
  source->SetVolume(_volume);
  source->Play();
}

}  // namespace game
