#pragma once
// The two popups, "Pause" and "Settings": the same members and behaviour. Their back button calls
// the handlers that the state which opened the popup attached (the popup never closes itself);
// the music, sound and vibration buttons flip the stored choices. The pause popup also has a HOME
// button beside BACK, with a handler list of its own that works the same way.
//
//   AddBackButtonHandler / RemoveBackButtonHandler — the back-button handler list (multicast).
//   RemoveAllEventsListeners() — the list becomes one do-nothing handler (as when constructed).
//   HandleBackButton() — every handler, in the order added.

#include <string>

#include "engine/core/Event.h"
#include "game/ui/framework/UICanvas.h"

namespace game {

class PopupBase : public UIViewControllerBase {
 public:
  using Handler = eng::Event<>::Handler;
  using HandlerId = eng::Event<>::Id;

  HandlerId AddBackButtonHandler(Handler handler) { return _onBackButton.Add(std::move(handler)); }
  void RemoveBackButtonHandler(HandlerId id) { _onBackButton.Remove(id); }
  void RemoveAllEventsListeners();
  size_t BackButtonHandlerCount() const { return _onBackButton.Count(); }

  void HandleBackButton();
  void HandleMusicButton();
  void HandleSFXButton();
  void HandleVibrationsButton();

 protected:
  explicit PopupBase(std::string name);

 private:
  eng::Event<> _onBackButton;
};

class PausePopup : public PopupBase {
 public:
  PausePopup() : PopupBase("Pause") {
    _onHomeButton.Add([] {});
  }

  HandlerId AddHomeButtonHandler(Handler handler) { return _onHomeButton.Add(std::move(handler)); }
  // The home handlers too become one do-nothing handler.
  void RemoveAllEventsListeners();
  size_t HomeButtonHandlerCount() const { return _onHomeButton.Count(); }
  void HandleHomeButton() { _onHomeButton.Invoke(); }

 private:
  eng::Event<> _onHomeButton;
};

class SettingsPopup : public PopupBase {
 public:
  SettingsPopup() : PopupBase("Settings") {}
};

}  // namespace game
