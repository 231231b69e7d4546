/*
 * Applies the mute choices to the mixer and the switch buttons. The setters are static: each
 * stores its value first, then goes through Apply to the instance that Awake registered. Start
 * pushes all stored choices out once.
 */
#include "game/core/GameSettings.h"

#include "engine/app/App.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "game/core/PrefsManager.h"
#include "game/ui/game/ButtonImageSwitch.h"

namespace game {

GameSettings* GameSettings::_instance = nullptr;
// Held in memory only, unlike the other mutes: it outlasts a scene but starts false at each
// launch.
bool GameSettings::_muteMaster = false;

// Replaces the button lists without refreshing anything, so call it before Start, which does the
// first refresh.
void GameSettings::Setup(Content content) {
  _audioMixer = content.audioMixer;
  _musicButtons.assign(content.musicButtons.begin(), content.musicButtons.end());
  _soundButtons.assign(content.soundButtons.begin(), content.soundButtons.end());
  _vibrationButtons.assign(content.vibrationButtons.begin(), content.vibrationButtons.end());
}

void GameSettings::Awake() {
  _instance = this;
}

void GameSettings::Start() {
  _started = true;
  UpdateVibrationButtons(MuteVibrations());
  UpdateVolumes();
}

// Before Start the button is only listed, as Start will update it; afterwards it is updated at
// once. Buttons show "on", so a muted state passes false.
void GameSettings::AddMusicButton(ButtonImageSwitch* button) {
  _musicButtons.emplace_back(button);
  if (_started && button) button->UpdateState(!MuteMusic());
}
void GameSettings::AddSoundButton(ButtonImageSwitch* button) {
  _soundButtons.emplace_back(button);
  if (_started && button) button->UpdateState(!MuteSound());
}
void GameSettings::AddVibrationButton(ButtonImageSwitch* button) {
  _vibrationButtons.emplace_back(button);
  if (_started && button) button->UpdateState(!MuteVibrations());
}

void GameSettings::OnDestroy() {
  // If a newer instance has already woken, the pointer is its own and must not be cleared.
  if (_instance == this) _instance = nullptr;
}

// ---- Choices ----------------------------------------------------------------------------------

void GameSettings::Apply(void (*apply)(GameSettings&, bool), bool value, const char* choice) {
  // The choice is already stored by now, so the next instance's Start still picks it up.
  if (!_instance) {
    eng::LogError(std::string("GameSettings: no settings in the scene to apply ") + choice);
    return;
  }
  apply(*_instance, value);
}

void GameSettings::SetMuteMaster(bool value) {
  _muteMaster = value;
  Apply([](GameSettings& s, bool) { s.UpdateVolumes(); }, value, "the master mute");
}

bool GameSettings::MuteMusic() {
  return PrefsManager::MusicMute();
}
void GameSettings::SetMuteMusic(bool value) {
  // Must precede Apply, because UpdateVolumes reads the mute back from PrefsManager and ignores
  // the passed value.
  PrefsManager::SetMusicMute(value);
  Apply([](GameSettings& s, bool) { s.UpdateVolumes(); }, value, "music_mute");
}

bool GameSettings::MuteSound() {
  return PrefsManager::SoundMute();
}
void GameSettings::SetMuteSound(bool value) {
  PrefsManager::SetSoundMute(value);
  Apply([](GameSettings& s, bool) { s.UpdateVolumes(); }, value, "sound_mute");
}

bool GameSettings::MuteVibrations() {
  return PrefsManager::VibrationsMute();
}
void GameSettings::SetMuteVibrations(bool value) {
  PrefsManager::SetVibrationsMute(value);
  Apply([](GameSettings& s, bool v) { s.UpdateVibrationButtons(v); }, value, "vibrations_mute");
}

// ---- Applying ---------------------------------------------------------------------------------

void GameSettings::SetParameter(const char* name, bool muted) {
  // Without a mixer only the sound output is skipped; the buttons still follow the choice.
  if (_audioMixer) _audioMixer->SetFloat(name, muted ? kMutedDb : kOnDb);
}

void GameSettings::UpdateVolumes() {
  bool music = MuteMusic();
  bool sound = MuteSound();
  SetParameter("volume_master", _muteMaster);
  SetParameter("volume_music", music);
  SetParameter("volume_sfx", sound);
  UpdateMusicButtons(music);
  UpdateSoundButtons(sound);
}

void GameSettings::UpdateButtons(const std::vector<eng::Ref<ButtonImageSwitch>>& buttons,
                                 bool value) {
  // A button that no longer exists gives null and is passed over. `value` is the mute, hence the
  // negation.
  for (const auto& ref : buttons)
    if (ButtonImageSwitch* b = ref.Get()) b->UpdateState(!value);
}

void GameSettings::UpdateMusicButtons(bool value) {
  UpdateButtons(_musicButtons, value);
}
void GameSettings::UpdateSoundButtons(bool value) {
  UpdateButtons(_soundButtons, value);
}
void GameSettings::UpdateVibrationButtons(bool value) {
  UpdateButtons(_vibrationButtons, value);
}

}  // namespace game
