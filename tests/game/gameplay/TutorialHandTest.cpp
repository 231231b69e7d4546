// The hint hand of the first level: it runs along the waypoints, rocks, and shrinks away on Hide.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Node.h"
#include "game/gameplay/TutorialHand.h"
#include "support/TestApp.h"

namespace {

using eng::Vector3;
using game::TutorialHand;

float Distance(Vector3 a, Vector3 b) {
  return (a - b).Magnitude();
}
float Dot(Vector3 a, Vector3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Distance from p to the polyline through `points`.
float DistanceToPath(Vector3 p, const std::vector<Vector3>& points) {
  // Starting from the first point covers a path of one point, where the loop doesn't run. The list
  // must not be empty.
  float best = Distance(p, points.front());
  for (size_t i = 1; i < points.size(); ++i) {
    Vector3 a = points[i - 1], ab = points[i] - a;
    float len2 = ab.SqrMagnitude();
    // t is how far along the segment the nearest point lies. For a segment from (0,0,0) to (1,0,0)
    // and p at (2,0,0) the quotient is 2, clamped to 1, so the distance is measured to the end
    // point and is 1. Two equal waypoints give a zero length, and the check avoids dividing by it.
    float t = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, Distance(p, a + ab * t));
  }
  return best;
}

// A tutorial node with the hand and the path markers as its children. `waypoints` keeps the world
// positions given to the markers, which the tests compare with the hand's world position.
struct TutorialRig {
  testing_support::TestWorld world;
  eng::Node* node = nullptr;
  eng::Node* hand = nullptr;
  TutorialHand* tutorial = nullptr;
  std::vector<Vector3> waypoints;

  explicit TutorialRig(std::vector<Vector3> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})
      : waypoints(points) {
    eng::Scene& s = world.scene();
    s.BeginConstruction();
    node = &s.CreateNode("Tutorial");
    node->SetPosition(
        {0.25f, 0.25f, 0});  // the markers' world positions count, not their local ones
    hand = &node->CreateChild("Hand");
    // Off the path, so the hand can reach the first waypoint only if Show puts it there.
    hand->SetPosition({5, 5, 0});
    eng::Node& path = node->CreateChild("Path");
    for (Vector3 p : points) path.CreateChild("Point").SetPosition(p);
    tutorial = &node->AddComponent<TutorialHand>();
    tutorial->Setup(hand, &path);
    s.FinishConstruction(nullptr);
  }
  void Frames(int n) { world.Frames(n); }
};

TEST(TutorialHand, ShowWithoutWaypointsHidesTheTutorial) {
  TutorialRig r(std::vector<Vector3>{});
  r.tutorial->Show();
  EXPECT_FALSE(r.node->ActiveSelf());
  EXPECT_FALSE(r.tutorial->IsActive());
}

TEST(TutorialHand, ShowPutsTheHandOnTheFirstWaypoint) {
  TutorialRig r;
  r.tutorial->Show();
  EXPECT_TRUE(r.tutorial->IsActive());
  EXPECT_TRUE(r.node->ActiveSelf());
  EXPECT_EQ(r.hand->Position(), r.waypoints.front());
}

TEST(TutorialHand, HandRunsAlongThePathAndRocks) {
  TutorialRig r;
  r.tutorial->Show();
  float minZ = 0, maxZ = 0, lastZ = 0;
  for (int frame = 1; frame <= 300; ++frame) {
    r.Frames(1);
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    ASSERT_LT(DistanceToPath(r.hand->Position(), r.waypoints), 1e-4f)
        << "straight segments between waypoints";
    float z = r.hand->LocalEulerAngles().z;
    // Five degrees in a second average about 0.08 a frame, so the limit leaves room for easing,
    // while a snap from 5 back to 0 would fail.
    ASSERT_LT(std::abs(z - lastZ), 0.5f) << "the hand rocks back and forth, it never jumps";
    lastZ = z;
    minZ = std::min(minZ, z);
    maxZ = std::max(maxZ, z);
    if (frame == 150) {
      EXPECT_GT(Distance(r.hand->Position(), r.waypoints.front()), 0.5f) << "half-way along";
      EXPECT_GT(Distance(r.hand->Position(), r.waypoints.back()), 0.5f);
    }
    if (frame == 297) {
      // The path is 2 units long and takes 300 frames. At an even pace the hand would still be 3 ×
      // 2/300 = 0.02 away, so this bound needs it to slow down towards the end.
      EXPECT_LT(Distance(r.hand->Position(), r.waypoints.back()), 0.01f) << "the end after 5 s";
    }
    if (frame == 120) {
      EXPECT_NEAR(z, 0.0f, 0.01f) << "rocked out to 5 degrees and back in 2 s";
    }
  }
  // The rocking goes to one side only, between 0 and 5 degrees.
  EXPECT_GE(minZ, -1e-3f);
  EXPECT_NEAR(maxZ, 5.0f, 0.01f);
  // Now at frame 302, just into the second run, where the hand must be back at the start and not
  // resting at the end.
  r.Frames(2);
  EXPECT_LT(Distance(r.hand->Position(), r.waypoints.front()), 0.01f) << "the path starts over";
}

TEST(TutorialHand, HideStopsTheHandWhereItIsAndShrinksIt) {
  TutorialRig r;
  r.tutorial->Show();
  r.Frames(150);
  const Vector3 at = r.hand->Position();
  const float angle = r.hand->LocalEulerAngles().z;
  ASSERT_GT(Distance(at, r.waypoints.front()), 0.5f) << "the hand is under way";

  r.tutorial->Hide();
  EXPECT_FALSE(r.tutorial->IsActive());
  // 7 of the 15 frames that 0.25 s takes, so the scale has to be strictly between full size and
  // nothing.
  r.Frames(7);
  EXPECT_GT(r.hand->LocalScale().x, 0.0f);
  EXPECT_LT(r.hand->LocalScale().x, 1.0f);
  r.Frames(8);  // 0.25 s
  EXPECT_EQ(r.hand->LocalScale(), (Vector3{0, 0, 0}));
  r.Frames(60);
  // Compared exactly: once Hide has stopped the movement, nothing may write the position or the
  // angle again, not even by a rounding error.
  EXPECT_EQ(r.hand->Position(), at) << "no longer moving along the path";
  EXPECT_EQ(r.hand->LocalEulerAngles().z, angle) << "no longer rocking";
  EXPECT_EQ(r.hand->LocalScale(), (Vector3{0, 0, 0}));
}

}  // namespace
