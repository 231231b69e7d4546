#pragma once
// The player's sound and vibration choices, and applying them.
//
// Music, sound effects and vibration can each be muted; the three choices live in the preference
// store ("music_mute", "sound_mute", "vibrations_mute": a stored value above 0 reads as muted,
// absent as not muted; writes store 1 or 0) and survive restarts. The master mute lives in memory
// only (one per App) and starts false at every launch; nothing in the game sets it.
//
// Applying the choices writes three exposed parameters of the audio mixer, −80 dB when muted and
// 0 dB when not ("volume_master" follows MuteMaster, "volume_music" MuteMusic, "volume_sfx"
// MuteSound), and tells the toggles of each choice (its listeners, see Listen) whether it is
// muted; the settings know nothing of the toggles' looks.
//
// The choice properties are static, each about one App: every read goes to that App's store
// (nothing is cached); every write stores the value, even an unchanged one, and then applies it
// through I(app):
//   SetMuteMaster / SetMuteMusic / SetMuteSound  → I->UpdateVolumes()
//   SetMuteVibrations                            → I->UpdateVibrationButtons(value) (no mixer
//   change)
// When no GameSettings exists the choice is still stored (the next settings apply it at their
// start), and an error line says it could not be applied.
//
// Lifecycle: on creation I(app) = this component (a later one of the same App replaces it; I is
// cleared when that one goes). Before the first frame: UpdateVibrationButtons(MuteVibrations()),
// then UpdateVolumes().

#include <array>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace eng {
class App;
class Mixer;
}  // namespace eng

namespace game {

class GameSettings : public eng::Component {
 public:
  static constexpr float kMutedDb = -80.0f;
  static constexpr float kOnDb = 0.0f;

  struct Content {
    eng::Mixer* audioMixer = nullptr;
  };
  // Set by the content. The mixer must outlive the component (it is the App's).
  void Setup(Content content);

  enum class Choice { Music, Sound, Vibration };
  // The toggles of a choice listen here: `show(muted)` runs each time the choice is applied, and
  // at once for a listener added after the settings have started. A listener must not outlive
  // what it shows on (the toggles hold a weak reference to themselves).
  void Listen(Choice choice, std::function<void(bool muted)> show);

  // The settings of `app` woken last, while they live; null otherwise.
  static GameSettings* I(eng::App& app);

  // The choices of `app`'s player (its preference store; the master mute in its memory).
  static bool MuteMaster(eng::App& app);
  static void SetMuteMaster(eng::App& app, bool value);
  static bool MuteMusic(eng::App& app);
  static void SetMuteMusic(eng::App& app, bool value);
  static bool MuteSound(eng::App& app);
  static void SetMuteSound(eng::App& app, bool value);
  static bool MuteVibrations(eng::App& app);
  static void SetMuteVibrations(eng::App& app, bool value);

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
  struct Slot {
    GameSettings* instance = nullptr;
    bool muteMaster = false;
  };
  static Slot& SlotOf(eng::App& app);
  static void Apply(eng::App& app, void (*apply)(GameSettings&, bool), bool value,
                    const char* choice);
  bool Muted(Choice choice);
  void SetParameter(const char* name, bool muted);

  eng::Mixer* _audioMixer = nullptr;
  bool _started = false;
  std::array<eng::Event<bool>, 3> _shown;  // by Choice
};

}  // namespace game
