/*
 * Passes show and hide requests to the screen and popup masters, skipping a layer whose reference
 * is null.
 */
#include "game/ui/game/UIController.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"

namespace game {

UICanvas* UIController::ShowOn(UIMasterCanvas* master, const std::string& name) {
  // Null here gives the caller the same result as an unknown name.
  if (!master) return nullptr;
  UICanvas* canvas = master->Show(name, ShowCanvasMode::SingleSync);
  if (canvas) GetApp().GetLog().Info("UI: shows " + name);
  return canvas;
}

UICanvas* UIController::Show(const std::string& canvasName) {
  // Popups go first, so they are hidden even when the screen is not found.
  HidePopups();
  return ShowOn(_masterCanvas.Get(), canvasName);
}

void UIController::HideAll() {
  HideCanvases();
  HidePopups();
}

void UIController::HidePopups() {
  if (auto* popups = _popupsCanvas.Get()) popups->HideAll();
}

void UIController::HideCanvases() {
  if (auto* screens = _masterCanvas.Get()) screens->HideAll();
}

}  // namespace game
