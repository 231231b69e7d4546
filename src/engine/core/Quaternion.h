#pragma once
// Rotations as unit quaternions, and the world rotation of a node.
//
// Euler angles are in degrees and mean: turn about z first, then about x, then about y, all
// about fixed axes (Euler(e) = AngleAxis(e.y, up) · AngleAxis(e.x, right) · AngleAxis(e.z,
// forward)). ToEuler gives each angle in [0, 360). A node's rotation is its local Euler angles
// (see Node.h), so these helpers turn Euler angles into rotations that compose, and back.

#include "engine/core/Math.h"

namespace eng {

class Node;

struct Quaternion {
  float w = 1, x = 0, y = 0, z = 0;

  static constexpr Quaternion Identity() { return {}; }
  // A turn of `degrees` about `axis` (normalised here; a zero axis gives the identity).
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  static Quaternion Euler(Vector3 degrees);
  Vector3 ToEuler() const;

  // a * b: first b, then a.
  Quaternion operator*(const Quaternion& o) const {
    return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
  }
  Quaternion Inverse() const { return {w, -x, -y, -z}; }  // unit quaternions only
  Quaternion Normalized() const;
  Vector3 Rotate(Vector3 v) const;
  // The same rotation (q and -q turn alike) within a small tolerance.
  static bool SameRotation(const Quaternion& a, const Quaternion& b, float tolerance = 1e-6f);
};

// The node's rotation in the world: its parents' rotations, then its own.
Quaternion WorldRotation(const Node& node);
// Sets the node's local Euler angles so that its world rotation becomes `rotation`.
void SetWorldRotation(Node& node, const Quaternion& rotation);

}  // namespace eng
