/*
 * Decides whether a layout suits the screen by comparing width-to-height ratios, and copies the
 * node's present place or scale into the component for authoring.
 */
#include "game/ui/framework/UIConditionalInitialTransform.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/framework/ScreenSize.h"

namespace game {

bool UIConditionalInitialTransform::MeetsTheRequirements() const {
  ScreenSize s = CurrentScreenSize(GetApp());
  return MeetsTheRequirements(s.width, s.height);
}

bool UIConditionalInitialTransform::MeetsTheRequirements(int screenWidth, int screenHeight) const {
  // A zero height on either side counts as no fit, which also keeps the divisions below defined.
  if (screenHeight == 0 || Resolution.y == 0) return false;
  float screen = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
  // For 16:9 (1.778), a 1366x768 screen gives 1.779 and fits, while 1280x800 gives 1.6, off by
  // 0.178, and does not.
  return std::fabs(screen - Resolution.x / Resolution.y) < 0.1f;
}

void UIConditionalInitialTransform::CaptureAnchoredPosition() {
  if (auto* rt = GetNode().GetComponent<eng::RectTransform>())
    InitialAnchoredPosition = rt->AnchoredPosition();
}

void UIConditionalInitialTransform::CaptureScale() {
  InitialScale = GetNode().LocalScale();
}

}  // namespace game
