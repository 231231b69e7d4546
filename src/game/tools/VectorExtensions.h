#pragma once
// Component replacement and 2D/3D conversion of float vectors.

#include "engine/core/Math.h"

namespace game::VectorExtensions {

constexpr eng::Vector2 ToVector2(eng::Vector3 v) {
  return {v.x, v.y};
}
constexpr eng::Vector3 ToVector3(eng::Vector2 v) {
  return {v.x, v.y, 0};
}

constexpr eng::Vector3 SetX(eng::Vector3 v, float x) {
  return {x, v.y, v.z};
}
constexpr eng::Vector3 SetY(eng::Vector3 v, float y) {
  return {v.x, y, v.z};
}
constexpr eng::Vector3 SetZ(eng::Vector3 v, float z) {
  return {v.x, v.y, z};
}

constexpr eng::Vector2 SetX(eng::Vector2 v, float x) {
  return {x, v.y};
}
constexpr eng::Vector2 SetY(eng::Vector2 v, float y) {
  return {v.x, y};
}
// A 2D vector with a z: the 3D vector (x, y, z).
constexpr eng::Vector3 SetZ(eng::Vector2 v, float z) {
  return {v.x, v.y, z};
}

}  // namespace game::VectorExtensions
