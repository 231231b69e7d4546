// Ray casts against box colliders through the App's Physics system.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "support/TestApp.h"

namespace {

using eng::BoxCollider;
using eng::Physics;
using eng::Ray;
using eng::RaycastHit;
using eng::Vector3;

// All bits of -1 are set, so the mask matches whichever layer a collider is on.
constexpr int kAllLayers = -1;

void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The Physics system is added while the fixture is built, before a test can create a box. A
// collider made in an app without that system only logs a message, as the last test shows. The
// world is declared before the reference because the reference is initialised from it.
class PhysicsRaycast : public ::testing::Test {
 protected:
  PhysicsRaycast() : physics(world.app.AddSystem<Physics>()) {}

  BoxCollider& Box(const std::string& name, Vector3 position, Vector3 size, int layer = 0) {
    eng::Node& n = world.scene().CreateNode(name);
    n.SetLayer(layer);
    n.SetLocalPosition(position);
    return n.AddComponent<BoxCollider>(size);
  }

  testing_support::TestWorld world;
  Physics& physics;
};

TEST_F(PhysicsRaycast, HitsTheFaceFacingTheRay) {
  struct Case {
    const char* name;
    Ray ray;
    Vector3 point, normal;
    // This is a length in world units, not a multiple of the direction. The diagonal ray moves by
    // (2, 2, 0) per unit of its parameter. It passes y = -1 at 0.5 and x = -1 at 1, so it enters
    // through the x face at 1, after travelling √8 = 2.828.
    float distance;
  };
  // A 2 × 2 × 2 box centred at (0, 0, 5): faces at x = ±1, y = ±1, z = 4 and 6.
  const Case cases[] = {
      {"along +z", {{0.5f, -0.25f, 0}, {0, 0, 1}}, {0.5f, -0.25f, 4}, {0, 0, -1}, 4},
      {"along -z", {{0, 0, 10}, {0, 0, -1}}, {0, 0, 6}, {0, 0, 1}, 4},
      {"along -x", {{3, 0.5f, 5}, {-1, 0, 0}}, {1, 0.5f, 5}, {1, 0, 0}, 2},
      {"diagonal, not unit", {{-3, -2, 5}, {2, 2, 0}}, {-1, 0, 5}, {-1, 0, 0}, 2.8284271f},
  };
  BoxCollider& box = Box("box", {0, 0, 5}, {2, 2, 2});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(c.ray, kAllLayers, hit));
    ExpectNear(hit.point, c.point);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_EQ(hit.collider, &box);
    ExpectNear(hit.normal, c.normal);
  }
}

TEST_F(PhysicsRaycast, CenterOffsetAndNodeScaleMoveAndGrowTheBox) {
  // The offset is scaled along with the size. The centre lies at 10 + 1 × 2 = 12 and the half size
  // is 0.5 × 2 = 1, so the near face is at x = 11 and the box spans y from -1 to 1. The two rays
  // pass just inside and just outside that edge.
  BoxCollider& box = Box("box", {10, 0, 0}, {1, 1, 1});
  box.SetCenter({1, 0, 0});
  box.GetNode().SetLocalScale({2, 2, 2});  // centre at x = 12, half size 1
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({{0, 0.9f, 0}, {1, 0, 0}}, kAllLayers, hit));
  EXPECT_NEAR(hit.point.x, 11, 1e-4f);
  EXPECT_FALSE(physics.Raycast({{0, 1.1f, 0}, {1, 0, 0}}, kAllLayers, hit));
}

TEST_F(PhysicsRaycast, MissesLeaveTheHitUntouched) {
  Box("box", {0, 0, 5}, {2, 2, 2});
  const Ray misses[] = {
      {{3, 0, 0}, {0, 0, 1}},     // passes beside the box
      {{0, 0, 10}, {0, 0, 1}},    // the box is behind the origin
      {{0, 1.5f, 0}, {1, 0, 0}},  // parallel to a slab, outside it
      {{0, 0, 0}, {0, 0, 0}},     // no direction
  };
  for (const Ray& ray : misses) {
    RaycastHit hit;
    // No real hit has a negative distance, so a surviving -7 proves that a miss wrote nothing
    // here.
    hit.distance = -7;
    EXPECT_FALSE(physics.Raycast(ray, kAllLayers, hit));
    EXPECT_EQ(hit.distance, -7);
    EXPECT_EQ(hit.collider, nullptr);
  }
}

