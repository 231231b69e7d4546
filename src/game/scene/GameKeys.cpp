/*
 * Polls the engine's input on each Update and turns focus changes and the back key into calls on
 * the current game state or the open popup. Awake must have fetched the input system first, or
 * Update does nothing. Back goes to one receiver at most: an open popup first, then the gallery,
 * then gameplay.
 */
#include "game/scene/GameKeys.h"

#include "engine/app/App.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/AppInput.h"
#include "game/states/GalleryState.h"
#include "game/states/GameStates.h"
#include "game/states/GameStatesManager.h"
#include "game/ui/framework/UIMasterCanvas.h"
#include "game/ui/game/Popups.h"
#include "game/ui/game/UIController.h"

namespace game {

GameKeys::GameKeys(GameStatesManager& states, UIController& ui) : _states(&states), _ui(&ui) {}

void GameKeys::Awake() {
  _input = GetApp().GetSystem<eng::AppInput>();
  _audio = GetApp().GetSystem<eng::AudioSystem>();
}

void GameKeys::Update() {
  eng::AppInput* input = _input;
  if (!input) return;
  // Lost is handled before gained, so if both are reported in one update the sound ends up
  // running.
  if (input->FocusLost()) OnFocusLost();
  if (input->FocusGained()) OnFocusGained();
  if (input->BackPressed()) OnBack();
}

// Returns the first popup whose node is active in the hierarchy, or null when the UI or its popup
// layer is missing.
PopupBase* GameKeys::OpenPopup() const {
  UIController* ui = _ui.Get();
  UIMasterCanvas* popups = ui ? ui->Popups() : nullptr;
  if (!popups) return nullptr;
  for (const auto& canvas : popups->Canvases()) {
    UICanvas* c = canvas.Get();
    if (c && c->GetNode().ActiveInHierarchy())
      if (auto* popup = dynamic_cast<PopupBase*>(c)) return popup;
  }
  return nullptr;
}

bool GameKeys::Playing() const {
  GameStatesManager* states = _states.Get();
  return states && dynamic_cast<GameplayState*>(states->CurrentState()) != nullptr;
}

void GameKeys::OnBack() {
  UIController* ui = _ui.Get();
  if (!ui) return;
  if (PopupBase* popup = OpenPopup()) {
    // Like a press of its back button: not while the popup is still animating in or out.
    if (ui->Popups()->AllowInput()) {
      GetApp().GetLog().Info("KEYS: back closes " + popup->CanvasName());
      popup->HandleBackButton();
    }
    // Returns even when the popup ignored the press, so a press during its animation doesn't reach
    // the screen beneath.
    return;
  }
  GameStatesManager* states = _states.Get();
  if (auto* gallery = states ? dynamic_cast<GalleryState*>(states->CurrentState()) : nullptr) {
    if (ui->Screens() && ui->Screens()->AllowInput()) {
      GetApp().GetLog().Info("KEYS: back leaves the gallery");
      gallery->HandleBackButton();
    }
    return;
  }
  if (Playing() && ui->Screens() && ui->Screens()->AllowInput()) {
    GetApp().GetLog().Info("KEYS: back opens Pause");
    // Playing() has just proved both that _states is alive and the state's type, which the
    // unchecked cast relies on.
    static_cast<GameplayState*>(_states->CurrentState())->HandlePauseButton();
  }
}

void GameKeys::OnFocusLost() {
  if (_audio) _audio->SetPaused(true);
  // Unlike the back key, this doesn't wait for AllowInput().
  if (Playing() && !OpenPopup()) {
    GetApp().GetLog().Info("KEYS: focus lost; the sound pauses and Pause opens");
    static_cast<GameplayState*>(_states->CurrentState())->HandlePauseButton();
  } else {
    GetApp().GetLog().Info("KEYS: focus lost; the sound pauses");
  }
}

void GameKeys::OnFocusGained() {
  if (_audio) _audio->SetPaused(false);
  GetApp().GetLog().Info("KEYS: focus back; the sound resumes");
}

}  // namespace game
