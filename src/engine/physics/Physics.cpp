/*
 * Finds the nearest box a ray enters by going through the registered colliders in order. Raycast
 * normalises the direction, filters by state and layer, takes each remaining collider's current
 * world box and lets RayBox test it. The list holds plain pointers and each listed collider points
 * back, so Register and Unregister change both sides together.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"

namespace eng {

Physics::~Physics() {
  // A collider that outlives the system would otherwise call Unregister on a destroyed object.
  for (BoxCollider* c : _colliders) c->_physics = nullptr;
}

void Physics::Register(BoxCollider& collider) {
  if (collider._physics == this) return;
  // A collider is on one system's list at a time, since it has a single back pointer.
  if (collider._physics) collider._physics->Unregister(collider);
  _colliders.push_back(&collider);
  collider._physics = this;
}

void Physics::Unregister(BoxCollider& collider) {
  if (collider._physics != this) return;
  auto it = std::find(_colliders.begin(), _colliders.end(), &collider);
  if (it != _colliders.end()) _colliders.erase(it);  // keeps registration order
  collider._physics = nullptr;
}

bool Physics::RayBox(const Ray& ray, Vector3 min, Vector3 max, float& distance, Vector3& normal) {
  const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
  const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
  const float lo[3] = {min.x, min.y, min.z};
  const float hi[3] = {max.x, max.y, max.z};
  float tNear = -std::numeric_limits<float>::infinity();
  float tFar = std::numeric_limits<float>::infinity();
  int nearAxis = -1;
  float nearSign = 0;
  // Each axis narrows the stretch tNear..tFar in which the ray lies between the faces. From (0, 0,
  // -5) along +z to a box from -1 to 1, x and y are parallel and inside, and z gives 4..6:
  // distance 4, normal z -1.
  for (int axis = 0; axis < 3; ++axis) {
    if (std::fabs(d[axis]) < 1e-12f) {
      // Parallel to this slab: inside it or never.
      if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
      continue;
    }
    float inv = 1.0f / d[axis];
    float t0 = (lo[axis] - o[axis]) * inv;
    float t1 = (hi[axis] - o[axis]) * inv;
    float sign = -1;  // entering through the low face
    // A ray going down the axis meets the high face first, so the normal points up the axis.
    if (t0 > t1) {
      std::swap(t0, t1);
      sign = 1;
    }
    if (t0 > tNear) {
      tNear = t0;
      nearAxis = axis;
      nearSign = sign;
    }
    tFar = std::min(tFar, t1);
    if (tNear > tFar) return false;
  }
  if (tFar < 0) return false;  // the box is behind the origin
  if (tNear <= 0) {            // the origin is inside (or on) the box
    distance = 0;
    normal = {};
    return true;
  }
  distance = tNear;
  normal = {};
  if (nearAxis == 0)
    normal.x = nearSign;
  else if (nearAxis == 1)
    normal.y = nearSign;
  else
    normal.z = nearSign;
  return true;
}

bool Physics::Raycast(const Ray& ray, int layerMask, RaycastHit& hit) const {
  float len = ray.direction.Magnitude();
  // The negated test also refuses a NaN length.
  if (!(len > 1e-12f)) return false;
  Ray unit{ray.origin, ray.direction / len};
  const uint32_t mask = static_cast<uint32_t>(layerMask);
  bool found = false;
  float best = std::numeric_limits<float>::infinity();
  for (BoxCollider* c : _colliders) {
    if (!c->IsActiveAndEnabled() || c->IsPendingDestroy()) continue;
    int layer = c->GetNode().Layer();
    // The range check must come before the shift, which is undefined for a negative count or one
    // above 31.
    if (layer < 0 || layer > 31 || !((mask >> layer) & 1u)) continue;
    Vector3 lo, hi;
    c->WorldBounds(lo, hi);
    float dist;
    Vector3 normal;
    // Refusing an equal distance is what keeps the earlier collider on a tie.
    if (!RayBox(unit, lo, hi, dist, normal) || dist >= best) continue;
    best = dist;
    found = true;
    hit.point = dist > 0 ? unit.GetPoint(dist) : unit.origin;
    hit.normal = normal;
    hit.distance = dist;
    hit.collider = c;
  }
  return found;
}

}  // namespace eng