TEST_F(PhysicsRaycast, LayerMaskSelectsColliders) {
  BoxCollider& nearBox = Box("near", {0, 0, 2}, {1, 1, 1}, 3);
  BoxCollider& farBox = Box("far", {0, 0, 6}, {1, 1, 1}, 8);
  // The ray runs through both boxes. A mask of 1 << 8 must therefore look past the nearer one on
  // layer 3, while bit 0 and an empty mask find nothing.
  const Ray ray{{0, 0, 0}, {0, 0, 1}};
  struct Case {
    int mask;
    BoxCollider* expected;
  };
  const Case cases[] = {{kAllLayers, &nearBox},
                        {1 << 3, &nearBox},
                        {1 << 8, &farBox},
                        {1 << 0, nullptr},
                        {0, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    RaycastHit hit;
    EXPECT_EQ(physics.Raycast(ray, c.mask, hit), c.expected != nullptr);
    if (c.expected) {
      EXPECT_EQ(hit.collider, c.expected);
    }
  }
}

TEST_F(PhysicsRaycast, InactiveNodesDisabledAndDestroyedCollidersAreNotHit) {
  BoxCollider& front = Box("front", {0, 0, 2}, {1, 1, 1});
  BoxCollider& back = Box("back", {0, 0, 6}, {1, 1, 1});
  const Ray ray{{0, 0, 0}, {0, 0, 1}};
  RaycastHit hit;

  // Each way of hiding the front box is undone before the next is tried, so every cast tests one
  // cause alone. While the front is hidden, the box behind it must be the one reported.
  front.GetNode().SetActive(false);
  ASSERT_TRUE(physics.Raycast(ray, kAllLayers, hit));
  EXPECT_EQ(hit.collider, &back);

  front.GetNode().SetActive(true);
  ASSERT_TRUE(physics.Raycast(ray, kAllLayers, hit));
  EXPECT_EQ(hit.collider, &front);

  front.SetEnabled(false);
  ASSERT_TRUE(physics.Raycast(ray, kAllLayers, hit));
  EXPECT_EQ(hit.collider, &back);
  front.SetEnabled(true);

  // An inactive parent hides its children's colliders too.
  eng::Node& parent = world.scene().CreateNode("parent");
  back.GetNode().SetParent(&parent);
  front.GetNode().SetParent(&parent);
  parent.SetActive(false);
  EXPECT_FALSE(physics.Raycast(ray, kAllLayers, hit));
  parent.SetActive(true);

  world.scene().Destroy(front.GetNode());
  // A frame runs after Destroy before the count is read. By then the destroyed collider has left
  // the system, and only the back box is still registered.
  world.Frames(1);
  EXPECT_EQ(physics.ColliderCount(), 1u);
  ASSERT_TRUE(physics.Raycast(ray, kAllLayers, hit));
  EXPECT_EQ(hit.collider, &back);
}

TEST_F(PhysicsRaycast, NearestOfSeveralWinsWhateverTheOrder) {
  // Registered far first, so a "first registered wins" bug would show.
  BoxCollider& far = Box("far", {0, 0, 9}, {1, 1, 1});
  BoxCollider& nearest = Box("nearest", {0, 0, 3}, {1, 1, 1});
  Box("middle", {0, 0, 6}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({{0, 0, 0}, {0, 0, 1}}, kAllLayers, hit));
  EXPECT_EQ(hit.collider, &nearest);
  // The near face is half a box in front of the centre: 3 - 0.5 = 2.5.
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
  // The same boxes seen from the other end: far now comes first, with its face at z = 9.5, and 20
  // - 9.5 = 10.5. A result that depended on the order of registration could not satisfy both
  // casts.
  ASSERT_TRUE(physics.Raycast({{0, 0, 20}, {0, 0, -1}}, kAllLayers, hit));
  EXPECT_EQ(hit.collider, &far);
  EXPECT_NEAR(hit.distance, 10.5f, 1e-4f);
}

TEST_F(PhysicsRaycast, RayStartingInsideHitsAtItsOrigin) {
  BoxCollider& outer = Box("outer", {0, 0, 0}, {10, 10, 10});
  Box("inner-ahead", {0, 0, 3}, {1, 1, 1});
  RaycastHit hit;
  // The origin lies inside the outer box, which spans -5 to 5 on each axis. Such a hit has
  // distance 0, the origin as its point and a zero normal, since no face was crossed.
  const Ray ray{{1, 2, -1}, {0, 0, 1}};
  ASSERT_TRUE(physics.Raycast(ray, kAllLayers, hit));
  EXPECT_EQ(hit.collider, &outer);  // distance 0 beats the box ahead
  EXPECT_EQ(hit.distance, 0);
  ExpectNear(hit.point, ray.origin);
  ExpectNear(hit.normal, {0, 0, 0});
}

// This uses a world of its own instead of the fixture, which would add the Physics system.
// Switching the collider off and on gives it a second chance to complain, yet the message must
// appear once.
TEST(PhysicsSetup, ColliderWithoutPhysicsSystemSaysSoOnce) {
  testing_support::TestWorld world;
  eng::Node& n = world.scene().CreateNode("lonely");
  auto& box = n.AddComponent<BoxCollider>();
  box.SetEnabled(false);
  box.SetEnabled(true);
  EXPECT_EQ(world.app.GetLog().Count("PHYSICS: collider on 'lonely'"), 1u);
}

}  // namespace
