// The painter character: head follow, paint reactions and the end-of-level animation.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorGraph.h"
#include "engine/anim/Rig.h"
#include "engine/core/Node.h"
#include "game/gameplay/Human.h"
#include "support/TestApp.h"

namespace {

using eng::Vector3;
using game::Human;
using testing_support::kDt;

// Drives the painter character through its public calls and watches three results: the position of
// the nose node, the rig's weight and the states the animator enters. PainterRig wires these to
// Human with a small animation graph, records the entered states and runs one frame so that the
// rest pose is known before a test moves anything. The tests then step whole frames and compare
// with positions and delays worked out by hand.
constexpr Vector3 kRest{0.5f, 0.5f, 0};
constexpr int kTriggerFrames = 15;  // 0.25 s

// Idle, and one state per end trigger, entered from any state when its trigger is set.
eng::AnimatorGraph PainterGraph() {
  eng::AnimatorGraph g;
  g.parameters = {{"isGood", eng::ParameterType::Bool, 0}, {"isBad", eng::ParameterType::Bool, 0}};
  g.states.push_back({.name = "Idle"});
  for (const char* trigger : {"win_a", "win_b", "lose_a", "lose_b"}) {
    g.parameters.push_back({trigger, eng::ParameterType::Trigger, 0});
    g.states.push_back({.name = trigger});
    g.transitions.push_back(
        {.from = "*", .to = trigger, .conditions = {{trigger, eng::ConditionOp::TriggerSet, 0}}});
  }
  return g;
}

struct PainterRig {
  testing_support::TestWorld world;
  eng::Node* nose = nullptr;
  eng::Rig* rig = nullptr;
  eng::Animator* animator = nullptr;
  Human* human = nullptr;
  // States in the order they were entered. The end animation tests rely on the idle start not
  // appearing here.
  std::vector<std::string> entered;

