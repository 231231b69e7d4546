/*
 * Checks how a Rig turns and shifts a bound part towards a target node on top of the pose the
 * Animator has written that frame. The cases move the target, run a frame and compare the head's
 * local rotation and position with the aim, which is limited by the settings and mixed in by the
 * weight. The last two cases cover reading the settings from JSON.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "AnimTestSupport.h"
#include "engine/anim/Rig.h"

using namespace eng;

namespace {

// The head turns 5° in the animated pose, so "untouched" and "turned" are told apart.
constexpr const char* kTiltedHead = R"({ "states": [ { "name": "Idle",
  "pose": { "parts": { "head": { "rot": 5 } } } } ] })";

// A painter with an animated head, a nose controller at the scene root and a rig between them.
struct RiggedCharacter : anim_test::Character {
  // The Character base is built before these members, so scene() and root are ready to use in
  // their initialisers.
  Node& nose = scene().CreateNode("nose");
  Rig& rig = root.AddComponent<Rig>();

  // A maxOffset of 0 switches the lean off, so tests about rotation see the turn alone.
  explicit RiggedCharacter(float maxAngle = 30, float maxOffset = 0) : Character(kTiltedHead) {
    rig.SetSettings({.maxAngle = maxAngle, .maxOffset = maxOffset, .restDirection = {1, 0}});
    rig.Bind(head, &nose);
  }
  void Aim(float x, float y) {
    nose.SetPosition({x, y, 0});
    Frames(1);
  }
};

float Degrees(float y, float x) {
  return std::atan2(y, x) * kRad2Deg;
}

TEST(Rig, FullWeightPointsAtTheTargetWithinTheClamp) {
  struct Row {
    float x, y;
    float rotation;
  };
  // Degrees(0.5, 1) is about 26.57 and fits in the limit of 30, while (1, 1) would need 45 and is
  // cut. Targets almost straight behind stop at the limit on their own side. At full weight the
  // aim replaces the animated 5° instead of adding to it.
  const Row rows[] = {
      {1, 0.5f, Degrees(0.5f, 1)},
      {1, -0.5f, -Degrees(0.5f, 1)},
      {2, 0, 0},
      {1, 1, 30},
      {1, -1, -30},
      {-1, 0.01f, 30},
      {-1, -0.01f, -30},
  };
  RiggedCharacter c;
  for (const Row& row : rows) {
    c.Aim(row.x, row.y);
    EXPECT_NEAR(c.HeadRot(), row.rotation, 1e-3f) << "target " << row.x << ", " << row.y;
    EXPECT_NEAR(c.rig.AimAngle(), row.rotation, 1e-3f);
  }
}

TEST(Rig, WeightBlendsBetweenTheAnimatedRotationAndTheAim) {
  RiggedCharacter c;
  const float aim = Degrees(0.5f, 1);
  struct Row {
    float weight;
    float rotation;
  };
  // A weight of 0.25 gives 5 + 0.25 * (26.57 - 5), about 10.4. Weights 7 and -1 act as 1 and 0,
  // and the second 0 shows that no turn is left over from the full aim before it.
  for (Row row : {Row{0, 5}, Row{0.25f, 5 + 0.25f * (aim - 5)}, Row{1, aim}, Row{0, 5}, Row{7, aim},
                  Row{-1, 5}}) {
    c.rig.SetWeight(row.weight);
    c.Aim(1, 0.5f);
    EXPECT_NEAR(c.HeadRot(), row.rotation, 1e-3f) << "weight " << row.weight;
  }
}

TEST(Rig, WeightZeroLeavesTheWholeAnimatedPoseUntouched) {
  RiggedCharacter c(30, 0.1f);
  c.rig.SetWeight(0);
  c.Aim(3, 2);
  EXPECT_FLOAT_EQ(c.HeadRot(), 5.0f);
  EXPECT_EQ(c.head.LocalPosition(), (Vector3{0, 0, 0}));
}

TEST(Rig, RunsAfterTheAnimatorWhateverTheCreationOrder) {
  testing_support::TestWorld w;
  Node& root = w.scene().CreateNode("painter");
  Node& head = root.CreateChild("head");
  Node& nose = w.scene().CreateNode("nose");
  nose.SetPosition({1, 0.5f, 0});
  // If the rig ran before the Animator, the pose would overwrite the turn and the head would end
  // at 5°.
  auto& rig = root.AddComponent<Rig>();  // created first on purpose
  rig.Bind(head, &nose);
  auto& anim = root.AddComponent<Animator>();
  ASSERT_TRUE(anim.SetGraph(anim_test::GraphFrom(kTiltedHead)));
  anim.BindPart("head", head);
  w.Frames(3);
  EXPECT_NEAR(head.LocalEulerAngles().z, Degrees(0.5f, 1), 1e-3f);
}

TEST(Rig, WithoutAnAnimatorTheTurnDoesNotAccumulate) {
  testing_support::TestWorld w;
  Node& head = w.scene().CreateNode("head");
  head.SetLocalEulerAngles({0, 0, 10});
  Node& nose = w.scene().CreateNode("nose");
  nose.SetPosition({0, 1, 0});
  auto& rig = head.AddComponent<Rig>();
  rig.SetSettings({.maxAngle = 45, .maxOffset = 0, .restDirection = {1, 0}});
  rig.Bind(head, &nose);
  // Nothing rewrites the rotation between frames here, so a rig that started from its own last
  // result would turn further each time.
  w.Frames(10);
  EXPECT_NEAR(head.LocalEulerAngles().z, 55.0f, 1e-3f) << "rest 10 + the clamped 45";
  rig.SetWeight(0.5f);
  w.Frames(10);
  // Half of the 45° turn on top of rest: 10 + 22.5.
  EXPECT_NEAR(head.LocalEulerAngles().z, 32.5f, 1e-3f);
  rig.SetEnabled(false);
  EXPECT_NEAR(head.LocalEulerAngles().z, 10.0f, 1e-3f)
      << "disabling puts the animated rotation back";
}

TEST(Rig, AimsInTheParentsSpace) {
  RiggedCharacter c(80);
  c.root.SetLocalEulerAngles({0, 0, 90});
  // World (-0.5, 1) is (1, 0.5) in the painter's turned frame.
  c.Aim(-0.5f, 1);
  EXPECT_NEAR(c.HeadRot(), Degrees(0.5f, 1), 1e-3f);
  c.root.SetLocalEulerAngles({0, 0, 0});
  c.root.SetLocalScale({-1, 1, 1});  // mirrored: world (-1, 1) is (1, 1) for the painter
  c.Aim(-1, 1);
  // Measured in world space this target would lie at 135° and be cut to 80.
  EXPECT_NEAR(c.HeadRot(), 45.0f, 1e-3f);
}

TEST(Rig, RestDirectionIsWhereTheHeadLooksUnturned) {
  RiggedCharacter c(80);
  c.rig.SetSettings({.maxAngle = 80, .maxOffset = 0, .restDirection = {0, -1}});  // looking down
  c.Aim(0, -3);
  EXPECT_NEAR(c.HeadRot(), 0.0f, 1e-3f);
  c.Aim(1, -1);
  // The angle counts from the rest direction: from straight down at -90° to (1, -1) at -45° is a
  // turn of +45.
  EXPECT_NEAR(c.HeadRot(), 45.0f, 1e-3f);
}

TEST(Rig, LeansTowardsTheTargetByAtMostMaxOffset) {
  struct Row {
    float weight;
    float targetX;
    float leanX;
  };
  RiggedCharacter c(30, 0.1f);
  // The lean is the distance to the target, capped at 0.1 and scaled by the weight. A target 0.04
  // away moves the head by 0.04, so it does not overshoot.
  for (Row row : {Row{1, 10, 0.1f}, Row{0.5f, 10, 0.05f}, Row{1, 0.04f, 0.04f}, Row{0, 10, 0}}) {
    c.rig.SetWeight(row.weight);
    c.Aim(row.targetX, 0);
    EXPECT_NEAR(c.HeadX(), row.leanX, 1e-5f)
        << "weight " << row.weight << ", target x " << row.targetX;
    EXPECT_NEAR(c.HeadY(), 0.0f, 1e-6f);
  }
}

TEST(Rig, NoTargetOrTargetOnThePartKeepsTheAnimatedPose) {
  RiggedCharacter c(30, 0.1f);
  // The target sits exactly on the head, which leaves no direction to aim in.
  c.Aim(0, 0);
  EXPECT_FLOAT_EQ(c.HeadRot(), 5.0f);
  c.Aim(1, 1);
  // The head must really be turned first, or the return to 5° after the target is destroyed would
  // prove nothing.
  ASSERT_NEAR(c.HeadRot(), 30.0f, 1e-3f);
  c.scene().Destroy(c.nose);
  c.Frames(2);
  EXPECT_FLOAT_EQ(c.HeadRot(), 5.0f);
  EXPECT_EQ(c.rig.Target(), nullptr);
  EXPECT_EQ(c.head.LocalPosition(), (Vector3{0, 0, 0}));
}

TEST(RigSettings, LoadsFromJson) {
  RigSettings s;
  std::string error;
  ASSERT_TRUE(RigSettings::FromJson(nlohmann::json::parse(R"({"maxAngle": 25, "maxOffset": 0.05,
    "restDirection": [0, -1]})"),
                                    s, error))
      << error;
  EXPECT_FLOAT_EQ(s.maxAngle, 25.0f);
  EXPECT_FLOAT_EQ(s.maxOffset, 0.05f);
  EXPECT_EQ(s.restDirection, (Vector2{0, -1}));
}

TEST(RigSettings, BadDocumentsNameTheField) {
  struct Row {
    const char* doc;
    const char* error;
  };
  const Row rows[] = {
      {R"(3)", "(document): must be an object"},
      {R"({"maxAngel": 3})", "maxAngel: unknown key"},
      {R"({"maxAngle": "wide"})", "maxAngle: must be a number, found a string"},
      {R"({"maxAngle": 200})", "maxAngle: must be a number from 0 to 180"},
      {R"({"maxOffset": -1})", "maxOffset: must be a number from 0 to 1000"},
      {R"({"restDirection": [1]})", "restDirection: must be an [x, y] pair of numbers"},
      {R"({"restDirection": [0, 0]})", "restDirection: must be a direction, not [0, 0]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.doc);
    RigSettings s;
    // A marker value put in before loading, so that any write by a failed load shows up.
    s.maxAngle = 12;
    std::string error;
    EXPECT_FALSE(RigSettings::FromJson(nlohmann::json::parse(row.doc), s, error));
    // rfind from position 0 tests for a prefix, so the message may carry more text after the
    // expected part.
    EXPECT_EQ(error.rfind(row.error, 0), 0u) << "error was: " << error;
    EXPECT_FLOAT_EQ(s.maxAngle, 12.0f) << "a failed load leaves the output alone";
  }
}

}  // namespace
