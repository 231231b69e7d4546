#pragma once
// The play field's fixed layout, shared by the main scene and the content checks: the camera that
// frames the painting window in the upper middle of a portrait screen, and the win backgrounds.
// One logical screen pixel is 1/1600 world unit on every screen shape.

#include <vector>

#include "engine/core/Math.h"

namespace game {

inline constexpr float kCameraSize = 0.6f;  // half the visible height, world units
// The width a 9:16 screen shows at that size: every screen shows at least this much, so taller
// screens see more height and wider ones more width, and the field is never cut at the sides.
inline constexpr float kCameraMinWidth = 2.0f * kCameraSize * 9.0f / 16.0f;
inline constexpr eng::Vector3 kCameraPosition{0.0f, -0.25f, -10.0f};

// The win backgrounds of the environment (at least two, so two wins in a row differ).
const std::vector<eng::Color>& WinBackgroundColors();

}  // namespace game
