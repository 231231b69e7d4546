#pragma once
// The keys and the window focus in the running game (the engine's AppInput):
//
//   back key (Escape, a phone's back key)
//     - a popup is open: presses its back button (its handler closes it), once the popup has
//       finished animating in;
//     - playing, no popup: opens pause, as the pause button does (once the gameplay screen is in);
//     - in the gallery: back to the home screen (once the gallery is in).
//   focus lost (the window, or the app going to the background): the sound pauses; while
//     playing, pause opens (the play time stops) unless a popup is already open.
//   focus gained: the sound resumes where it stopped; the pause popup stays open.
//
// Each reaction logs one line ("KEYS: ...").

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class AppInput;
class AudioSystem;
}  // namespace eng

namespace game {

class GameStatesManager;
class PopupBase;
class UIController;

class GameKeys : public eng::Component {
 public:
  GameKeys(GameStatesManager& states, UIController& ui);

 protected:
  void Awake() override;
  void Update() override;

 private:
  eng::AppInput* _input = nullptr;  // the App's, taken when the keys wake
  eng::AudioSystem* _audio = nullptr;
  PopupBase* OpenPopup() const;
  bool Playing() const;
  void OnBack();
  void OnFocusLost();
  void OnFocusGained();

  eng::Ref<GameStatesManager> _states;
  eng::Ref<UIController> _ui;
};

}  // namespace game