  explicit PainterRig(std::vector<std::string> winTriggers = {"win_a", "win_b"},
                      std::vector<std::string> loseTriggers = {"lose_a", "lose_b"}) {
    eng::Scene& s = world.scene();
    s.BeginConstruction();
    eng::Node& root = s.CreateNode("Painter");
    eng::Node& head = root.CreateChild("Head");
    // Created on the scene and not under the head, so the head's own movement does not carry it
    // along.
    nose = &s.CreateNode("NoseController");
    nose->SetPosition(kRest);
    animator = &root.AddComponent<eng::Animator>();
    // A non-fatal check, because an ASSERT returns from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(animator->SetGraph(PainterGraph()));
    // The handler captures this, so the rig must not be copied or moved once built.
    animator->StateEntered().Add([this](const std::string& state) { entered.push_back(state); });
    rig = &root.AddComponent<eng::Rig>();
    rig->Bind(head, nose);
    human = &root.AddComponent<Human>();
    human->Setup(nose, rig, animator, std::move(winTriggers), std::move(loseTriggers));
    s.FinishConstruction(nullptr);
    world.Frames(1);  // the rest pose is taken before the first frame
  }
  void Frames(int n) { world.Frames(n); }
};

TEST(Human, PaintReactionKeepsGoodAndBadOpposite) {
  PainterRig r;
  // Alternating values make each flag change in both directions, so one that is set but never
  // cleared would be caught.
  for (bool good : {false, true, false, true}) {
    r.human->SetPaintReaction(good);
    EXPECT_EQ(r.animator->GetBool("isGood"), good);
    EXPECT_EQ(r.animator->GetBool("isBad"), !good);
  }
  // A misspelt parameter name would show up here as a logged error.
  EXPECT_FALSE(r.world.app.GetLog().Contains("unknown parameter", eng::LogLevel::Error));
}

TEST(Human, HeadClosesAShareOfTheDistanceSetByTheFrameTime) {
  struct Case {
    float frameTime;
    float share;
  };
  // clamp01(frame time × 8.5): a frame of 1/8.5 s or more snaps onto the brush.
  for (Case tc : {Case{1.0f / 60, 8.5f / 60}, Case{1.0f / 30, 8.5f / 30}, Case{0.2f, 1.0f}}) {
    SCOPED_TRACE(testing::Message() << "frame time " << tc.frameTime);
    PainterRig r;
    // This step sets the frame time that SetPosition works with. At 1/60 s the share is 8.5/60 =
    // 0.142, which takes x from 0.5 to about 0.642; at 0.2 s the product is 1.7 and is cut to 1.
    r.world.app.Step(tc.frameTime);
    const Vector3 brush{1.5f, -0.5f, 0};
    r.human->SetPosition(brush);
    Vector3 p = r.nose->Position();
    EXPECT_NEAR(p.x, kRest.x + (brush.x - kRest.x) * tc.share, 1e-5f);
    EXPECT_NEAR(p.y, kRest.y + (brush.y - kRest.y) * tc.share, 1e-5f);
  }
}

TEST(Human, FollowingStopsTheWayBack) {
  PainterRig r;
  EXPECT_EQ(r.human->InitPose(), kRest);
  const Vector3 brush{2, 2, 0};
  r.nose->SetPosition(brush);
  r.human->BackToInitPos();
  r.Frames(30);
  EXPECT_TRUE(Vector3::Approximately(r.nose->Position(), kRest)) << "back at rest after 0.5 s";

  r.nose->SetPosition(brush);
  r.human->BackToInitPos();
  // Stops the return early, so that following has a running tween to cancel.
  r.Frames(6);
  Vector3 halfway = r.nose->Position();
  ASSERT_LT(halfway.x, brush.x);
  ASSERT_GT(halfway.x, kRest.x);
  r.human->SetPosition(brush);
  Vector3 followed = r.nose->Position();
  EXPECT_NEAR(followed.x, halfway.x + (brush.x - halfway.x) * 8.5f / 60, 1e-5f)
      << "towards the brush";
  r.Frames(30);
  // Exact equality, since a return tween still alive would have moved the node in these 30 frames.
  EXPECT_EQ(r.nose->Position(), followed) << "the return tween no longer runs";
}

TEST(Human, WinAnimFiresOneWinTriggerAQuarterSecondLater) {
  std::set<std::string> chosen;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    PainterRig r;
    // Seeded after the rig is built, so nothing drawn during construction shifts the pick. Fixed
    // seeds make every run choose the same triggers.
    r.world.app.GetRandom().Seed(seed);
    ASSERT_EQ(r.rig->Weight(), 1.0f);
    r.human->SetWinAnim();
    EXPECT_EQ(r.rig->Weight(), 0.0f) << "at once";
    r.Frames(kTriggerFrames - 1);
    EXPECT_TRUE(r.entered.empty()) << "not before 0.25 s";
    r.Frames(1);
    ASSERT_EQ(r.entered.size(), 1u);
    EXPECT_TRUE(r.entered[0] == "win_a" || r.entered[0] == "win_b") << r.entered[0];
    chosen.insert(r.entered[0]);
    // A full second more, to catch a trigger that fires again.
    r.Frames(60);
    EXPECT_EQ(r.entered.size(), 1u) << "exactly one trigger";
    EXPECT_EQ(r.rig->Weight(), 0.0f) << "nothing sets the weight back";
  }
  // With an even pick, twelve seeds would all agree only once in 2048 tries.
  EXPECT_EQ(chosen.size(), 2u) << "both win triggers get picked";
}

TEST(Human, ASecondEndAnimReplacesThePendingOne) {
  PainterRig r;
  r.human->SetWinAnim();
  r.Frames(5);
  r.human->SetLoseAnim();
  // 5 + 14 = 19 frames after the win call, whose trigger was due at 15, and one frame before the
  // lose trigger is due at 5 + 15 = 20.
  r.Frames(kTriggerFrames - 1);  // past the first call's 0.25 s
  EXPECT_TRUE(r.entered.empty()) << "the win trigger was cancelled";
  r.Frames(1);
  ASSERT_EQ(r.entered.size(), 1u);
  EXPECT_TRUE(r.entered[0] == "lose_a" || r.entered[0] == "lose_b") << r.entered[0];
  r.Frames(30);
  EXPECT_EQ(r.entered.size(), 1u);
}

TEST(Human, EmptyTriggerListIsLoggedWhenTheTriggerIsDue) {
  PainterRig r({}, {"lose_a"});
  r.human->SetWinAnim();
  // Nothing is logged yet, because the random pick is made when the delay ends and not when the
  // call is made.
  EXPECT_FALSE(r.world.app.GetLog().Contains("empty list", eng::LogLevel::Error));
  r.Frames(kTriggerFrames);
  EXPECT_TRUE(r.world.app.GetLog().Contains("Can not select a random item from an empty list",
                                            eng::LogLevel::Error));
  EXPECT_TRUE(r.entered.empty());
  r.human->SetLoseAnim();  // the character still works
  r.Frames(kTriggerFrames);
  EXPECT_EQ(r.entered, (std::vector<std::string>{"lose_a"}));
}

}  // namespace
