#pragma once
// A brush: what the painting kit paints with (see PaintSystem.h and PaintSurface.h).
//
//   Opacity  — 0..1. 1 paints fully under the pointer, 0 paints nothing (and, while 0, breaks the
//              line the PaintSystem draws, so turning the brush back on does not join the gap);
//              values between scale the paint alpha.
//   Radius   — world units (on the surface's plane). At least 0.
//   Color    — the paint colour; its alpha multiplies the opacity. A surface may replace the colour
//              painted on it (PaintSurface::SetPaintColorOverride).
//   Hardness — 0..1, the fraction of the radius painted at full strength; beyond it the strength
//              falls smoothly (smoothstep) to 0 at the radius. The default 0.7 gives the
//              marker-like soft edge over the outer 30% of the radius. 1 is a hard disc.
//
// The falloff is precomputed as a table indexed by the squared normalised distance from the dab
// centre, rebuilt only when the hardness changes, so painting never evaluates the curve per pixel.
//
// While active and enabled, a brush is known to the App's PaintSystem (if there is one), which
// paints with every such brush whose opacity is above 0. A Brush can also be used by hand with
// PaintSurface::PaintLine, on a node or not.

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class PaintSystem;

class Brush : public Component {
 public:
  static constexpr float kDefaultHardness = 0.7f;
  // Entries of the falloff table: entry i is the strength at squared normalised distance
  // i / (kFalloffSize - 1).
  static constexpr int kFalloffSize = 1024;

  Brush();
  Brush(Color color, float radius, float opacity = 1.0f);
  ~Brush() override;

  float Opacity() const { return _opacity; }
  void SetOpacity(float opacity) { _opacity = Clamp01(opacity); }
  float Radius() const { return _radius; }
  void SetRadius(float radius) { _radius = radius > 0 ? radius : 0; }
  Color GetColor() const { return _color; }
  void SetColor(Color color) { _color = color; }
  float Hardness() const { return _hardness; }
  void SetHardness(float hardness);

  // Strength 0..1 at a distance from the dab centre given as a fraction of the radius (exact
  // curve, not the table).
  float Falloff(float normalizedDistance) const;
  const std::array<float, kFalloffSize>& FalloffTable() const { return _falloff; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PaintSystem;
  void BuildFalloff();
  float _opacity = 1.0f;
  float _radius = 0.1f;
  Color _color = Color::White();
  float _hardness = kDefaultHardness;
  std::array<float, kFalloffSize> _falloff{};
  PaintSystem* _system = nullptr;  // registered with, while active and enabled
};

}  // namespace eng
