/*
 * Drives coroutine routines through a world stepped by hand, checking when their steps run, how
 * awaiting nests, what stops them and where exceptions end up. Small routines append to a journal
 * shared with the test, which starts one on a component, advances frames and compares the entries.
 * Starting runs the first step at once, so whatever comes before the first wait is journalled
 * before a frame has passed. Later steps need the world to advance.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "support/TestApp.h"

using namespace eng;
using testing_support::TestWorld;

namespace {

struct Owner : Component {};

using Journal = std::vector<std::string>;

Routine Steps(Journal& j, std::string tag) {
  j.push_back(tag + ".1");
  co_await NextFrame();
  j.push_back(tag + ".2");
  co_await NextFrame();
  j.push_back(tag + ".3");
}

Routine Waiter(Journal& j, float seconds) {
  co_await WaitSeconds(seconds);
  j.push_back("woke");
}

Routine Outer(Journal& j) {
  j.push_back("outer.begin");
  co_await Steps(j, "inner");
  j.push_back("outer.end");
}

Routine Thrower() {
  co_await NextFrame();
  throw std::runtime_error("boom");
}

// Has no wait of its own: it suspends inside Thrower, and the exception thrown there a frame later
// surfaces at this co_await, within the try block.
Routine Catcher(Journal& j) {
  try {
    co_await Thrower();
  } catch (const std::exception& e) {
    j.push_back(std::string("caught ") + e.what());
  }
}

// A chain `depth` routines deep: each awaits the next, the innermost waits one frame (or not).
Routine Nested(Journal& j, int depth, bool wait) {
  if (depth == 0) {
    if (wait) co_await NextFrame();
    j.push_back("bottom");
    co_return;
  }
  co_await Nested(j, depth - 1, wait);
  // Sparse on purpose: a chain 30000 deep leaves "bottom" and four "up" entries, which is enough
  // to show that the links unwind from the innermost outwards.
  if (depth == 1 || depth % 10000 == 0) j.push_back("up " + std::to_string(depth));
}

// Awaits `count` routines one after another, each ending within its first step.
Routine ManyQuick(Journal& j, int count) {
  int ended = 0;
  for (int i = 0; i < count; ++i) {
    co_await Nested(j, 0, false);
    ++ended;
  }
  // Replaces the "bottom" entry that every awaited routine pushed, so the journal ends up with the
  // count alone.
  j.assign(1, "ended " + std::to_string(ended));
}

struct Fixture : ::testing::Test {
  Journal j;  // outlives the world, whose teardown still records hooks
  TestWorld w;
  // Initialised through w, so it has to be declared after it.
  Owner& owner = w.scene().CreateNode("o").AddComponent<Owner>();
};

TEST_F(Fixture, FirstStepRunsInsideStartThenOneStepPerFrame) {
  owner.StartRoutine(Steps(j, "r"));
  EXPECT_EQ(j, (Journal{"r.1"}));
  w.Frames(1);
  EXPECT_EQ(j, (Journal{"r.1", "r.2"}));
  w.Frames(1);
  EXPECT_EQ(j, (Journal{"r.1", "r.2", "r.3"}));
  EXPECT_EQ(owner.RunningRoutineCount(), 0u);
}

TEST_F(Fixture, WaitSecondsUsesScaledTime) {
  owner.StartRoutine(Waiter(j, 1.0f));
  // 59 frames add up to 59/60 s, just short of the one second asked for.
  w.Frames(59);
  EXPECT_TRUE(j.empty());
  w.Frames(1);
  EXPECT_EQ(j, (Journal{"woke"})) << "exactly 60 frames of 1/60 s";
  j.clear();
  // At half speed a frame of 1/60 s adds 1/120 s of scaled time, so the same wait takes 120
  // frames.
  w.app.GetTime().SetTimeScale(0.5f);
  owner.StartRoutine(Waiter(j, 1.0f));
  w.Frames(119);
  EXPECT_TRUE(j.empty());
  w.Frames(1);
  EXPECT_EQ(j, (Journal{"woke"}));
}

TEST_F(Fixture, AwaitedRoutineRunsAndOuterContinuesSameFrame) {
  owner.StartRoutine(Outer(j));
  EXPECT_EQ(j, (Journal{"outer.begin", "inner.1"}));
  // The first frame brings "inner.2". The second brings "inner.3", which ends the inner routine,
  // and the outer one resumes in that same frame.
  w.Frames(2);
  EXPECT_EQ(j, (Journal{"outer.begin", "inner.1", "inner.2", "inner.3", "outer.end"}));
}

// The hand-over between an awaiting and an awaited routine goes through the scheduler's loop: a
// chain tens of thousands deep, or hundreds of thousands of awaits in one step, keep the native
// stack flat (the browser build has no tail calls to lean on) and keep the same-frame order.
TEST_F(Fixture, DeepChainsAndManyAwaitsInOneStepKeepTheirOrder) {
  struct Case {
    int depth;
    bool wait;
  };
  for (const Case c : {Case{30000, false}, Case{30000, true}}) {
    SCOPED_TRACE(c.wait ? "bottom waits a frame" : "bottom ends at once");
    j.clear();
    owner.StartRoutine(Nested(j, c.depth, c.wait));
    if (c.wait) {
      EXPECT_TRUE(j.empty());
      // 30001 routines are suspended here, yet the count is 1: a chain counts once, through the
      // routine that was started.
      EXPECT_EQ(owner.RunningRoutineCount(), 1u);
      w.Frames(1);
    }
    EXPECT_EQ(j, (Journal{"bottom", "up 1", "up 10000", "up 20000", "up 30000"}));
    EXPECT_EQ(owner.RunningRoutineCount(), 0u);
  }
  j.clear();
  owner.StartRoutine(ManyQuick(j, 300000));
  EXPECT_EQ(j, (Journal{"ended 300000"}));
  EXPECT_EQ(owner.RunningRoutineCount(), 0u);
}

TEST_F(Fixture, StoppingEndsTheWholeChainWithoutRunningWhatFollows) {
  owner.StartRoutine(Outer(j));
  // Outer is suspended on Steps, which is itself waiting for a frame, so the stop has to drop
  // both: neither "inner.2" nor "outer.end" may follow.
  owner.StopAllRoutines();
  w.Frames(5);
  EXPECT_EQ(j, (Journal{"outer.begin", "inner.1"}));
}

TEST_F(Fixture, DeactivatingOrDestroyingTheOwnerStopsRoutines) {
  owner.StartRoutine(Waiter(j, 0.1f));
  owner.GetNode().SetActive(false);
  // 20 frames are a third of a second, well past the 0.1 s wait, so an empty journal means the
  // routine was stopped and not merely late.
  w.Frames(20);
  EXPECT_TRUE(j.empty());
  // Needed before the next start, which an inactive node would refuse with a logged error.
  owner.GetNode().SetActive(true);
  EXPECT_FALSE(w.app.GetLog().Contains("ROUTINE", LogLevel::Error));
  owner.StartRoutine(Waiter(j, 0.1f));
  w.scene().Destroy(owner.GetNode());
  w.Frames(20);
  EXPECT_TRUE(j.empty());
}

TEST_F(Fixture, StartOnInactiveNodeIsRefusedWithAnError) {
  owner.GetNode().SetActive(false);
  EXPECT_FALSE(owner.StartRoutine(Steps(j, "r")));
  // Not even the first step ran, or "r.1" would be here.
  EXPECT_TRUE(j.empty());
  EXPECT_TRUE(w.app.GetLog().Contains("ROUTINE", LogLevel::Error));
}

TEST_F(Fixture, ExceptionReachesTheAwaitingRoutineOrTheLog) {
  owner.StartRoutine(Catcher(j));
  w.Frames(1);
  EXPECT_EQ(j, (Journal{"caught boom"}));
  // Nothing awaits this one, so the exception has no routine to go to and is logged with its
  // message.
  owner.StartRoutine(Thrower());
  w.Frames(1);
  EXPECT_TRUE(w.app.GetLog().Contains("boom", LogLevel::Error));
}

Routine StartsOnOther(Component& other, Journal& j) {
  other.StartRoutine(Steps(j, "other"));  // not awaited
  j.push_back("starter.after");
  // There is no wait in the body, so this co_return is what makes the function a coroutine.
  co_return;
}

TEST_F(Fixture, StartingOnAnotherComponentDoesNotWaitAndBelongsToIt) {
  Owner& other = w.scene().CreateNode("other").AddComponent<Owner>();
  owner.StartRoutine(StartsOnOther(other, j));
  EXPECT_EQ(j, (Journal{"other.1", "starter.after"}));
  owner.StopAllRoutines();
  w.Frames(1);
  EXPECT_EQ(j.back(), "other.2") << "stopping the starter leaves the other's routine running";
  other.StopAllRoutines();
  w.Frames(2);
  EXPECT_EQ(j.back(), "other.2");
}

// The stop is called from within the running step, which still carries on to its next co_await.
// The routine is dropped there, so "after" is not reached.
Routine StopsItself(Component& self, Journal& j) {
  j.push_back("before");
  self.StopAllRoutines();
  co_await NextFrame();
  j.push_back("after");
}

TEST_F(Fixture, RoutineStoppingItsOwnOwnerEndsAtItsNextWait) {
  owner.StartRoutine(StopsItself(owner, j));
  w.Frames(3);
  EXPECT_EQ(j, (Journal{"before"}));
  EXPECT_EQ(owner.RunningRoutineCount(), 0u);
}

}  // namespace
