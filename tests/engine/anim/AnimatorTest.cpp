/*
 * Steps an Animator frame by frame and checks the current state, the state clock, the transform of
 * the bound "head" part, the looks handed to its callback and the log. Cases typically build a
 * graph, set parameters or triggers, run frames, then read the results; a parameter change moves
 * the state machine only when a frame runs. A frame lasts 1/60 s, so frame counts stand for time:
 * 30 frames are 0.5 s. The frame that fires a transition shows the new state at time 0, so N
 * frames that start with the firing one leave the clock at N - 1 frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "engine/anim/Animator.h"

using namespace eng;
using anim_test::Character;
using anim_test::GraphFrom;
using Strings = std::vector<std::string>;

namespace {

// Idle <-> Good on a bool; Idle -> Jump (play-once, then Idle) on a trigger; any state -> Sad
// (play-once, holds) on another trigger.
constexpr const char* kGraph = R"({
  "parameters": [
    { "name": "isGood", "type": "bool" },
    { "name": "score", "type": "int", "default": 3 },
    { "name": "jump", "type": "trigger" },
    { "name": "fail", "type": "trigger" }
  ],
  "states": [
    { "name": "Idle", "pose": { "parts": { "head": { "look": "neutral" } } } },
    { "name": "Good", "pose": { "parts": { "head": { "look": "happy", "x": 10 } } } },
    { "name": "Jump", "loop": false, "duration": 0.5, "next": "Idle",
      "pose": { "parts": { "head": { "y": { "amplitude": 1, "frequency": 2, "wave": "bounce" } } } } },
    { "name": "Sad", "loop": false, "duration": 0.25,
      "pose": { "parts": { "head": { "look": "sad", "rot": { "amplitude": 20, "frequency": 1 } } } } }
  ],
  "transitions": [
    { "from": "Idle", "to": "Good", "conditions": [ { "param": "isGood", "equals": true } ] },
    { "from": "Good", "to": "Idle", "conditions": [ { "param": "isGood", "equals": false } ] },
    { "from": "Idle", "to": "Jump", "conditions": [ { "param": "jump" } ] },
    { "from": "*", "to": "Sad", "conditions": [ { "param": "fail" } ] }
  ]
})";

// ---------------------------------------------------------------------------------------------
// Parameters

TEST(AnimatorParameters, StartAtDefaultsAndKeepWhatIsSet) {
  // "score" gets its 3 from the graph's "default" entry, while the parameters without one start at
  // false or unset.
  Character c(kGraph);
  EXPECT_FALSE(c.anim.GetBool("isGood"));
  EXPECT_EQ(c.anim.GetInteger("score"), 3);
  EXPECT_FALSE(c.anim.IsTriggerSet("jump"));

  c.anim.SetBool("isGood", true);
  c.anim.SetInteger("score", -7);
  c.anim.SetTrigger("fail");
  EXPECT_TRUE(c.anim.GetBool("isGood"));
  EXPECT_EQ(c.anim.GetInteger("score"), -7);
  EXPECT_TRUE(c.anim.IsTriggerSet("fail"));
  // No frame runs in this test, so no transition can use up the trigger; ResetTrigger alone clears
  // it.
  c.anim.ResetTrigger("fail");
  EXPECT_FALSE(c.anim.IsTriggerSet("fail"));
  EXPECT_EQ(c.Errors("ANIM:"), 0u);
}

// Mistakes are reported per parameter name, not per call, so code that repeats a wrong name every
// frame adds one line instead of flooding the log. Setters and getters share that rule.
TEST(AnimatorParameters, UnknownOrMistypedNameLogsOneLinePerNameAndChangesNothing) {
  Character c(kGraph);
  c.anim.SetBool("isGod", true);
  c.anim.SetBool("isGod", true);
  c.anim.SetInteger("isGod", 1);
  c.anim.SetTrigger("jmup");
  c.anim.ResetTrigger("jmup");
  // Reading an unknown name gives the type's zero value, false or 0, and still counts as a mistake
  // worth a log line.
  EXPECT_FALSE(c.anim.GetBool("nothing"));
  EXPECT_EQ(c.anim.GetInteger("nothing"), 0);
  c.anim.SetInteger("isGood", 5);  // exists, but is a bool
  c.anim.SetInteger("isGood", 6);

  EXPECT_EQ(c.Errors("ANIM: Animator on 'painter': unknown parameter 'isGod'"), 1u);
  EXPECT_EQ(c.Errors("unknown parameter 'jmup'"), 1u);
  EXPECT_EQ(c.Errors("unknown parameter 'nothing'"), 1u);
  EXPECT_EQ(c.Errors("parameter 'isGood' is a bool, not an int"), 1u);
  // The four lines are one each for 'isGod', 'jmup', 'nothing' and 'isGood', although ten calls
  // were wrong in total.
  EXPECT_EQ(c.Errors("ANIM:"), 4u);
  // The mistyped SetInteger must not turn 5 into true. The frames that follow confirm it: a true
  // "isGood" would have moved Idle to Good.
  EXPECT_FALSE(c.anim.GetBool("isGood"));
  c.Frames(3);
  EXPECT_EQ(c.anim.CurrentStateName(), "Idle");
}

// ---------------------------------------------------------------------------------------------
// Transitions

TEST(AnimatorTransitions, TriggerFiresOnceAndIsConsumed) {
  Character c(kGraph);
  c.Frames(1);
  c.anim.SetTrigger("jump");
  c.Frames(1);
  EXPECT_EQ(c.anim.CurrentStateName(), "Jump");
  EXPECT_FALSE(c.anim.IsTriggerSet("jump"));
  EXPECT_FLOAT_EQ(c.anim.StateTime(), 0.0f) << "a state entered this frame shows its time-0 values";
  // Five more frames are about 0.08 s, well inside the 0.5 s jump, so the play-once end cannot add
  // an entry to the list.
  c.Frames(5);
  EXPECT_EQ(c.entered, (Strings{"Jump"}));
}

TEST(AnimatorTransitions, TriggerWaitsUntilATransitionUsesIt) {
  Character c(kGraph);
  c.Frames(1);
  c.anim.SetTrigger("jump");
  c.Frames(2);
  c.anim.SetTrigger("jump");  // nothing leaves Jump on it: it stays set until Idle uses it
  c.Frames(5);
  EXPECT_TRUE(c.anim.IsTriggerSet("jump"));
  // By the end of these frames about 0.77 s have passed since the first jump began. That covers
  // its 0.5 s, the return to Idle and the start of the second jump, but not the end of the second,
  // so the list stops at three entries.
  c.Frames(40);
  EXPECT_EQ(c.entered, (Strings{"Jump", "Idle", "Jump"}));
  EXPECT_FALSE(c.anim.IsTriggerSet("jump"));
}

TEST(AnimatorTransitions, BoolConditionsGoThereAndBack) {
  Character c(kGraph);
  c.Frames(1);
  c.anim.SetBool("isGood", true);
  c.Frames(1);
  EXPECT_EQ(c.anim.CurrentStateName(), "Good");
  EXPECT_FLOAT_EQ(c.HeadX(), 10.0f);
  c.Frames(3);
  EXPECT_EQ(c.entered, (Strings{"Good"})) << "a holding condition does not re-enter";
  c.anim.SetBool("isGood", false);
  c.Frames(1);
  EXPECT_EQ(c.anim.CurrentStateName(), "Idle");
  // Idle's pose gives no x for the head, so x falls back to its rest value instead of keeping
  // Good's 10.
  EXPECT_FLOAT_EQ(c.HeadX(), 0.0f);
}

TEST(AnimatorTransitions, IntConditionsCompare) {
  constexpr const char* graph = R"({
    "parameters": [ { "name": "n", "type": "int" } ],
    "states": [ { "name": "Idle" }, { "name": "Eq" }, { "name": "Gt" }, { "name": "Lt" } ],
    "transitions": [
      { "from": "Idle", "to": "Eq", "conditions": [ { "param": "n", "equals": 2 } ] },
      { "from": "Idle", "to": "Gt", "conditions": [ { "param": "n", "greater": 5 } ] },
      { "from": "Idle", "to": "Lt", "conditions": [ { "param": "n", "less": -1 } ] }
    ]
  })";
  // One value of "n" and the state it should lead to from Idle.
  struct Row {
    int n;
    const char* state;
  };
  // The values sit on both sides of each limit: 5 is not greater than 5 but 6 is, and -1 is not
  // less than -1 but -2 is. The target states have no way out, so each row needs its own
  // Character.
  for (Row row : {Row{0, "Idle"}, Row{2, "Eq"}, Row{3, "Idle"}, Row{5, "Idle"}, Row{6, "Gt"},
                  Row{-1, "Idle"}, Row{-2, "Lt"}}) {
    Character c(graph);
    c.anim.SetInteger("n", row.n);
    c.Frames(2);
    EXPECT_EQ(c.anim.CurrentStateName(), row.state) << "n = " << row.n;
  }
}

// Both conditions out of Idle hold in the same frame. The graph lists the "isGood" transition
// before the "jump" one, so order in the file decides, and Good has no transition on "jump" that
// could use the trigger later.
TEST(AnimatorTransitions, FirstAuthoredTransitionWinsAndOnlyOneFiresPerFrame) {
  Character c(kGraph);
  c.Frames(1);
  c.anim.SetBool("isGood", true);
  c.anim.SetTrigger("jump");
  c.Frames(1);
  EXPECT_EQ(c.anim.CurrentStateName(), "Good");
  EXPECT_TRUE(c.anim.IsTriggerSet("jump")) << "the transition that did not fire keeps its trigger";
}

TEST(AnimatorTransitions, PlayOnceMovesToNextWhenItEnds) {
  Character c(kGraph);
  c.Frames(1);
  c.anim.SetTrigger("jump");
  c.Frames(1);
  c.Frames(15);  // 0.25 s into a 2-hops-per-second bounce: the top of the first hop
  EXPECT_NEAR(c.HeadY(), 1.0f, 1e-3f);
  c.Frames(10);  // ~0.42 s of 0.5
  EXPECT_EQ(c.anim.CurrentStateName(), "Jump");
  EXPECT_FALSE(c.anim.StateFinished());
  // Now 35 frames, about 0.58 s, have passed since the jump began, which is beyond its 0.5 s, so
  // "next" has taken over without any condition.
  c.Frames(10);
  EXPECT_EQ(c.anim.CurrentStateName(), "Idle");
  EXPECT_EQ(c.entered, (Strings{"Jump", "Idle"}));
  // Idle does not drive y, so the head must be back at rest rather than stuck wherever the bounce
  // ended.
  EXPECT_FLOAT_EQ(c.HeadY(), 0.0f);
}

TEST(AnimatorTransitions, PlayOnceWithoutNextHoldsItsLastValues) {
  Character c(kGraph);
  c.Frames(1);
  c.anim.SetTrigger("fail");
  // The first frame fires the transition and the other 60 bring the state clock to about 1 s, four
  // times the duration of Sad.
  c.Frames(61);
  EXPECT_EQ(c.anim.CurrentStateName(), "Sad");
  EXPECT_TRUE(c.anim.StateFinished());
  // The state clock keeps counting after the state has finished; only the time used to evaluate
  // the pose stops at the duration.
  EXPECT_GT(c.anim.StateTime(), 0.9f);
  // Evaluated at its 0.25 s end: 20 * sin(2π * 0.25) = 20, not 20 * sin(2π * 1.0) = 0.
  EXPECT_NEAR(c.HeadRot(), 20.0f, 1e-3f);
}

TEST(AnimatorTransitions, AnyStateTransitionLeavesEveryStateButNotItself) {
  // A way to bring the character from Idle to the state under test. "reach" only sets a parameter,
  // and the frame run after it lets the transition fire; for Idle there is nothing to do.
  struct Row {
    const char* name;
    void (*reach)(Character&);
    const char* before;
  };
  const Row rows[] = {
      {"from Idle", [](Character&) {}, "Idle"},
      {"from Good", [](Character& c) { c.anim.SetBool("isGood", true); }, "Good"},
      {"from Jump", [](Character& c) { c.anim.SetTrigger("jump"); }, "Jump"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Character c(kGraph);
    c.Frames(1);
    row.reach(c);
    c.Frames(1);
    // If the starting state is wrong, the later checks mean nothing, so ASSERT leaves the whole
    // test here, including the remaining rows.
    ASSERT_EQ(c.anim.CurrentStateName(), row.before);
    c.anim.SetTrigger("fail");
    c.Frames(1);
    EXPECT_EQ(c.anim.CurrentStateName(), "Sad");
    EXPECT_FALSE(c.anim.IsTriggerSet("fail"));
    // Sad has no "next" and holds, so from here on a new entry could only come from the any-state
    // transition firing again.
    size_t entries = c.entered.size();
    c.anim.SetTrigger("fail");
    c.Frames(3);
    EXPECT_EQ(c.entered.size(), entries) << "no transition into the state already playing";
    EXPECT_TRUE(c.anim.IsTriggerSet("fail")) << "a transition that cannot fire does not consume";
  }
}

// With "toSelf" the any-state rule also applies while its own target is playing, unlike the "fail"
// transition in kGraph, which lacks the flag.
TEST(AnimatorTransitions, AnyStateToSelfRestartsTheState) {
  Character c(R"({
    "parameters": [ { "name": "hit", "type": "trigger" } ],
    "states": [ { "name": "Idle" }, { "name": "Hit", "loop": false, "duration": 1 } ],
    "transitions": [ { "from": "*", "to": "Hit", "toSelf": true, "conditions": [ { "param": "hit" } ] } ]
  })");
  c.anim.SetTrigger("hit");
  // The first frame enters Hit at time 0 and the ten after it advance the clock. Hit lasts 1 s, so
  // it is still playing when the second trigger arrives.
  c.Frames(11);
  EXPECT_NEAR(c.anim.StateTime(), 10 * testing_support::kDt, 1e-5f);
  c.anim.SetTrigger("hit");
  c.Frames(1);
  EXPECT_FLOAT_EQ(c.anim.StateTime(), 0.0f);
  // A restart counts as an entry, so listeners hear about it even though the state name is the
  // same.
  EXPECT_EQ(c.entered, (Strings{"Hit", "Hit"}));
}

TEST(AnimatorTransitions, StateTimeUsesTheScaledFrameTime) {
  Character c(kGraph);
  c.app.GetTime().SetTimeScale(0.5f);
  // Idle is current from the start, not entered by a transition, so all 30 frames count: 30 * 1/60
  // * 0.5 = 0.25 s.
  c.Frames(30);
  EXPECT_NEAR(c.anim.StateTime(), 0.25f, 1e-4f);
  // At scale 0 frames still run but add no time, so the clock must stay where it was.
  c.app.GetTime().SetTimeScale(0);
  c.Frames(30);
  EXPECT_NEAR(c.anim.StateTime(), 0.25f, 1e-4f);
}

TEST(AnimatorTransitions, PlayJumpsAndRejectsUnknownStates) {
  Character c(kGraph);
  // Play takes effect inside the call, so the name can be read without running a frame. An unknown
  // name returns false and leaves the current state playing.
  EXPECT_TRUE(c.anim.Play("Good"));
  EXPECT_EQ(c.anim.CurrentStateName(), "Good");
  EXPECT_FALSE(c.anim.Play("Gut"));
  EXPECT_EQ(c.anim.CurrentStateName(), "Good");
  EXPECT_EQ(c.Errors("ANIM: Animator on 'painter': Play: unknown state 'Gut'"), 1u);
}

// ---------------------------------------------------------------------------------------------
// Poses, blending and looks

constexpr const char* kBlendGraph = R"({
  "parameters": [ { "name": "isGood", "type": "bool" }, { "name": "fail", "type": "trigger" } ],
  "states": [
    { "name": "Idle", "pose": { "parts": { "head": { "look": "neutral" } } } },
    { "name": "Good", "pose": { "parts": { "head": { "look": "happy", "x": 10, "rot": 30 } } } },
    { "name": "Sad", "pose": { "parts": { "head": { "look": "sad", "x": -10 } } } }
  ],
  "transitions": [
    { "from": "Idle", "to": "Good", "blend": 0.5, "conditions": [ { "param": "isGood", "equals": true } ] },
    { "from": "*", "to": "Sad", "blend": 0.5, "conditions": [ { "param": "fail" } ] }
  ]
})";

// The 0.5 s blend is 30 frames long, so n frames after the fire the weight is n / 30: at 6 it is
// 0.2, which gives x = 2 and rotation 6. A look cannot be mixed, so it changes in one step around
// weight 0.5; at exactly 15 frames rounding could decide either way.
TEST(AnimatorBlend, ChannelsBlendLinearlyAndLooksSwitchHalfWay) {
  Character c(kBlendGraph);
  c.Frames(1);
  c.anim.SetBool("isGood", true);
  c.Frames(1);  // the transition fires: weight 0
  struct Row {
    int framesAfterFire;
    float x;
    const char* look;  // nullptr: not checked (exactly half-way)
  };
  const Row rows[] = {{0, 0, "neutral"}, {6, 2, "neutral"},      {14, 4.6667f, "neutral"},
                      {15, 5, nullptr},  {16, 5.3333f, "happy"}, {29, 9.6667f, "happy"},
                      {31, 10, "happy"}};
  // Rows count frames from the fire, while Frames() adds to what has already run, so the loop
  // steps by the difference.
  int stepped = 0;
  for (const Row& row : rows) {
    c.Frames(row.framesAfterFire - stepped);
    stepped = row.framesAfterFire;
    SCOPED_TRACE(row.framesAfterFire);
    EXPECT_NEAR(c.HeadX(), row.x, 1e-3f);
    // Good asks for x 10 and rotation 30, so with equal weights the rotation is three times x at
    // any moment.
    EXPECT_NEAR(c.HeadRot(), row.x * 3, 3e-3f) << "every channel blends with the same weight";
    if (row.look) {
      EXPECT_EQ(c.looks.back(), row.look);
    }
  }
  EXPECT_FALSE(c.anim.IsBlending());
  EXPECT_EQ(c.looks, (Strings{"neutral", "happy"})) << "the callback runs once per change";
}

TEST(AnimatorBlend, InterruptedFadeContinuesFromWhatIsShown) {
  Character c(kBlendGraph);
  c.Frames(1);
  c.anim.SetBool("isGood", true);
  c.Frames(10);
  c.anim.SetTrigger("fail");  // a third of the way to Good
  float last = c.HeadX();
  // Upper limit for one frame of movement: the widest gap, from 10 to -10, covered in 0.5 s is
  // about 0.67 per frame. The new fade has to start from the x of about 3 on screen; starting from
  // Good's full pose would jump to 10 and break the limit.
  const float maxStep = 20.0f / 0.5f * testing_support::kDt + 1e-3f;
  for (int i = 0; i < 40; ++i) {
    c.Frames(1);
    EXPECT_LE(std::fabs(c.HeadX() - last), maxStep) << "frame " << i;
    last = c.HeadX();
  }
  EXPECT_EQ(c.anim.CurrentStateName(), "Sad");
  EXPECT_FLOAT_EQ(c.HeadX(), -10.0f);
  EXPECT_EQ(c.looks.back(), "sad");
}

TEST(AnimatorPose, ChannelsAreRelativeToTheRestTransformCapturedAtBind) {
  Character c(kBlendGraph);
  c.head.SetLocalPosition({1, 2, 3});
  c.head.SetLocalEulerAngles({0, 0, 5});
  c.head.SetLocalScale({2, 4, 1});
  // The head was already bound with its old transform, so it is bound again to take the new one as
  // rest.
  c.anim.BindPart("head", c.head);
  // Play starts Good without a fade, so one frame shows the full offsets: x is 1 + 10 = 11 and
  // rotation is 5 + 30 = 35.
  EXPECT_TRUE(c.anim.Play("Good"));
  c.Frames(1);
  EXPECT_EQ(c.head.LocalPosition(), (Vector3{11, 2, 3}));
  EXPECT_FLOAT_EQ(c.HeadRot(), 35.0f);
  EXPECT_EQ(c.head.LocalScale(), (Vector3{2, 4, 1})) << "scale factors default to 1";
}

TEST(AnimatorPose, ScaleChannelsMultiplyTheRestScale) {
  Character c(R"({ "states": [ { "name": "Big",
    "pose": { "parts": { "head": { "scaleX": 1.5, "scaleY": { "base": 0.5 } } } } } ] })");
  c.head.SetLocalScale({2, 2, 1});
  c.anim.BindPart("head", c.head);
  c.Frames(1);
  // Scale is a factor on rest, not an offset: 2 * 1.5 = 3 and 2 * 0.5 = 1. A plain number and an
  // object holding just "base" both act as constants.
  EXPECT_EQ(c.head.LocalScale(), (Vector3{3, 1, 1}));
}

TEST(AnimatorLooks, ReportedOnChangeOnlyAndLeftAloneWhenAPoseNamesNone) {
  Character c(kGraph);
  c.Frames(3);
  EXPECT_EQ(c.looks, (Strings{"neutral"})) << "the first frame reports the state's look once";
  c.anim.SetTrigger("jump");  // Jump names no look for the head
  c.Frames(10);
  EXPECT_EQ(c.looks, (Strings{"neutral"}));
  c.anim.SetTrigger("fail");
  c.Frames(1);
  EXPECT_EQ(c.looks, (Strings{"neutral", "sad"}));
  // Binding the same part again replaces its callback. The new one is told "sad" although the look
  // has not changed since, because it would otherwise not know what to show.
  c.anim.BindPart("head", c.head,
                  [&c](const std::string& look) { c.looks.push_back("again:" + look); });
  c.Frames(2);
  EXPECT_EQ(c.looks.back(), "again:sad") << "a fresh binding learns the current look";
}

// ---------------------------------------------------------------------------------------------
// Bad set-ups

TEST(AnimatorSetup, PoseOnAnUnboundPartIsReportedOncePerPart) {
  Character c(R"({ "states": [
    { "name": "A", "pose": { "parts": { "hat": { "x": 1 }, "head": { "x": 2 } } } },
    { "name": "B", "pose": { "parts": { "hat": { "x": 3 } } } } ] })");
  c.Frames(5);
  EXPECT_EQ(
      c.Errors("ANIM: Animator on 'painter': state 'A' drives part 'hat', which is not bound"), 1u);
  // State B drives the hat as well, but the report goes by part, so this wider search must also
  // find a single line, the one that names A.
  EXPECT_EQ(c.Errors("part 'hat'"), 1u);
  EXPECT_FLOAT_EQ(c.HeadX(), 2.0f) << "bound parts still animate";
}

TEST(AnimatorSetup, InvalidGraphIsRefusedWithTheFieldAndTheAnimatorIdles) {
  testing_support::TestWorld w;
  Node& n = w.scene().CreateNode("painter");
  auto& anim = n.AddComponent<Animator>();
  AnimatorGraph g;
  g.states.push_back({.name = "Idle"});
  g.transitions.push_back({.from = "Idle", .to = "Nope"});
  EXPECT_FALSE(anim.SetGraph(g));
  EXPECT_FALSE(anim.HasGraph());
  EXPECT_EQ(anim.CurrentStateName(), "");
  EXPECT_EQ(
      w.app.GetLog().Count(
          "ANIM: Animator on 'painter': graph refused: transitions[0].to: unknown state 'Nope'"),
      1u);
  // Without a graph there are no parameters, so any name is unknown; the call and the frames after
  // it must get by with nothing to play.
  anim.SetBool("isGood", true);
  w.Frames(3);
  EXPECT_EQ(w.app.GetLog().Count("unknown parameter 'isGood'"), 1u);
}

TEST(AnimatorSetup, HandlerThatDropsTheGraphMidFrameIsSafe) {
  Character c(kGraph);
  // The handler replaces the graph while the Animator is still in the update that entered Jump, so
  // that update must not go on using the old states. A graph with no states is refused, and a
  // refusal also drops the graph that was in use.
  c.anim.StateEntered().Add([&c](const std::string&) { c.anim.SetGraph(AnimatorGraph{}); });
  c.anim.SetTrigger("jump");
  c.Frames(3);
  EXPECT_FALSE(c.anim.HasGraph());
  EXPECT_EQ(c.Errors("graph refused: states: at least one state is needed"), 1u);
}

TEST(AnimatorSetup, DeadPartIsSkipped) {
  Character c(kBlendGraph);
  c.Frames(1);
  c.scene().Destroy(c.head);
  c.Frames(1);
  c.anim.SetBool("isGood", true);
  // Forty frames outlast the 0.5 s blend, so the fade runs from start to end with its only part
  // gone, and the state machine still arrives at Good.
  c.Frames(40);
  EXPECT_EQ(c.anim.CurrentStateName(), "Good");
}

}  // namespace
