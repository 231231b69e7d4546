/*
 * Runs the popups' button handlers: clearing a list puts a do-nothing handler back, and the three
 * toggles write straight to GameSettings.
 */
#include "game/ui/game/Popups.h"

#include "game/core/GameSettings.h"

namespace game {

PopupBase::PopupBase(std::string name) : UIViewControllerBase(std::move(name)) {
  _onBackButton.Add([] {});
}

void PopupBase::RemoveAllEventsListeners() {
  _onBackButton.Clear();
  _onBackButton.Add([] {});
}

// Call this on a PausePopup: through a PopupBase pointer only the back list is reset.
void PausePopup::RemoveAllEventsListeners() {
  PopupBase::RemoveAllEventsListeners();
  _onHomeButton.Clear();
  _onHomeButton.Add([] {});
}

void PopupBase::HandleBackButton() {
  _onBackButton.Invoke();
}

// Writes the opposite of the stored choice, so a second press restores it.
void PopupBase::HandleMusicButton() {
  GameSettings::SetMuteMusic(GetApp(), !GameSettings::MuteMusic(GetApp()));
}

void PopupBase::HandleSFXButton() {
  GameSettings::SetMuteSound(GetApp(), !GameSettings::MuteSound(GetApp()));
}

void PopupBase::HandleVibrationsButton() {
  GameSettings::SetMuteVibrations(GetApp(), !GameSettings::MuteVibrations(GetApp()));
}

}  // namespace game
