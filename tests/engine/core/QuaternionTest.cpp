// Rotations: Euler angles there and back, composition order, and a node's world rotation.

#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/Quaternion.h"
#include "support/TestApp.h"

namespace eng::test {
namespace {

TEST(Quaternion, EulerAnglesRoundTripToTheSameRotation) {
  const Vector3 cases[] = {{0, 0, 0},     {0, 0, 30},      {0, 0, -30},   {45, 0, 0},
                           {0, 90, 0},    {10, 20, 30},    {90, 0, 15},   {-90, 40, 0},
                           {170, -80, 5}, {359, 359, 359}, {30, 200, 400}};
  for (const Vector3& e : cases) {
    const Quaternion q = Quaternion::Euler(e);
    const Vector3 back = q.ToEuler();
    EXPECT_TRUE(Quaternion::SameRotation(q, Quaternion::Euler(back)))
        << e.x << " " << e.y << " " << e.z << " came back as " << back.x << " " << back.y << " "
        << back.z;
    for (float a : {back.x, back.y, back.z}) {
      EXPECT_GE(a, 0);
      EXPECT_LT(a, 360);
    }
  }
  // z first, then x, then y, about fixed axes: a point on x turned (z 90, then y 90).
  Vector3 p = Quaternion::Euler({0, 90, 90}).Rotate({1, 0, 0});
  EXPECT_NEAR(p.x, 0, 1e-5);
  EXPECT_NEAR(p.y, 1, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);
}

TEST(Quaternion, WorldRotationComposesParentsFirst) {
  testing_support::TestWorld w;
  Node& parent = w.scene().CreateNode("Parent");
  Node& child = w.scene().CreateNode("Child", &parent);
  parent.SetLocalEulerAngles({0, 0, 90});
  SetWorldRotation(child, Quaternion::Euler({0, 0, 30}));
  EXPECT_NEAR(child.LocalEulerAngles().z, 300, 1e-3);  // -60, wrapped
  EXPECT_NEAR(std::fmod(child.WorldRotationZ(), 360.0f), 30, 1e-3);
  EXPECT_TRUE(Quaternion::SameRotation(WorldRotation(child), Quaternion::Euler({0, 0, 30})));
}

}  // namespace
}  // namespace eng::test
