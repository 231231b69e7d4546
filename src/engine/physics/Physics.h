#pragma once
// Ray casts against box colliders: an AppSystem owned by the App.
//
//   app.AddSystem<eng::Physics>();   // before the scene's colliders become enabled
//   eng::RaycastHit hit;
//   if (app.GetSystem<eng::Physics>()->Raycast(ray, 1 << layer, hit)) ... hit.point ...
//
// Raycast contract:
//   - considers the registered colliders (enabled BoxColliders on active-in-hierarchy nodes) whose
//     node layer n (0..31) has bit n set in layerMask; a negative mask (-1, ~0) means every layer;
//     colliders destroyed during this frame (pending destruction) are skipped;
//   - the ray's direction need not be unit length (it is normalised; a zero direction hits
//     nothing); there is no length limit: any distance >= 0 along the ray counts;
//   - the nearest hit wins; on equal distances the collider registered first wins;
//   - a ray starting inside (or on the surface of) a box hits it at distance 0, at the origin, with
//     a zero normal;
//   - `hit` is written only when the function returns true.

#include <vector>

#include "engine/app/App.h"
#include "engine/core/Math.h"
#include "engine/render/Ray.h"

namespace eng {

class BoxCollider;

struct RaycastHit {
  Vector3 point;       // where the ray enters the box
  Vector3 normal;      // outward normal of the face entered (zero when starting inside)
  float distance = 0;  // world units from the ray origin to point
  BoxCollider* collider = nullptr;
};

class Physics : public AppSystem {
 public:
  Physics() { _colliders.reserve(64); }
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  bool Raycast(const Ray& ray, int layerMask, RaycastHit& hit) const;

  // Colliders register themselves (BoxCollider::OnEnable / OnDisable); exposed for tests.
  void Register(BoxCollider& collider);
  void Unregister(BoxCollider& collider);
  size_t ColliderCount() const { return _colliders.size(); }

  // Slab test of a ray (unit direction) against one axis-aligned box. True on a hit at distance
  // >= 0; `distance` and `normal` describe the entry point (0 and zero inside the box).
  static bool RayBox(const Ray& unitRay, Vector3 min, Vector3 max, float& distance,
                     Vector3& normal);

 private:
  std::vector<BoxCollider*> _colliders;
};

}  // namespace eng
