#pragma once
// The game's two layers of canvases, seen from the game states: a screen layer ("Home",
// "Gameplay", "Win", "Lose") and a popups layer ("Pause", "Settings") over it, each run by its
// own master canvas. Shows one screen or popup at a time, by name (hiding the ones shown before,
// one after another), and hides them.
//
//   Show(name)          hides every popup, then shows the named screen; null when the screen
//                       layer has no canvas of that name (the master logs it).
//   Show<T>(name)       shows the named screen, popups untouched; its controller if it is a T.
//   ShowPopup<T>(name)  shows the named popup, screens untouched; its controller if it is a T.
//                       A canvas whose controller is not a T is shown all the same.
//   HideAll()           every screen, then every popup.   HidePopups() / HideCanvases().

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ui/framework/UICanvas.h"
#include "game/ui/framework/UIMasterCanvas.h"

namespace game {

class UIController : public eng::Component {
 public:
  // Set by the content.
  void SetLayers(UIMasterCanvas* screens, UIMasterCanvas* popups) {
    _masterCanvas = eng::Ref<UIMasterCanvas>(screens);
    _popupsCanvas = eng::Ref<UIMasterCanvas>(popups);
  }
  UIMasterCanvas* Screens() const { return _masterCanvas.Get(); }
  UIMasterCanvas* Popups() const { return _popupsCanvas.Get(); }

  UICanvas* Show(const std::string& canvasName);
  template <typename T>
  T* Show(const std::string& canvasName) {
    return As<T>(ShowOn(_masterCanvas.Get(), canvasName));
  }
  template <typename T>
  T* ShowPopup(const std::string& popupName) {
    return As<T>(ShowOn(_popupsCanvas.Get(), popupName));
  }
  void HideAll();
  void HidePopups();
  void HideCanvases();

 private:
  UICanvas* ShowOn(UIMasterCanvas* master, const std::string& name);
  template <typename T>
  static T* As(UICanvas* canvas) {
    return dynamic_cast<T*>(dynamic_cast<UIViewControllerBase*>(canvas));
  }

  eng::Ref<UIMasterCanvas> _masterCanvas;
  eng::Ref<UIMasterCanvas> _popupsCanvas;
};

}  // namespace game
