/*
 * Checks easing curves as plain functions, then runs tweens frame by frame through a real App.
 * Each tween test creates a tween, steps the app at a fixed 1/60 s and compares the value with one
 * worked out from the frame number. A shared fixture holds the app, two nodes, one float and
 * counters for setter calls and completions. Tests that go through several cases reset these or
 * kill leftover tweens between rounds, since a tween still running would write into the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/Ease.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/TweenManager.h"

namespace {

using eng::Color;
using eng::Ease;
using eng::LoopType;
using eng::TweenHandle;
using eng::Vector3;

// At this step 0.5 s is 30 frames and 0.1 s is 6, the conversions used throughout the tests.
constexpr float kDt = 1.0f / 60;
// Allows for rounding along the way. End values are mostly compared with plain equality instead,
// because a finished tween must land on its target exactly.
constexpr float kTol = 1e-4f;

// Relies on the eases being numbered from 0 without gaps, up to kEaseCount.
Ease EaseAt(int i) {
  return static_cast<Ease>(i);
}

// ---------------------------------------------------------------------------------------------
// Ease curves

TEST(TweenEase, EveryCurveStartsAtZeroEndsAtOneAndIsContinuousThere) {
  for (int i = 0; i < eng::kEaseCount; ++i) {
    SCOPED_TRACE(std::string(eng::EaseName(EaseAt(i))));
    EXPECT_EQ(eng::Evaluate(EaseAt(i), 0), 0.0f);
    EXPECT_EQ(eng::Evaluate(EaseAt(i), 1), 1.0f);
    // Pinning the ends must not hide a curve that is off near them.
    EXPECT_NEAR(eng::Evaluate(EaseAt(i), 1e-6f), 0, 0.01f);
    // The tolerance must be this wide for steep but correct curves: InCirc at 1 - 1e-6 is still
    // about 0.0014 short of 1.
    EXPECT_NEAR(eng::Evaluate(EaseAt(i), 1 - 1e-6f), 1, 0.01f);
  }
}

TEST(TweenEase, KnownMidValues) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // The values follow from the formulas: OutExpo at 0.5 is 1 - 2^-5 = 0.96875, and OutBounce first
  // touches 1 at 1/2.75, because 7.5625 × (1/2.75)² = 1.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},         {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InQuad, 0.5f, 0.25f},        {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},     {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InSine, 0.5f, 0.2928932f},   {Ease::OutSine, 0.5f, 0.7071068f},
      {Ease::OutExpo, 0.5f, 0.96875f},    {Ease::InCirc, 0.5f, 0.1339746f},
      {Ease::InBack, 0.5f, -0.0876975f},  {Ease::OutBounce, 1 / 2.75f, 1.0f},
      {Ease::OutBounce, 0.5f, 0.765625f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(eng::EaseName(c.ease)) + " at " + std::to_string(c.t));
    EXPECT_NEAR(eng::Evaluate(c.ease, c.t), c.expected, 1e-5f);
  }
}

TEST(TweenEase, InOutCurvesPassTheMiddleAndOutMirrorsIn) {
  // Families are laid out In, Out, InOut after Linear.
  for (int in = 1; in + 2 < eng::kEaseCount; in += 3) {
    Ease inEase = EaseAt(in), outEase = EaseAt(in + 1), inOut = EaseAt(in + 2);
    SCOPED_TRACE(std::string(eng::EaseName(inEase)));
    EXPECT_NEAR(eng::Evaluate(inOut, 0.5f), 0.5f, 1e-5f);
    for (float t : {0.1f, 0.3f, 0.6f, 0.85f}) {
      // Out is In turned half a circle about the middle: InQuad(0.7) is 0.49, so OutQuad(0.3) must
      // be 0.51. The next check asks the same symmetry of InOut against itself.
      EXPECT_NEAR(eng::Evaluate(outEase, t), 1 - eng::Evaluate(inEase, 1 - t), 1e-5f) << t;
      EXPECT_NEAR(eng::Evaluate(inOut, t), 1 - eng::Evaluate(inOut, 1 - t), 1e-5f) << t;
    }
  }
}

TEST(TweenEase, BackAndElasticOvershoot) {
  auto extremes = [](Ease e) {
    // Starting from 0 and 1 means a curve that never leaves that range returns exactly {0, 1},
    // which allows the plain equality at the end of this test.
    float lo = 0, hi = 1;
    for (int i = 1; i < 1000; ++i) {
      float v = eng::Evaluate(e, i / 1000.0f);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    return std::pair{lo, hi};
  };
  EXPECT_GT(extremes(Ease::OutBack).second, 1.05f);
  EXPECT_LT(extremes(Ease::InBack).first, -0.05f);
  EXPECT_GT(extremes(Ease::OutElastic).second, 1.05f);
  EXPECT_LT(extremes(Ease::InOutBack).first, -0.05f);
  EXPECT_GT(extremes(Ease::InOutBack).second, 1.05f);
  // The polynomial curves stay inside 0..1.
  EXPECT_EQ(extremes(Ease::InOutQuint), (std::pair{0.0f, 1.0f}));
}

TEST(TweenEase, NamesRoundTripAndUnknownNamesAreRejected) {
  for (int i = 0; i < eng::kEaseCount; ++i) {
    Ease e = Ease::Linear;
    ASSERT_TRUE(eng::EaseFromName(eng::EaseName(EaseAt(i)), e)) << i;
    EXPECT_EQ(e, EaseAt(i));
  }
  Ease e = Ease::OutQuad;
  ASSERT_TRUE(eng::EaseFromName("InOutBounce", e));
  EXPECT_EQ(e, Ease::InOutBounce);
  // The rows show that a name must match in full and in case, trailing space included. A failed
  // lookup leaves the output as it was.
  for (const char* bad : {"", "outquad", "OutQuad ", "Quad"}) {
    e = Ease::InSine;
    EXPECT_FALSE(eng::EaseFromName(bad, e)) << bad;
    EXPECT_EQ(e, Ease::InSine);
  }
}

// ---------------------------------------------------------------------------------------------
// Tweens

class TweenTest : public ::testing::Test {
 public:  // the case tables below reach into the fixture
  // Tweens need a running app and live nodes, so an empty scene is launched first. The scene owns
  // both nodes; the fixture only borrows the pointers.
  TweenTest() {
    app.GetLog().SetEcho(false);
    app.RegisterScene("T", [](eng::Scene&) {});
    app.Launch("T");
    scene = app.ActiveScene();
    node = &scene->CreateNode("n");
    other = &scene->CreateNode("other");
  }

  // One app step advances the tweens once, by dt times the time scale.
  void Frame(float dt = kDt) { app.Step(dt); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  eng::TweenManager& Tweens() { return app.Tweens(); }

  // A float owned by `node`, tweened through a setter that counts its calls.
  TweenHandle TweenValue(float end, float duration) {
    // Linear makes the value equal the elapsed fraction of the way, so expectations can be read
    // off the frame number. A later SetEase on the returned handle replaces it.
    return Tweens()
        .ToFloat(
            *node, [this] { return value; },
            [this](float v) {
              value = v;
              ++sets;
            },
            end, duration)
        .SetEase(Ease::Linear);
  }

  std::function<void()> CountCompleted() {
    return [this] { ++completed; };
  }
  // For tweens that must never complete: killed ones, infinite loops, destroyed targets.
  std::function<void()> CountUnexpected() {
    return [this] { ++unexpectedCompletions; };
  }

  eng::App app;
  eng::Scene* scene = nullptr;
  eng::Node* node = nullptr;
  eng::Node* other = nullptr;
  float value = 0;
  // Tells a tween that is silent from one that keeps writing the same number, which value alone
  // cannot show.
  int sets = 0;
  int completed = 0;
  int unexpectedCompletions = 0;
};

TEST_F(TweenTest, MoveReachesItsEndExactlyOnTheFrameItsDurationEnds) {
  node->SetPosition({0, 6, 0});
  TweenHandle h =
      eng::DoMove(*node, {3, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete(CountCompleted());
  EXPECT_EQ(node->Position(), Vector3(0, 6, 0)) << "creating a tween changes nothing yet";
  EXPECT_EQ(Tweens().ActiveCount(), 1u);
  for (int f = 1; f < 30; ++f) {
    Frame();
    // After f of 30 frames the move is f/30 done: at frame 10, x is 1 and y is 4.
    ASSERT_NEAR(node->Position().x, 3.0f * f / 30, kTol) << f;
    ASSERT_NEAR(node->Position().y, 6 - 6.0f * f / 30, kTol) << f;
    ASSERT_TRUE(h.IsActive()) << f;
    ASSERT_EQ(completed, 0) << f;
  }
  Frame();
  EXPECT_EQ(node->Position(), Vector3(3, 0, 0));
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(Tweens().ActiveCount(), 0u);
  // Further frames would expose a finished tween that still writes or reports its completion
  // again.
  Frames(5);
  EXPECT_EQ(node->Position(), Vector3(3, 0, 0));
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndShortcutsTouchOnlyTheirProperty) {
  node->SetPosition({1, 0, 2});
  node->SetLocalScale({1, 1, 1});
  // Neither tween sets an ease, so both show the default. DoMoveY must leave x and z alone.
  eng::DoMoveY(*node, 4, 0.5f);
  eng::DoScale(*node, 3.0f, 0.5f);
  Frames(15);
  EXPECT_NEAR(node->Position().y, 3, kTol);  // OutQuad(0.5) = 0.75
  EXPECT_NEAR(node->Position().x, 1, kTol);
  EXPECT_NEAR(node->Position().z, 2, kTol);
  // 1 + 2 × 0.75 = 2.5, the eased value halfway through the time.
  EXPECT_NEAR(node->LocalScale().z, 2.5f, kTol);
  Frames(15);
  EXPECT_EQ(node->LocalScale(), Vector3(3, 3, 3));
}

TEST_F(TweenTest, PunchWithoutAnEaseUsesOutQuadToo) {
  // One swing over 0.5 s: halfway through, OutQuad has reached 0.75 of the shake, a quarter-turn
  // past the middle with a quarter of the amplitude left (Linear would be back at the start).
  node->SetLocalScale({2, 2, 2});
  eng::DoPunchScale(*node, {1, 0, 0}, 0.5f, 1, 1);
  Frames(15);
  // 2 + 1 × 0.25 × sin(270°) = 1.75.
  EXPECT_NEAR(node->LocalScale().x, 1.75f, kTol);
  Frames(15);
  EXPECT_EQ(node->LocalScale(), Vector3(2, 2, 2));
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
  node->SetPosition({0, 0, 0});
  // The delay takes 15 frames and the move 30, so the node must not be written before frame 15,
  // and the move ends on frame 45.
  eng::DoMove(*node, {10, 0, 0}, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f);
  Frames(5);
  node->SetPosition({4, 0, 0});  // moved by someone else during the delay
  for (int f = 6; f <= 15; ++f) {
    Frame();
    // Had the start been read at creation, the tween would begin from 0 and pull the node back
    // from 4.
    ASSERT_NEAR(node->Position().x, 4, kTol) << f;
  }
  Frames(15);
  EXPECT_NEAR(node->Position().x, 7, kTol);  // halfway from 4 to 10
  Frames(15);
  EXPECT_EQ(node->Position().x, 10);
  EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, DelayLongerThanDurationChangesNothingUntilItHasPassed) {
  value = 2;
  TweenValue(8, 0.1f).SetDelay(0.5f).OnComplete(CountCompleted());
  for (int f = 1; f < 30; ++f) {
    Frame();
    // Checking the number of calls as well rules out a tween that rewrites its start value while
    // it waits.
    ASSERT_EQ(sets, 0) << f;
    ASSERT_EQ(value, 2) << f;
  }
  Frame();  // the delay ends exactly now: the tween starts at its start value
  EXPECT_NEAR(value, 2, kTol);
  Frames(3);
  // The 0.1 s duration is 6 frames, so three frames after the delay the value is halfway from 2 to
  // 8.
  EXPECT_NEAR(value, 5, kTol);
  EXPECT_EQ(completed, 0);
  Frames(3);
  EXPECT_EQ(value, 8);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, ZeroDurationCompletesOnItsFirstStepAfterTheDelay) {
  struct Case {
    float delay;
    int completionFrame;
  };
  // A delay of 0.1 s is over on frame 6, and a tween of no length finishes on that same frame.
  for (Case c : {Case{0, 1}, Case{0.1f, 6}}) {
    SCOPED_TRACE(c.delay);
    value = 0;
    sets = 0;
    completed = 0;
    TweenValue(5, 0).SetDelay(c.delay).OnComplete(CountCompleted());
    for (int f = 1; f < c.completionFrame; ++f) Frame();
    EXPECT_EQ(value, 0);
    EXPECT_EQ(completed, 0);
    Frame();
    EXPECT_EQ(value, 5);
    // The start value is not written first; the one setter call delivers the end value.
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
  }
}

TEST_F(TweenTest, ZeroAndTinyDurationsCompleteEveryFiniteLoopCountInOneStep) {
  // However many loops a tween of (almost) no length has, all of them are over on its first step:
  // the final value is set, the callback runs once and the tween is no longer active.
  for (float duration : {0.0f, 1e-7f, 1e-6f}) {
    for (int loops : {1, 2, 3, 4, 7}) {
      for (LoopType type : {LoopType::Restart, LoopType::Yoyo}) {
        SCOPED_TRACE(std::to_string(duration) + " s, " + std::to_string(loops) +
                     (type == LoopType::Yoyo ? " yoyo" : " restart"));
        value = 0;
        completed = 0;
        TweenHandle h = TweenValue(5, duration).SetLoops(loops, type).OnComplete(CountCompleted());
        Frame();
        // Each yoyo loop reverses direction, so an even number of loops ends where it began: four
        // loops visit 5, 0, 5, 0.
        bool backAtStart = type == LoopType::Yoyo && loops % 2 == 0;
        EXPECT_EQ(value, backAtStart ? 0 : 5);
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(h.IsActive());
        EXPECT_EQ(Tweens().ActiveCount(), 0u);
        Frames(3);
        EXPECT_EQ(completed, 1);
      }
    }
  }
}

TEST_F(TweenTest, EndlessLoopsOfNoLengthTakeOneLoopPerStep) {
  for (float duration : {0.0f, 1e-7f, 1e-6f}) {
    for (LoopType type : {LoopType::Restart, LoopType::Yoyo}) {
      SCOPED_TRACE(std::to_string(duration) + (type == LoopType::Yoyo ? " s yoyo" : " s restart"));
      value = 0;
      TweenHandle h = TweenValue(5, duration).SetLoops(-1, type).OnComplete(CountUnexpected());
      for (int f = 1; f <= 4; ++f) {
        Frame();
        // A step has to stop after one loop here, since using up all of endless loops would never
        // return. Yoyo therefore alternates 5, 0, 5, 0 from frame to frame.
        ASSERT_EQ(value, type == LoopType::Yoyo && f % 2 == 0 ? 0 : 5) << f;
      }
      EXPECT_TRUE(h.IsActive());
      // An endless tween left alive would keep writing to value during the next round.
      h.Kill();
    }
  }
  EXPECT_EQ(unexpectedCompletions, 0);
}

TEST_F(TweenTest, LoopsRestartAndYoyoAtKnownFrames) {
  struct Case {
    LoopType type;
    int loops;
    std::vector<float> everyQuarterSecond;  // value after frames 15, 30, 45, ...
    int completionFrame;
  };
  // The rows differ most at frame 30. A restarting loop already shows the start of the next one,
  // 0, while a yoyo shows its turning point, 1.
  const Case cases[] = {
      {LoopType::Restart, 1, {0.5f, 1, 1, 1, 1, 1}, 30},
      {LoopType::Restart, 2, {0.5f, 0, 0.5f, 1, 1, 1}, 60},
      {LoopType::Yoyo, 2, {0.5f, 1, 0.5f, 0, 0, 0}, 60},
      {LoopType::Yoyo, 3, {0.5f, 1, 0.5f, 0, 0.5f, 1}, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.loops) + (c.type == LoopType::Yoyo ? " yoyo" : " restart"));
    value = 0;
    completed = 0;
    TweenValue(1, 0.5f).SetLoops(c.loops, c.type).OnComplete(CountCompleted());
    for (int f = 1; f <= 90; ++f) {
      Frame();
      if (f % 15 == 0) {
        ASSERT_NEAR(value, c.everyQuarterSecond[f / 15 - 1], kTol) << f;
      }
      ASSERT_EQ(completed, f >= c.completionFrame ? 1 : 0) << f;
    }
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
  }
}

TEST_F(TweenTest, TimePastTheEndOfALoopCarriesIntoTheNext) {
  TweenValue(1, 0.25f).SetLoops(3).OnComplete(CountCompleted());
  // Each step adds 0.4 of a loop. The third reaches 0.3 s, which is 0.05 s into the second loop
  // and gives 0.2; the eighth passes the end at 0.75 s and stays at 1.
  const float expected[] = {0.4f, 0.8f, 0.2f, 0.6f, 0.0f, 0.4f, 0.8f, 1.0f};
  for (float e : expected) {
    Frame(0.1f);
    ASSERT_NEAR(value, e, kTol);
  }
  EXPECT_EQ(completed, 1);

  // Frame times are float sums: 3 x 0.1 s must still end a 0.3 s tween.
  value = 0;
  completed = 0;
  TweenValue(1, 0.3f).OnComplete(CountCompleted());
  for (int f = 1; f <= 3; ++f) Frame(0.1f);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(completed, 1);

  // One long frame may cover every loop.
  value = 0;
  TweenValue(1, 0.25f).SetLoops(2, LoopType::Yoyo).OnComplete(CountCompleted());
  Frame(0.6f);
  EXPECT_EQ(value, 0);
  // The counter was not reset after the previous tween, so 2 means one completion more, even
  // though both loops passed in a single frame.
  EXPECT_EQ(completed, 2);
}

TEST_F(TweenTest, InfiniteLoopsNeverComplete) {
  TweenHandle h = TweenValue(1, 0.1f).SetLoops(-1, LoopType::Yoyo).OnComplete(CountUnexpected());
  // 600 frames are 10 s, or 100 loops of 0.1 s.
  for (int f = 1; f <= 600; ++f) {
    Frame();
    ASSERT_GE(value, -kTol);
    ASSERT_LE(value, 1 + kTol);
  }
  EXPECT_NEAR(value, 0, kTol);  // 100 loops: back at the start
  EXPECT_TRUE(h.IsActive());
  Frames(3);
  EXPECT_NEAR(value, 0.5f, kTol);
  h.Kill();
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(unexpectedCompletions, 0);
}

TEST_F(TweenTest, KillStopsWithoutCompletingAndLeavesTheValue) {
  // Only the address serves as the key; the number stored here is never read.
  int key = 0;
  struct Case {
    const char* name;
    std::function<void(TweenTest&, TweenHandle)> kill;
    bool otherSurvives;
  };
  const Case cases[] = {
      {"handle", [](TweenTest&, TweenHandle h) { h.Kill(); }, true},
      {"target", [](TweenTest& t, TweenHandle) { t.Tweens().Kill(*t.node); }, true},
      {"target address", [](TweenTest& t, TweenHandle) { t.Tweens().Kill(t.node); }, true},
      {"key", [&key](TweenTest& t, TweenHandle) { t.Tweens().Kill(&key); }, true},
      {"all", [](TweenTest& t, TweenHandle) { t.Tweens().KillAll(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    value = 0;
    sets = 0;
    other->SetLocalScale({1, 1, 1});
    TweenHandle h = TweenValue(1, 0.5f).SetKey(&key).OnComplete(CountUnexpected());
    TweenHandle survivor = eng::DoScale(*other, 2.0f, 0.5f);
    Frames(15);
    // The tween on the other node exists as well, so 1 shows that the count goes by target.
    EXPECT_EQ(Tweens().CountFor(*node), 1u);
    c.kill(*this, h);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(Tweens().CountFor(*node), 0u);
    EXPECT_EQ(survivor.IsActive(), c.otherSurvives);
    int setsAtKill = sets;
    // Half of the survivor's 0.5 s has passed, so 30 frames are more than enough for it to finish,
    // while the killed value must stay at 0.5.
    Frames(30);
    EXPECT_NEAR(value, 0.5f, kTol);
    EXPECT_EQ(sets, setsAtKill);
    EXPECT_EQ(unexpectedCompletions, 0);
    EXPECT_EQ(other->LocalScale().x, c.otherSurvives ? 2.0f : other->LocalScale().x);
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
  }
}

TEST_F(TweenTest, DestroyedTargetEndsSilently) {
  eng::Node& doomed = scene->CreateNode("doomed");
  TweenHandle move = eng::DoMove(doomed, {5, 5, 0}, 0.5f).OnComplete(CountUnexpected());
  // With a delay of 1 s this tween is still waiting when its node goes, so the test covers a
  // waiting and a running tween together.
  TweenHandle spin =
      eng::DoLocalRotate(doomed, {0, 0, 90}, 0.5f).SetDelay(1).OnComplete(CountUnexpected());
  // A tween on a living node must carry on. Its 12 frames end after the other node is destroyed.
  eng::DoScale(*node, 2.0f, 0.2f).OnComplete(CountCompleted());
  Frames(10);
  scene->Destroy(doomed);
  Frame();  // the node is torn down at the end of this frame
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(spin.IsActive());
  Frames(40);  // a setter reaching the freed node would trip the sanitizers
  EXPECT_EQ(unexpectedCompletions, 0);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, CompletionCallbackMayKillItselfOrItsTarget) {
  struct Case {
    const char* name;
    bool killTarget;  // otherwise the ended tween's own handle
  };
  for (Case c : {Case{"itself", false}, Case{"its target", true}}) {
    SCOPED_TRACE(c.name);
    Tweens().KillAll();
    completed = 0;
    // Declared before the tween is made so that the callback can refer to the handle, which is
    // assigned only after the lambda exists.
    TweenHandle first;
    first = TweenValue(1, 0.1f).OnComplete([&, c] {
      ++completed;
      if (c.killTarget) {
        Tweens().Kill(*node);
      } else {
        first.Kill();
      }
    });
    // Shares its target with the ending tween, so Kill(*node) removes another running tween in the
    // middle of a step.
    TweenHandle slow = eng::DoMoveY(*node, 10, 5).OnComplete(CountUnexpected());
    TweenHandle elsewhere = eng::DoScale(*other, 2.0f, 5);
    Frames(6);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(slow.IsActive(), !c.killTarget);
    EXPECT_TRUE(elsewhere.IsActive());
    Frames(10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(unexpectedCompletions, 0);
  }
}

TEST_F(TweenTest, TweensEndingInTheSameStepMayKillEachOther) {
  // Whichever completes first kills the other before it is stepped: only one callback runs and
  // the other tween keeps its last value.
  for (bool killAll : {false, true}) {
    SCOPED_TRACE(killAll ? "KillAll" : "Kill the other");
    Tweens().KillAll();
    completed = 0;
    value = 0;
    other->SetLocalScale({1, 1, 1});
    TweenHandle a, b, bystander;
    // Takes the victim by reference because b has no tween yet when the callback for a is built.
    // The handle is looked at only when the callback runs.
    auto killer = [&](TweenHandle& victim) {
      return [&] {
        ++completed;
        if (killAll) {
          Tweens().KillAll();
        } else {
          victim.Kill();
        }
      };
    };
    a = TweenValue(1, 0.1f).OnComplete(killer(b));
    b = eng::DoScale(*other, 2.0f, 0.1f).SetEase(Ease::Linear).OnComplete(killer(a));
    bystander = eng::DoMoveY(*node, 10, 5);
    Frames(6);
    EXPECT_EQ(completed, 1);
    bool aFinished = value == 1;
    bool bFinished = other->LocalScale().x == 2;
    // The stepping order is left open, but exactly one of the two may reach its end.
    EXPECT_NE(aFinished, bFinished);
    // The loser stops at 5 of its 6 frames. The scale started at 1, so 1 is taken off to get the
    // same 0 to 1 progress as value.
    float killedAt = aFinished ? other->LocalScale().x - 1 : value;
    EXPECT_NEAR(killedAt, 5.0f / 6, kTol);
    EXPECT_EQ(bystander.IsActive(), !killAll);
    Frames(10);
    EXPECT_EQ(completed, 1);
  }
}

TEST_F(TweenTest, TweenStartedFromACallbackStartsNextStep) {
  node->SetPosition({0, 0, 0});
  TweenHandle first;
  TweenHandle second;
  first = TweenValue(1, 0.1f).OnComplete([&] {
    ++completed;
    // By the time the callback runs, the ended tween is no longer active or counted, so the
    // callback can start a new one as if from idle.
    EXPECT_FALSE(first.IsActive());
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
    second = eng::DoMoveY(*node, 6, 0.1f).SetEase(Ease::Linear).OnComplete(CountCompleted());
  });
  Frames(6);
  EXPECT_EQ(completed, 1);
  ASSERT_TRUE(second.IsActive());
  EXPECT_EQ(node->Position().y, 0) << "not advanced by the frame that created it";
  for (int f = 1; f < 6; ++f) {
    Frame();
    // Six units over six frames is one unit a frame, counted from the frame after the one that
    // created the tween.
    ASSERT_NEAR(node->Position().y, f, kTol) << f;
  }
  Frame();
  EXPECT_EQ(node->Position().y, 6);
  EXPECT_EQ(completed, 2);
}

TEST_F(TweenTest, SetterMayKillItsOwnTween) {
  TweenHandle h;
  auto calls = std::make_shared<int>(0);  // a capture too big for std::function's inline buffer
  h = Tweens()
          .ToFloat(
              *node, [this] { return value; },
              [this, &h, calls](float v) {
                // Linear progress reaches 0.5 on frame 15 of 30, so the setter is called 15 times
                // and no more.
                if (v >= 0.5f) h.Kill();
                value = v;  // still running after the kill: its captures must survive it
                ++*calls;
              },
              1, 0.5f)
          .SetEase(Ease::Linear)
          .OnComplete(CountUnexpected());
  Frames(30);
  EXPECT_NEAR(value, 0.5f, kTol);
  EXPECT_EQ(*calls, 15);
  EXPECT_EQ(unexpectedCompletions, 0);
  EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, OldHandleDoesNotReachATweenReusingItsSlot) {
  TweenHandle old = TweenValue(1, 0.1f);
  Frames(6);
  ASSERT_FALSE(old.IsActive());
  TweenHandle fresh = TweenValue(0, 0.1f).OnComplete(CountCompleted());
  old.Kill();
  // If the old handle reached the new tween, it would loop for ever with the wrong callback, and
  // both counters below would show it.
  old.SetLoops(-1).OnComplete(CountUnexpected());
  EXPECT_TRUE(fresh.IsActive());
  Frames(6);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(unexpectedCompletions, 0);
  EXPECT_FALSE(TweenHandle{}.IsActive());
}

TEST_F(TweenTest, PunchReturnsExactlyToTheStartScale) {
  struct Case {
    // At 1 the scale swings to both sides of its start; at 0 the swings stay at or above it.
    float elasticity;
    bool swingsBelowStart;
  };
  for (Case c : {Case{1, true}, Case{0, false}}) {
    SCOPED_TRACE(c.elasticity);
    node->SetLocalScale({2, 2, 2});
    eng::DoPunchScale(*node, {1, 1, 0}, 0.5f, 5, c.elasticity).OnComplete(CountCompleted());
    float lo = 2, hi = 2;
    for (int f = 1; f < 30; ++f) {
      Frame();
      lo = std::min(lo, node->LocalScale().x);
      hi = std::max(hi, node->LocalScale().x);
      // The punch has no z part, so that axis must not move at all.
      ASSERT_EQ(node->LocalScale().z, 2) << f;
    }
    EXPECT_GT(hi, 2.5f);
    if (c.swingsBelowStart) {
      EXPECT_LT(lo, 1.5f);
    } else {
      EXPECT_GE(lo, 2 - kTol);
    }
    Frame();
    EXPECT_EQ(node->LocalScale(), Vector3(2, 2, 2));
  }
  // One completion from each of the two cases; the counter is not reset between them.
  EXPECT_EQ(completed, 2);
}

TEST_F(TweenTest, PathRunsFromTheStartThroughEveryWaypointAtConstantSpeed) {
  node->SetPosition({0, 0, 0});
  // Segments of length 1, 2 and 2 walked in 1 s: a waypoint every 12, 36 and 60 frames.
  eng::DoPath(*node, {{1, 0, 0}, {1, 2, 0}, {3, 2, 0}}, 1).SetEase(Ease::Linear);
  struct Stop {
    int frame;
    Vector3 at;
  };
  // Frames 24 and 48 fall in the middle of the two longer segments, which checks straight travel
  // between waypoints as well as the corners.
  const Stop stops[] = {{12, {1, 0, 0}}, {24, {1, 1, 0}}, {36, {1, 2, 0}}, {48, {2, 2, 0}}};
  size_t next = 0;
  Vector3 last = node->Position();
  for (int f = 1; f <= 60; ++f) {
    Frame();
    Vector3 p = node->Position();
    // The path is 5 units long and takes 60 frames, so each frame moves 1/12 unit. This holds at
    // the corners too, because both are reached exactly on a frame.
    ASSERT_NEAR((p - last).Magnitude(), 5.0f / 60, kTol) << f;
    last = p;
    if (next < std::size(stops) && stops[next].frame == f) {
      ASSERT_NEAR(p.x, stops[next].at.x, kTol) << f;
      ASSERT_NEAR(p.y, stops[next].at.y, kTol) << f;
      ++next;
    }
  }
  EXPECT_EQ(node->Position(), Vector3(3, 2, 0));
  EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, LocalRotateTakesTheShortestWayRound) {
  struct Case {
    float from, to;
    float lo, hi;  // range every frame must stay in (start-relative, unwrapped)
    float halfway;
  };
  // From 350 to 10 the short way is up by 20 degrees, so the angle runs on to 370 with 360
  // halfway, instead of falling through 180.
  const Case cases[] = {
      {350, 10, 350, 370, 360},
      {10, 350, -10, 10, 0},
      {0, 270, -90, 0, -45},
      {-170, 170, -190, -170, -180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    node->SetLocalEulerAngles({0, 0, c.from});
    eng::DoLocalRotate(*node, {0, 0, c.to}, 0.2f).SetEase(Ease::Linear);
    for (int f = 1; f < 12; ++f) {
      Frame();
      float z = node->LocalEulerAngles().z;
      ASSERT_GE(z, c.lo - kTol) << f;
      ASSERT_LE(z, c.hi + kTol) << f;
      if (f == 6) {
        ASSERT_NEAR(z, c.halfway, kTol);
      }
    }
    Frame();
    // The last frame stores the angle that was asked for, so the first case ends at 10 and not at
    // the equivalent 370.
    EXPECT_EQ(node->LocalEulerAngles().z, c.to);
  }
}

TEST_F(TweenTest, GenericToInterpolatesColoursAndAlphaKeepsTheOtherChannels) {
  Color tint{1, 0, 0, 1};
  eng::Node& sprite = *node;
  // The getter and setter refer to the local tint, so it has to outlive the tween.
  Tweens()
      .To(
          sprite, [&] { return tint; }, [&](Color c) { tint = c; }, Color{0, 1, 0.5f, 0}, 0.5f)
      .SetEase(Ease::Linear);
  Frames(15);
  EXPECT_NEAR(tint.r, 0.5f, kTol);
  EXPECT_NEAR(tint.g, 0.5f, kTol);
  EXPECT_NEAR(tint.b, 0.25f, kTol);
  EXPECT_NEAR(tint.a, 0.5f, kTol);
  Frames(15);
  EXPECT_EQ(tint, (Color{0, 1, 0.5f, 0}));

  tint = {1, 0, 0, 1};
  Tweens()
      .ToAlpha(
          sprite, [&] { return tint; }, [&](Color c) { tint = c; }, 0, 0.5f)
      .SetEase(Ease::Linear);
  Frames(15);
  tint.r = 0.25f;  // someone else recolours the sprite mid-fade
  Frame();
  // The outside change to red survives the next step, so the fade must work from the current
  // colour and replace only its alpha.
  EXPECT_EQ(tint.r, 0.25f);
  // 16 of 30 frames have passed, so alpha has fallen to 14/30, about 0.467.
  EXPECT_NEAR(tint.a, 1 - 16.0f / 30, kTol);
  Frames(14);
  EXPECT_EQ(tint, (Color{0.25f, 0, 0, 0}));
}

TEST_F(TweenTest, OvershootingEaseExtrapolatesAndStillLandsOnTheEnd) {
  // OutBack replaces the Linear set by TweenValue. Progress above 1 has to be passed on to the
  // value unclamped, or the overshoot would vanish.
  TweenValue(1, 0.5f).SetEase(Ease::OutBack);
  float hi = 0;
  for (int f = 1; f <= 30; ++f) {
    Frame();
    hi = std::max(hi, value);
  }
  EXPECT_GT(hi, 1.05f);
  EXPECT_EQ(value, 1);
}

TEST_F(TweenTest, TweensFollowScaledTime) {
  TweenValue(1, 0.5f);
  app.GetTime().SetTimeScale(0);
  Frames(60);
  EXPECT_EQ(value, 0);
  app.GetTime().SetTimeScale(2);
  // At double speed 15 frames count as 30, the tween's full 0.5 s. The 60 frames at scale 0 must
  // have added nothing.
  Frames(15);
  EXPECT_EQ(value, 1);
}

TEST_F(TweenTest, TweenWithoutAccessorsIsRefused) {
  // Without a getter there is no start value to read, so the call returns an inactive handle and
  // logs an error instead of registering a tween.
  TweenHandle h = Tweens().ToFloat(
      *node, nullptr, [](float) {}, 1, 0.5f);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(Tweens().ActiveCount(), 0u);
  EXPECT_TRUE(app.GetLog().Contains("TWEEN", eng::LogLevel::Error));
}

}  // namespace
