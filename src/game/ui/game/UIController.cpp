#include "game/ui/game/UIController.h"

namespace game {

UICanvas* UIController::ShowOn(UIMasterCanvas* master, const std::string& name) {
  return master ? master->Show(name, ShowCanvasMode::SingleSync) : nullptr;
}

UICanvas* UIController::Show(const std::string& canvasName) {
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
