/*
 * Works out where a UI rectangle lies on screen and answers questions about it. LayoutOf derives
 * the rectangle and its transform from the parent's; LayoutIn stores that result, while SetLayout
 * stores one it is given. The corner, hit and scale queries read the stored pair, so a change to
 * the anchors or the node shows in them only after the next layout.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/Node.h"

namespace eng {

bool Affine2::Inverse(Affine2& out) const {
  float det = Determinant();
  // Negated so that a NaN determinant fails too; out is then left untouched.
  if (!(std::fabs(det) > 1e-12f)) return false;
  float inv = 1.0f / det;
  Affine2 r;
  r.a = d * inv;
  r.b = -b * inv;
  r.c = -c * inv;
  r.d = a * inv;
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  out = r;
  return true;
}

Affine2 Affine2::Trs(Vector2 t, float rotationDeg, Vector2 s) {
  float rad = rotationDeg * 3.14159265358979f / 180.0f;
  float cs = std::cos(rad), sn = std::sin(rad);
  return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

void RectTransform::Stretch() {
  _anchorMin = {0, 0};
  _anchorMax = {1, 1};
  _sizeDelta = {0, 0};
  _anchoredPosition = {0, 0};
}

void RectTransform::LayoutIn(const Rect& parent, const Affine2& parentToScreen) {
  LayoutOf(parent, parentToScreen, _rect, _toScreen);
  _laidOut = true;
}

void RectTransform::LayoutOf(const Rect& parent, const Affine2& parentToScreen, Rect& rect,
                             Affine2& toScreen) const {
  // The anchor box in the parent's units.
  float ax0 = parent.x + _anchorMin.x * parent.width;
  float ay0 = parent.y + _anchorMin.y * parent.height;
  float ax1 = parent.x + _anchorMax.x * parent.width;
  float ay1 = parent.y + _anchorMax.y * parent.height;
  // With equal anchors the size delta is the whole size; with anchors 0 and 1 in a parent 200
  // wide, a delta of -20 gives 180.
  float w = (ax1 - ax0) + _sizeDelta.x;
  float h = (ay1 - ay0) + _sizeDelta.y;
  Vector2 pivotAt{ax0 + (ax1 - ax0) * _pivot.x + _anchoredPosition.x,
                  ay0 + (ay1 - ay0) * _pivot.y + _anchoredPosition.y};
  // The pivot is the origin of the rectangle's own units, so rotation and scale act about it:
  // width 180 and pivot 0.5 give x from -90 to 90.
  rect = {-_pivot.x * w, -_pivot.y * h, w, h};
  const Node& n = GetNode();
  Vector3 s = n.LocalScale();
  toScreen = parentToScreen * Affine2::Trs(pivotAt, n.LocalEulerAngles().z, {s.x, s.y});
}

void RectTransform::SetLayout(const Rect& rect, const Affine2& toScreen) {
  _rect = rect;
  _toScreen = toScreen;
  _laidOut = true;
}

void RectTransform::ScreenCorners(Vector2 (&out)[4]) const {
  float x0 = _rect.x, y0 = _rect.y, x1 = _rect.x + _rect.width, y1 = _rect.y + _rect.height;
  out[0] = _toScreen.Apply({x0, y0});
  out[1] = _toScreen.Apply({x1, y0});
  out[2] = _toScreen.Apply({x1, y1});
  out[3] = _toScreen.Apply({x0, y1});
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  if (!_laidOut) return false;
  Affine2 inv;
  // A node scaled to zero has no inverse, and no point hits it.
  if (!_toScreen.Inverse(inv)) return false;
  Vector2 p = inv.Apply(screen);
  return p.x >= _rect.x && p.x <= _rect.x + _rect.width && p.y >= _rect.y &&
         p.y <= _rect.y + _rect.height;
}

Vector2 RectTransform::ScreenScale() const {
  return {std::sqrt(_toScreen.a * _toScreen.a + _toScreen.b * _toScreen.b),
          std::sqrt(_toScreen.c * _toScreen.c + _toScreen.d * _toScreen.d)};
}

}  // namespace eng
