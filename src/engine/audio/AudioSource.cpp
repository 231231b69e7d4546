/*
 * Keeps the playback settings and one voice handle, and passes each change on to the App's mixer
 * when there is an AudioSystem. A background load raises a flag and takes a number; its callback,
 * run from a later frame phase, takes the clip only if both still match, then starts a Play() that
 * was held back. Disabling and destroying both go through Stop().
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/app/App.h"
#include "engine/audio/AudioSystem.h"

namespace eng {

AudioSystem* AudioSource::System() const {
  return GetApp().GetSystem<AudioSystem>();
}

MixerGroupId AudioSource::GroupId(Mixer& mixer) const {
  return _group.empty() ? Mixer::kMaster : mixer.FindGroup(_group);
}

void AudioSource::SetVolume(float volume) {
  // std::clamp would let NaN through, so it is replaced first: NaN gives 0, 1.5 gives 1.
  _volume = std::clamp(std::isnan(volume) ? 0.0f : volume, 0.0f, 1.0f);
  if (auto* a = System()) a->GetMixer().SetVolume(_voice, _volume);
}

void AudioSource::SetPitch(float pitch) {
  _pitch = std::clamp(std::isnan(pitch) ? 1.0f : pitch, 0.25f, 4.0f);
  if (auto* a = System()) a->GetMixer().SetPitch(_voice, _pitch);
}

void AudioSource::SetLoop(bool loop) {
  _loop = loop;
  if (auto* a = System()) a->GetMixer().SetLoop(_voice, loop);
}

void AudioSource::SetOutputGroup(std::string_view group) {
  _group = std::string(group);
  if (auto* a = System()) a->GetMixer().SetGroup(_voice, GroupId(a->GetMixer()));
}

void AudioSource::LoadClipInBackground(std::string_view path, ClipKind kind) {
  auto* a = System();
  if (!a) return;
  _clip = nullptr;
  _loading = true;
  // A newer load makes older callbacks stale: with loads 1 and 2 under way, only the one holding 2
  // is accepted.
  const int id = ++_loadId;
  Ref<AudioSource> self(this);
  a->LoadClipInBackground(
      path,
      [self, id](AudioClipPtr clip) {
        AudioSource* s = self.Get();
        if (!s || !s->_loading || s->_loadId != id) return;  // gone, or replaced meanwhile
        // Must be cleared before Play() below, which would otherwise just set _playWhenLoaded
        // again.
        s->_loading = false;
        s->_clip = std::move(clip);
        const bool play = s->_playWhenLoaded;
        s->_playWhenLoaded = false;
        // Destroyed this frame (it lives to the frame's end): no sound until then.
        bool doomed = s->IsPendingDestroy();
        for (const Node* n = &s->GetNode(); n && !doomed; n = n->Parent())
          doomed = n->IsPendingDestroy();
        if (play && s->_clip && s->IsActiveAndEnabled() && !doomed) s->Play();
      },
      kind);
}

void AudioSource::Play() {
  auto* a = System();
  if (!a) return;
  if (_loading) {
    _playWhenLoaded = true;
    return;
  }
  Mixer& mixer = a->GetMixer();
  // Stopped before the handle is overwritten; afterwards nothing here could reach the old sound.
  mixer.Stop(_voice);
  _voice = mixer.Play(_clip, GroupId(mixer), _volume, _loop, _pitch);
}

void AudioSource::Stop() {
  // Also forgets a Play() waiting on a load, so a clip arriving later stays silent.
  _playWhenLoaded = false;
  if (auto* a = System()) a->GetMixer().Stop(_voice);
  _voice = {};
}

bool AudioSource::IsPlaying() const {
  auto* a = System();
  return a && a->GetMixer().IsPlaying(_voice);
}

double AudioSource::Time() const {
  auto* a = System();
  return a ? a->GetMixer().Position(_voice) : 0.0;
}

void AudioSource::OnEnable() {
  if (_playOnEnable && (_clip || _loading)) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  Stop();
}

}  // namespace eng
