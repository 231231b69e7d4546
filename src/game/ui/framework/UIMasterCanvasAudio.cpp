// The master canvas's UI sounds.

#include "engine/audio/AudioSource.h"
#include "game/ui/framework/UIMasterCanvas.h"

namespace game {

void UIMasterCanvas::SetAudioSource(eng::AudioSource* source) {
  _audioSource = source;
}

eng::AudioSource* UIMasterCanvas::GetAudioSource() const {
  return _audioSource.Get();
}

void UIMasterCanvas::PlayAudioClip(const ClipPtr& clip) {
  eng::AudioSource* source = _audioSource.Get();
  if (!source) return;
  // A null clip falls back to _defaultClip; when that is null as well, the source has no clip and
  // the check below returns before Play.
  source->SetClip(clip ? clip : _defaultClip);
  if (!source->Clip()) return;
  source->SetLoop(false);
  source->Play();
}

}  // namespace game
