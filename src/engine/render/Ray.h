#pragma once
// A ray: origin and unit direction in world space.

#include "engine/core/Math.h"

namespace eng {

struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace eng
