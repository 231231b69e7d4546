/*
 * Turns Euler degrees into quaternions and back, and uses both to read or set a node's world
 * rotation. WorldRotation recurses to the root and multiplies on the way back; SetWorldRotation
 * takes out the parent's part and stores the rest as Euler angles, so all three axes count here.
 */
#include "engine/core/Quaternion.h"

#include <cmath>

#include "engine/core/Node.h"

namespace eng {

namespace {
float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 360.0f - 1e-3f) d = 0;  // a rounding error below 0 is 0, not 359.999
  return d;
}
}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.Normalized();
  if (n.SqrMagnitude() == 0) return Identity();
  float half = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {std::cos(half), n.x * s, n.y * s, n.z * s};
}

Quaternion Quaternion::Euler(Vector3 e) {
  return AngleAxis(e.y, {0, 1, 0}) * AngleAxis(e.x, {1, 0, 0}) * AngleAxis(e.z, {0, 0, 1});
}

Vector3 Quaternion::ToEuler() const {
  Quaternion q = Normalized();
  // The rotation matrix entries the angles come from (R = Ry · Rx · Rz).
  float r02 = 2 * (q.x * q.z + q.w * q.y);
  float r12 = 2 * (q.y * q.z - q.w * q.x);
  float r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  float r10 = 2 * (q.x * q.y + q.w * q.z);
  float r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  float r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
  float r20 = 2 * (q.x * q.z - q.w * q.y);
  // Rounding can push the sine just past 1, where asin gives NaN.
  float sx = std::clamp(-r12, -1.0f, 1.0f);
  float ex = std::asin(sx);
  float ey, ez;
  if (std::fabs(sx) < 0.99999f) {
    ey = std::atan2(r02, r22);
    ez = std::atan2(r10, r11);
  } else {  // looking straight up or down: z and y turn about the same axis; put it all on y
    // Euler(90, 30, 10) comes back as (90, 20, 0): the same rotation, with z folded into y.
    ey = std::atan2(-r20, r00);
    ez = 0;
  }
  return {WrapDegrees(ex * kRad2Deg), WrapDegrees(ey * kRad2Deg), WrapDegrees(ez * kRad2Deg)};
}

Quaternion Quaternion::Normalized() const {
  float m = std::sqrt(w * w + x * x + y * y + z * z);
  if (m < 1e-12f) return Identity();
  return {w / m, x / m, y / m, z / m};
}

Vector3 Quaternion::Rotate(Vector3 v) const {
  Quaternion p{0, v.x, v.y, v.z};
  Quaternion r = *this * p * Inverse();
  return {r.x, r.y, r.z};
}

// For unit inputs the dot is the cosine of half the angle between them, so the default tolerance
// accepts turns about 0.16 degrees apart.
bool Quaternion::SameRotation(const Quaternion& a, const Quaternion& b, float tolerance) {
  float dot = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
  return std::fabs(std::fabs(dot) - 1.0f) <= tolerance;
}

Quaternion WorldRotation(const Node& node) {
  Quaternion local = Quaternion::Euler(node.LocalEulerAngles());
  return node.Parent() ? WorldRotation(*node.Parent()) * local : local;
}

void SetWorldRotation(Node& node, const Quaternion& rotation) {
  // World is parent * local, so the parent's inverse goes on the left: under a parent at z 30, a
  // target of z 90 gives local z 60.
  Quaternion local = node.Parent() ? WorldRotation(*node.Parent()).Inverse() * rotation : rotation;
  node.SetLocalEulerAngles(local.Normalized().ToEuler());
}

}  // namespace eng
