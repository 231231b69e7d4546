#pragma once
// The player's sound and vibration choices, and applying them.
//
// Music, sound effects and vibration can each be muted; the three choices live in the preference
// store ("music_mute", "sound_mute", "vibrations_mute": a stored value above 0 reads as muted,
// absent as not muted; writes store 1 or 0) and survive restarts. The master mute lives in memory
// only and starts false at every launch; nothing in the game sets it.
//
// Applying the choices writes three exposed parameters of the audio mixer, −80 dB when muted and
// 0 dB when not ("volume_master" follows MuteMaster, "volume_music" MuteMusic, "volume_sfx"
// MuteSound), and refreshes the toggle images of each choice (UpdateState(not muted)).
//
// The choice properties are static: every read goes to the store (nothing is cached); every write
// stores the value, even an unchanged one, and then applies it through I:
//   SetMuteMaster / SetMuteMusic / SetMuteSound  → I->UpdateVolumes()
//   SetMuteVibrations                            → I->UpdateVibrationButtons(value) (no mixer
//   change)
// When no GameSettings exists the choice is still stored (the next settings apply it at their
// start), and an error line says it could not be applied.
//
// Lifecycle: on creation I = this component (a later one replaces it; I is cleared when that one
// goes). Before the first frame: UpdateVibrationButtons(MuteVibrations()), then UpdateVolumes().

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ui/game/ButtonImageSwitch.h"

namespace eng {
class Mixer;
}

namespace game {

class GameSettings : public eng::Component {
 public:
  static constexpr float kMutedDb = -80.0f;
  static constexpr float kOnDb = 0.0f;

  struct Content {
    eng::Mixer* audioMixer = nullptr;
    std::vector<ButtonImageSwitch*> musicButtons;
    std::vector<ButtonImageSwitch*> soundButtons;
    std::vector<ButtonImageSwitch*> vibrationButtons;
  };
  // Set by the content. The mixer must outlive the component (it is the App's).
  void Setup(Content content);
  // Content that is made after the settings (the popups' toggles) adds its switches here. A
  // switch added once the settings have started shows the current choice at once.
  void AddMusicButton(ButtonImageSwitch* button);
  void AddSoundButton(ButtonImageSwitch* button);
  void AddVibrationButton(ButtonImageSwitch* button);

  static GameSettings* I() { return _instance; }

  static bool MuteMaster() { return _muteMaster; }
  static void SetMuteMaster(bool value);
  static bool MuteMusic();
  static void SetMuteMusic(bool value);
  static bool MuteSound();
  static void SetMuteSound(bool value);
  static bool MuteVibrations();
  static void SetMuteVibrations(bool value);

  void UpdateVolumes();
  void UpdateMusicButtons(bool value);
  void UpdateSoundButtons(bool value);
  void UpdateVibrationButtons(bool value);

  eng::Mixer* AudioMixer() const { return _audioMixer; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static void Apply(void (*apply)(GameSettings&, bool), bool value, const char* choice);
  static void UpdateButtons(const std::vector<eng::Ref<ButtonImageSwitch>>& buttons, bool value);
  void SetParameter(const char* name, bool muted);

  static GameSettings* _instance;
  static bool _muteMaster;

  eng::Mixer* _audioMixer = nullptr;
  bool _started = false;
  std::vector<eng::Ref<ButtonImageSwitch>> _musicButtons;
  std::vector<eng::Ref<ButtonImageSwitch>> _soundButtons;
  std::vector<eng::Ref<ButtonImageSwitch>> _vibrationButtons;
};

}  // namespace game
