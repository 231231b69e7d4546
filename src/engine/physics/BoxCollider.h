#pragma once
// A box that ray casts can hit (see Physics.h).
//
// The box is world-aligned: its centre is the node's world position plus Center() scaled by the
// node's lossy scale, and its extent is Size() scaled by the lossy scale (absolute values).
// Rotation is ignored: a turned node keeps an axis-aligned box. The box is on its node's layer.
//
// Registration: while the collider is active and enabled it is registered with the App's Physics
// system (OnEnable registers, OnDisable unregisters). Without a Physics system in the App when the
// collider becomes enabled, nothing can hit it; that is logged once per collider.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Physics;

class BoxCollider : public Component {
 public:
  BoxCollider() = default;
  explicit BoxCollider(Vector3 size, Vector3 center = {}) : _size(size), _center(center) {}
  ~BoxCollider() override;

  // Local offset of the box centre from the node (scaled by the lossy scale, not rotated).
  Vector3 Center() const { return _center; }
  void SetCenter(Vector3 c) { _center = c; }
  // Size at scale 1. Negative components count as their absolute values.
  Vector3 Size() const { return _size; }
  void SetSize(Vector3 s) { _size = s; }

  // World-space corners of the box now: min <= max on every axis.
  void WorldBounds(Vector3& min, Vector3& max) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Physics;
  Vector3 _size{1, 1, 1};
  Vector3 _center{};
  Physics* _physics = nullptr;  // the system this collider is registered with
  bool _warnedNoPhysics = false;
};

}  // namespace eng
