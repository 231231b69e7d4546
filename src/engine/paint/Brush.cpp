/*
 * Keeps a brush's settings in range, its falloff table in step with its hardness, and its
 * PaintSystem registration in step with being enabled.
 */
#include "engine/paint/Brush.h"

#include <cmath>

#include "engine/app/App.h"
#include "engine/paint/PaintSystem.h"

namespace eng {

Brush::Brush() {
  BuildFalloff();
}

Brush::Brush(Color color, float radius, float opacity) : _color(color) {
  SetRadius(radius);
  SetOpacity(opacity);
  BuildFalloff();
}

Brush::~Brush() {
  if (_system) _system->Unregister(*this);
}

void Brush::SetHardness(float hardness) {
  hardness = Clamp01(hardness);
  if (hardness == _hardness) return;
  _hardness = hardness;
  BuildFalloff();
}

// With hardness 0.7 and d 0.85, t is 0.5 and the strength 0.5. At hardness 1 the two early returns
// cover every distance, so the division never sees zero.
float Brush::Falloff(float d) const {
  if (d <= _hardness) return 1.0f;
  if (d >= 1.0f) return 0.0f;
  float t = (d - _hardness) / (1.0f - _hardness);
  return 1.0f - t * t * (3.0f - 2.0f * t);
}

void Brush::BuildFalloff() {
  for (int i = 0; i < kFalloffSize; ++i) {
    float d2 = static_cast<float>(i) / static_cast<float>(kFalloffSize - 1);
    _falloff[static_cast<size_t>(i)] = Falloff(std::sqrt(d2));
  }
}

void Brush::OnEnable() {
  if (auto* system = GetApp().GetSystem<PaintSystem>()) system->Register(*this);
}

void Brush::OnDisable() {
  if (_system) _system->Unregister(*this);
}

}  // namespace eng
