#pragma once
// The rectangle of a UI node: where it sits inside its parent's rectangle and how big it is.
//
// Units are canvas units (the 1080 × 1920 reference screen, see ScreenCanvas.h), x right, y up.
//
//   AnchorMin, AnchorMax — corners of the anchor box, as fractions of the parent's rectangle
//                          ((0, 0) its bottom-left, (1, 1) its top-right). Equal anchors pin the
//                          element to one point of the parent; different anchors stretch it.
//   SizeDelta            — the element's size minus the anchor box's size (with equal anchors,
//                          simply the size).
//   Pivot                — the point of the element's own rectangle (0..1) that sits on the
//                          anchored position, and about which it turns and scales.
//   AnchoredPosition     — the pivot's offset from its reference point in the anchor box (the
//                          point of the anchor box at the pivot's fractions).
// Local scale and rotation (degrees counter-clockwise about the pivot) are the node's own
// (Node::LocalScale, LocalEulerAngles().z): tweens and code scale UI nodes the usual way.
//
// Layout: the UISystem lays every rectangle out from its canvas down, before hit testing and before
// drawing, so the results below are what is on screen. A node without a RectTransform passes its
// parent's rectangle on to its children unchanged. Results before the first layout are empty.
//   Rect()          — the element's rectangle in its own units, the pivot at (0, 0)
//   ToScreen()      — own units to logical screen pixels (y down), with every scale and rotation
//                     of the element and its parents
//   ScreenCorners() — bottom-left, bottom-right, top-right, top-left on screen
//   ContainsScreenPoint(p) — p inside the rectangle as drawn (turned and scaled)
// A rectangle with a zero scale on either axis contains no point.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

// A 2D affine map: (x, y) → (a·x + c·y + tx, b·x + d·y + ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this ∘ o: applies o first.
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  float Determinant() const { return a * d - b * c; }
  // False (and `out` untouched) when the map squashes everything onto a line or a point.
  bool Inverse(Affine2& out) const;
  // Translation, then rotation (degrees counter-clockwise), then scale: the element's own step.
  static Affine2 Trs(Vector2 translation, float rotationDeg, Vector2 scale);
};

class RectTransform : public Component {
 public:
  RectTransform() = default;

  Vector2 AnchorMin() const { return _anchorMin; }
  Vector2 AnchorMax() const { return _anchorMax; }
  void SetAnchorMin(Vector2 v) { _anchorMin = v; }
  void SetAnchorMax(Vector2 v) { _anchorMax = v; }
  void SetAnchors(Vector2 min, Vector2 max) {
    _anchorMin = min;
    _anchorMax = max;
  }
  // Equal anchors and pivot at one point (e.g. {0.5, 1} = top centre).
  void SetAnchorsAndPivot(Vector2 p) { _anchorMin = _anchorMax = _pivot = p; }
  // Stretches over the whole parent (anchors 0..1, no size delta, no offset).
  void Stretch();
  Vector2 AnchoredPosition() const { return _anchoredPosition; }
  void SetAnchoredPosition(Vector2 p) { _anchoredPosition = p; }
  Vector2 SizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(Vector2 s) { _sizeDelta = s; }
  Vector2 Pivot() const { return _pivot; }
  void SetPivot(Vector2 p) { _pivot = p; }

  // Layout results (see the top of this file).
  bool LaidOut() const { return _laidOut; }
  Rect GetRect() const { return _rect; }
  Vector2 Size() const { return {_rect.width, _rect.height}; }
  const Affine2& ToScreen() const { return _toScreen; }
  void ScreenCorners(Vector2 (&out)[4]) const;
  bool ContainsScreenPoint(Vector2 screen) const;
  // Logical screen pixels per own unit along x and y (how big one unit is drawn, whatever the
  // rotation).
  Vector2 ScreenScale() const;

  // Lays this rectangle out inside a parent rectangle (in the parent's units, its pivot at the
  // origin) whose units map to the screen by parentToScreen. The UISystem calls it; tests may too.
  void LayoutIn(const Rect& parentRect, const Affine2& parentToScreen);
  // The rectangle and mapping LayoutIn would give, leaving the layout as it is.
  void LayoutOf(const Rect& parentRect, const Affine2& parentToScreen, Rect& rect,
                Affine2& toScreen) const;
  // Sets the results directly (the canvas's own rectangle).
  void SetLayout(const Rect& rect, const Affine2& toScreen);

 private:
  Vector2 _anchorMin{0.5f, 0.5f};
  Vector2 _anchorMax{0.5f, 0.5f};
  Vector2 _anchoredPosition{};
  Vector2 _sizeDelta{100, 100};
  Vector2 _pivot{0.5f, 0.5f};
  Rect _rect{};
  Affine2 _toScreen{};
  bool _laidOut = false;
};

}  // namespace eng
