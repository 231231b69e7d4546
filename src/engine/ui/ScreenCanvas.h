#pragma once
// The root of a screen-space UI: a component on the top node of a UI tree.
//
// The canvas fits a reference screen (1080 × 1920 canvas units by default) inside the logical
// screen, scaled uniformly so the whole reference box is visible and nothing is stretched out of
// shape: ScaleFactor = min(screen width / reference width, screen height / reference height)
// logical pixels per canvas unit. The canvas's own rectangle is then the whole screen in canvas
// units (at least the reference size on both axes), centred, pivot in the middle:
//   1080 × 1920 (9:16)   → 1080 × 1920 units, scale 1
//   1080 × 2340 (9:19.5) → 1080 × 2340 units, scale 1 (taller: edge-anchored elements move out)
//   1440 × 1920 (3:4)    → 1440 × 1920 units, scale 1 (wider: the layout keeps its height)
//   1080 × 1440          → 1440 × 1920 units, scale 0.75 (a logical screen smaller than the
//                          reference is scaled down to fit it)
// (The game's logical screen always holds the 1080 × 1920 reference, see the README, so there
// the scale is 1 and the canvas is the logical screen; the scale matters to other screens.)
// Elements anchored to an edge or corner stay on it; elements anchored to the centre keep their
// place relative to the centre; stretched elements follow the screen's shape.
//
// Drawing: canvases draw after every camera, over the world, in SortOrder (lower first), then in
// scene order; inside a canvas, in hierarchy order (a parent before its children, children in
// order), so later siblings cover earlier ones. A ScreenCanvas below another one is drawn as part
// of the outer canvas; its own settings are ignored. The canvas node's own position, scale and
// rotation are not used. A RectTransform on the canvas node is given the canvas's rectangle.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class ScreenCanvas : public Component {
 public:
  static constexpr Vector2 kReferenceResolution{1080, 1920};

  Vector2 ReferenceResolution() const { return _reference; }
  void SetReferenceResolution(Vector2 r) {
    if (r.x > 0 && r.y > 0) _reference = r;
  }
  int SortOrder() const { return _sortOrder; }
  void SetSortOrder(int order) { _sortOrder = order; }

  // Results of the last layout.
  float ScaleFactor() const { return _scale; }
  Vector2 CanvasSize() const { return {_rect.width, _rect.height}; }
  const Rect& CanvasRect() const { return _rect; }
  const Affine2& ToScreen() const { return _toScreen; }

  // Lays the canvas out for a logical screen of width × height pixels.
  void LayoutForScreen(int width, int height) {
    float w = width > 0 ? static_cast<float>(width) : 1.0f;
    float h = height > 0 ? static_cast<float>(height) : 1.0f;
    float sx = w / _reference.x, sy = h / _reference.y;
    _scale = sx < sy ? sx : sy;
    float cw = w / _scale, ch = h / _scale;
    _rect = {-cw * 0.5f, -ch * 0.5f, cw, ch};
    _toScreen = {_scale, 0, 0, -_scale, w * 0.5f, h * 0.5f};
  }

 private:
  Vector2 _reference = kReferenceResolution;
  int _sortOrder = 0;
  float _scale = 1;
  Rect _rect{-540, -960, 1080, 1920};
  Affine2 _toScreen{1, 0, 0, -1, 540, 960};
};

}  // namespace eng
