#pragma once
// Alpha replacement and random colours. The random forms draw r, then g, then b (then a), each
// from [0, 1], from the given generator (the game's is its App's); the colour passed in is not
// used.

#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace game::ColorExtensions {

constexpr eng::Color SetA(eng::Color color, float value) {
  return {color.r, color.g, color.b, value};
}

inline eng::Color Random(eng::Color /*color*/, eng::Random& random) {
  float r = random.Value();
  float g = random.Value();
  float b = random.Value();
  return {r, g, b, 1.0f};
}
inline eng::Color RandomWithRandomA(eng::Color /*color*/, eng::Random& random) {
  float r = random.Value();
  float g = random.Value();
  float b = random.Value();
  float a = random.Value();
  return {r, g, b, a};
}
}  // namespace game::ColorExtensions
