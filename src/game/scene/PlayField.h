#pragma once
// The play field's fixed layout, shared by the main scene and the content checks: the camera that
// frames the painting window in the upper middle of a portrait screen, and the win backgrounds.

#include <vector>

#include "engine/core/Math.h"

namespace game {

inline constexpr float kCameraSize = 0.6f;  // half the visible height, world units
inline constexpr eng::Vector3 kCameraPosition{0.0f, -0.25f, -10.0f};

// The win backgrounds of the environment (at least two, so two wins in a row differ).
const std::vector<eng::Color>& WinBackgroundColors();

}  // namespace game
