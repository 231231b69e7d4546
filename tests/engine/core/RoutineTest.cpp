/*
 * Checks coroutines owned by a component: when they step, wait, nest, fail and stop. The small
 * routines below write to a shared journal at each stage, and the tests step the world a set
 * number of frames and compare the journal. A routine runs up to its first wait inside
 * StartRoutine, so entries appear before any frame has passed. Stopping depends on the component
 * that started the routine, not on the code that asked for it.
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

Routine Catcher(Journal& j) {
  try {
    // The exception is thrown a frame after this await began, so it has to be carried from the
    // resumed inner routine back into this try block.
    co_await Thrower();
  } catch (const std::exception& e) {
    j.push_back(std::string("caught ") + e.what());
  }
}

struct Fixture : ::testing::Test {
  Journal j;  // outlives the world, whose teardown still records hooks
  TestWorld w;
  // Members are built in declaration order, so the world exists before this line creates a node in
  // it.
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
  w.Frames(59);
  EXPECT_TRUE(j.empty());
  w.Frames(1);
  EXPECT_EQ(j, (Journal{"woke"})) << "exactly 60 frames of 1/60 s";
  j.clear();
  w.app.GetTime().SetTimeScale(0.5f);
  owner.StartRoutine(Waiter(j, 1.0f));
  // At half scale a frame adds 1/120 s, so one second takes 120 frames: still waiting after 119,
  // awake on the next.
  w.Frames(119);
  EXPECT_TRUE(j.empty());
  w.Frames(1);
  EXPECT_EQ(j, (Journal{"woke"}));
}

TEST_F(Fixture, AwaitedRoutineRunsAndOuterContinuesSameFrame) {
  owner.StartRoutine(Outer(j));
  EXPECT_EQ(j, (Journal{"outer.begin", "inner.1"}));
  // The first frame gives inner.2. The second gives inner.3 and, as the inner routine has ended,
  // outer.end without a further frame.
  w.Frames(2);
  EXPECT_EQ(j, (Journal{"outer.begin", "inner.1", "inner.2", "inner.3", "outer.end"}));
}

TEST_F(Fixture, StoppingEndsTheWholeChainWithoutRunningWhatFollows) {
  owner.StartRoutine(Outer(j));
  owner.StopAllRoutines();
  w.Frames(5);
  EXPECT_EQ(j, (Journal{"outer.begin", "inner.1"}));
}

TEST_F(Fixture, DeactivatingOrDestroyingTheOwnerStopsRoutines) {
  // 0.1 s is about 6 frames, so 20 frames would show a routine that had survived.
  owner.StartRoutine(Waiter(j, 0.1f));
  owner.GetNode().SetActive(false);
  w.Frames(20);
  EXPECT_TRUE(j.empty());
  owner.GetNode().SetActive(true);
  EXPECT_FALSE(w.app.GetLog().Contains("ROUTINE", LogLevel::Error));
  owner.StartRoutine(Waiter(j, 0.1f));
  w.scene().Destroy(owner.GetNode());
  w.Frames(20);
  EXPECT_TRUE(j.empty());
}

TEST_F(Fixture, StartOnInactiveNodeIsRefusedWithAnError) {
  owner.GetNode().SetActive(false);
  // A refused start returns false and does not run even the first step, hence the empty journal.
  EXPECT_FALSE(owner.StartRoutine(Steps(j, "r")));
  EXPECT_TRUE(j.empty());
  EXPECT_TRUE(w.app.GetLog().Contains("ROUTINE", LogLevel::Error));
}

TEST_F(Fixture, ExceptionReachesTheAwaitingRoutineOrTheLog) {
  owner.StartRoutine(Catcher(j));
  w.Frames(1);
  EXPECT_EQ(j, (Journal{"caught boom"}));
  // Nothing awaits this one, so its exception ends up in the log instead of a catch block.
  owner.StartRoutine(Thrower());
  w.Frames(1);
  EXPECT_TRUE(w.app.GetLog().Contains("boom", LogLevel::Error));
}

Routine StartsOnOther(Component& other, Journal& j) {
  other.StartRoutine(Steps(j, "other"));  // not awaited
  j.push_back("starter.after");
  co_return;
}

TEST_F(Fixture, StartingOnAnotherComponentDoesNotWaitAndBelongsToIt) {
  Owner& other = w.scene().CreateNode("other").AddComponent<Owner>();
  owner.StartRoutine(StartsOnOther(other, j));
  // other.1 comes first because StartRoutine runs the first step before it returns to the starter.
  EXPECT_EQ(j, (Journal{"other.1", "starter.after"}));
  owner.StopAllRoutines();
  w.Frames(1);
  EXPECT_EQ(j.back(), "other.2") << "stopping the starter leaves the other's routine running";
  other.StopAllRoutines();
  w.Frames(2);
  EXPECT_EQ(j.back(), "other.2");
}

Routine StopsItself(Component& self, Journal& j) {
  j.push_back("before");
  // The routine's own body is executing at this moment, so the stop takes hold at the co_await
  // below and "after" is never written.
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
