#pragma once
// The place and scale a UI element starts from on screens of one shape.
//
// Put one on an element's node for each screen shape that needs its own layout; the element
// (UIElement) takes its initial anchored position and scale from the first one on its node whose
// shape fits the current screen, at its first enabling.
//
//   Resolution              — the screen shape, as width and height (only the ratio matters)
//   InitialAnchoredPosition — the element's anchored position on such screens
//   InitialScale            — the element's local scale on such screens
//
// MeetsTheRequirements: |screen width / screen height − Resolution.x / Resolution.y| < 0.1
// (a difference of exactly 0.1 does not fit). The capture operations help authoring: arrange the
// element for a shape, then capture its place and scale into the component for that shape.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class UIConditionalInitialTransform : public eng::Component {
 public:
  eng::Vector2 Resolution{16, 9};
  eng::Vector2 InitialAnchoredPosition{0, 0};
  eng::Vector3 InitialScale{1, 1, 1};

  bool MeetsTheRequirements() const;
  // The same test for a given screen size.
  bool MeetsTheRequirements(int screenWidth, int screenHeight) const;

  // InitialAnchoredPosition becomes the node's current anchored position (its RectTransform's;
  // unchanged without one).
  void CaptureAnchoredPosition();
  // InitialScale becomes the node's current local scale.
  void CaptureScale();
};

}  // namespace game
