#include "game/core/GameSettings.h"

#include "engine/app/App.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "game/core/PrefsManager.h"
#include "game/core/RunningApp.h"

namespace game {

GameSettings* GameSettings::_instance = nullptr;
bool GameSettings::_muteMaster = false;

void GameSettings::Setup(Content content) {
  _audioMixer = content.audioMixer;
}

void GameSettings::Awake() {
  _instance = this;
}

void GameSettings::Start() {
  _started = true;
  UpdateVibrationButtons(MuteVibrations());
  UpdateVolumes();
}

void GameSettings::Listen(Choice choice, std::function<void(bool muted)> show) {
  if (!show) return;
  if (_started) show(Muted(choice));
  _shown[static_cast<size_t>(choice)].Add(std::move(show));
}

bool GameSettings::Muted(Choice choice) {
  switch (choice) {
    case Choice::Music:
      return MuteMusic();
    case Choice::Sound:
      return MuteSound();
    case Choice::Vibration:
      return MuteVibrations();
  }
  return false;
}

void GameSettings::OnDestroy() {
  if (_instance == this) _instance = nullptr;
}

// ---- Choices ----------------------------------------------------------------------------------

void GameSettings::Apply(void (*apply)(GameSettings&, bool), bool value, const char* choice) {
  if (!_instance) {
    LogError(std::string("GameSettings: no settings in the scene to apply ") + choice);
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

void GameSettings::UpdateMusicButtons(bool value) {
  _shown[static_cast<size_t>(Choice::Music)].Invoke(value);
}
void GameSettings::UpdateSoundButtons(bool value) {
  _shown[static_cast<size_t>(Choice::Sound)].Invoke(value);
}
void GameSettings::UpdateVibrationButtons(bool value) {
  _shown[static_cast<size_t>(Choice::Vibration)].Invoke(value);
}

}  // namespace game
