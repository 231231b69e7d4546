/*
 * Keeps the mute choices and passes each change on to the audio mixer and to the listeners that
 * show it. Music, sound and vibration live in the preference store; the master mute lives in a
 * per-App Slot, beside the pointer to the current settings component. A static setter saves the
 * value first, then calls Apply, which finds that component and has it read the choices again and
 * send them out. Awake must have run before a setter can reach the component.
 */
#include "game/core/GameSettings.h"

#include "engine/app/App.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "game/core/GameServices.h"
#include "game/core/PrefsManager.h"

namespace game {

// Sends nothing to the mixer; the volumes reach it at the next UpdateVolumes, which Start runs.
void GameSettings::Setup(Content content) {
  _audioMixer = content.audioMixer;
}

void GameSettings::Awake() {
  SlotOf(GetApp()).instance = this;
}

// Brings listeners added earlier up to date: these two calls cover all three choices.
void GameSettings::Start() {
  _started = true;
  UpdateVibrationButtons(MuteVibrations(GetApp()));
  UpdateVolumes();
}

// Before Start a listener is only stored, as Start will call it; afterwards it is called at once
// with the current value. That call must come before the move, which empties `show`.
void GameSettings::Listen(Choice choice, std::function<void(bool muted)> show) {
  if (!show) return;
  if (_started) show(Muted(choice));
  _shown[static_cast<size_t>(choice)].Add(std::move(show));
}

bool GameSettings::Muted(Choice choice) {
  eng::App& app = GetApp();
  switch (choice) {
    case Choice::Music:
      return MuteMusic(app);
    case Choice::Sound:
      return MuteSound(app);
    case Choice::Vibration:
      return MuteVibrations(app);
  }
  return false;
}

void GameSettings::OnDestroy() {
  // Clears the pointer only if it is still this object, so a newer component that has already run
  // Awake stays registered.
  if (SlotOf(GetApp()).instance == this) SlotOf(GetApp()).instance = nullptr;
}

GameSettings::Slot& GameSettings::SlotOf(eng::App& app) {
  return GameServices::Of(app).Part<Slot>();
}

GameSettings* GameSettings::I(eng::App& app) {
  return SlotOf(app).instance;
}

// ---- Choices ----------------------------------------------------------------------------------

void GameSettings::Apply(eng::App& app, void (*apply)(GameSettings&, bool), bool value,
                         const char* choice) {
  // With no component in the scene the saved value is kept, and the Start of the next one applies
  // it.
  GameSettings* settings = I(app);
  if (!settings) {
    app.GetLog().Error(std::string("GameSettings: no settings in the scene to apply ") + choice);
    return;
  }
  apply(*settings, value);
}

bool GameSettings::MuteMaster(eng::App& app) {
  return SlotOf(app).muteMaster;
}
void GameSettings::SetMuteMaster(eng::App& app, bool value) {
  // Held in the Slot, not in the preferences, so it lasts as long as the App and outlives a
  // scene's component.
  SlotOf(app).muteMaster = value;
  Apply(
      app, [](GameSettings& s, bool) { s.UpdateVolumes(); }, value, "the master mute");
}

bool GameSettings::MuteMusic(eng::App& app) {
  return PrefsManager::MusicMute(GameServices::Of(app).PrefStore());
}
void GameSettings::SetMuteMusic(eng::App& app, bool value) {
  // Saved before Apply because UpdateVolumes ignores the value passed along and reads the store.
  PrefsManager::SetMusicMute(GameServices::Of(app).PrefStore(), value);
  Apply(
      app, [](GameSettings& s, bool) { s.UpdateVolumes(); }, value, "music_mute");
}

bool GameSettings::MuteSound(eng::App& app) {
  return PrefsManager::SoundMute(GameServices::Of(app).PrefStore());
}
void GameSettings::SetMuteSound(eng::App& app, bool value) {
  PrefsManager::SetSoundMute(GameServices::Of(app).PrefStore(), value);
  Apply(
      app, [](GameSettings& s, bool) { s.UpdateVolumes(); }, value, "sound_mute");
}

bool GameSettings::MuteVibrations(eng::App& app) {
  return PrefsManager::VibrationsMute(GameServices::Of(app).PrefStore());
}
void GameSettings::SetMuteVibrations(eng::App& app, bool value) {
  PrefsManager::SetVibrationsMute(GameServices::Of(app).PrefStore(), value);
  Apply(
      app, [](GameSettings& s, bool v) { s.UpdateVibrationButtons(v); }, value, "vibrations_mute");
}

// ---- Applying ---------------------------------------------------------------------------------

void GameSettings::SetParameter(const char* name, bool muted) {
  if (_audioMixer) _audioMixer->SetFloat(name, muted ? kMutedDb : kOnDb);
}

// Sends all three volumes whichever one changed, so music listeners are also called when only the
// sound or master mute changes. The master mute has no listeners of its own.
void GameSettings::UpdateVolumes() {
  eng::App& app = GetApp();
  bool music = MuteMusic(app);
  bool sound = MuteSound(app);
  SetParameter("volume_master", MuteMaster(app));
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
