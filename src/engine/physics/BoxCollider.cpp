/*
 * Keeps a box collider listed with the App's Physics system while it is enabled, and computes its
 * world box on demand from the node's current transform. Physics sets and clears _physics on
 * registering and unregistering, so the destructor can tell whether OnDisable has already taken
 * the collider off the list.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/Physics.h"

namespace eng {

BoxCollider::~BoxCollider() {
  if (_physics) _physics->Unregister(*this);
}

void BoxCollider::WorldBounds(Vector3& min, Vector3& max) const {
  const Node& n = GetNode();
  Vector3 scale = n.LossyScale();
  Vector3 c = n.Position() + Vector3::Scale(_center, scale);
  // With size 2 and a mirrored scale of -3 the half extent is 3, not -3, which keeps min below
  // max.
  Vector3 half{std::fabs(_size.x * scale.x) * 0.5f, std::fabs(_size.y * scale.y) * 0.5f,
               std::fabs(_size.z * scale.z) * 0.5f};
  min = c - half;
  max = c + half;
}

void BoxCollider::OnEnable() {
  Physics* physics = GetApp().GetSystem<Physics>();
  if (!physics) {
    if (!_warnedNoPhysics)
      GetApp().GetLog().Error(
          "PHYSICS: collider on '" + GetNode().Name() +
          "' is enabled but the App has no Physics system; ray casts can't hit it");
    _warnedNoPhysics = true;
    return;
  }
  physics->Register(*this);
}

void BoxCollider::OnDisable() {
  if (_physics) _physics->Unregister(*this);
}

}  // namespace eng
