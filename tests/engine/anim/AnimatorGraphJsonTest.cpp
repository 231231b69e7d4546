/*
 * Checks how animator graphs are read from JSON, validated and played. One full character graph is
 * loaded field by field and then run through an Animator; tables of broken documents check the
 * wording and the field path of each error. FromJson takes a parsed document, Read takes raw text
 * and puts the file name before each problem, and Validate works on a graph built in code. Table
 * rows compare only the start of a message, so its tail may change freely.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "engine/anim/AnimatorGraph.h"

using namespace eng;
using nlohmann::json;

namespace {

// The painter character as a level would author it.
constexpr const char* kPainter = R"({
  "parameters": [
    { "name": "isGood", "type": "bool", "default": false },
    { "name": "isBad", "type": "bool", "default": false },
    { "name": "win_jump", "type": "trigger" },
    { "name": "win_dance", "type": "trigger" },
    { "name": "lose_sad", "type": "trigger" },
    { "name": "lose_slump", "type": "trigger" }
  ],
  "defaultState": "Idle",
  "states": [
    { "name": "Idle", "pose": { "parts": {
        "body": { "scaleY": { "base": 1, "amplitude": 0.015, "frequency": 0.5 } },
        "head": { "look": "neutral", "rot": { "amplitude": 2, "frequency": 0.5, "phase": 0.25 } },
        "arm": { "rot": { "base": -5, "amplitude": 3, "frequency": 0.5 } },
        "brush": { "rot": 0 } } } },
    { "name": "Good", "pose": { "parts": {
        "body": { "y": { "amplitude": 0.03, "frequency": 2, "wave": "bounce" } },
        "head": { "look": "happy", "rot": { "amplitude": 4, "frequency": 2 } },
        "arm": { "rot": { "base": -5, "amplitude": 6, "frequency": 2 } },
        "brush": { "rot": { "amplitude": 8, "frequency": 2 } } } } },
    { "name": "Bad", "pose": { "parts": {
        "body": { "scaleY": 0.97 },
        "head": { "look": "sad", "y": -0.03, "rot": { "amplitude": 6, "frequency": 3 } },
        "arm": { "rot": -15 },
        "brush": { "rot": -10 } } } },
    { "name": "Win_Jump", "loop": false, "duration": 1.2, "next": "Win_Dance", "nextBlend": 0.15,
      "pose": { "parts": {
        "body": { "y": { "amplitude": 0.4, "frequency": 1.6667, "wave": "bounce" },
                  "scale": { "base": 1, "amplitude": 0.04, "frequency": 3.3333 } },
        "head": { "look": "happy" },
        "arm": { "rot": { "base": 60, "amplitude": 20, "frequency": 1.6667 } },
        "brush": { "rot": { "amplitude": 25, "frequency": 1.6667 } } } } },
    { "name": "Win_Dance", "pose": { "parts": {
        "body": { "x": { "amplitude": 0.06, "frequency": 1 }, "rot": { "amplitude": 8, "frequency": 1 } },
        "head": { "look": "happy", "rot": { "amplitude": 10, "frequency": 1, "phase": 0.5 } },
        "arm": { "rot": { "base": 45, "amplitude": 35, "frequency": 2 } },
        "brush": { "rot": { "amplitude": 30, "frequency": 2 } } } } },
    { "name": "Lose_Sad", "loop": false, "duration": 1.0, "next": "Lose_Slump", "nextBlend": 0.4,
      "pose": { "parts": {
        "body": { "scaleY": 0.95 },
        "head": { "look": "sad", "y": -0.05, "rot": { "amplitude": 5, "frequency": 2, "wave": "sine" } },
        "arm": { "rot": -25 },
        "brush": { "rot": -20 } } } },
    { "name": "Lose_Slump", "pose": { "parts": {
        "body": { "y": -0.08, "scaleY": { "base": 0.92, "amplitude": 0.01, "frequency": 0.3 } },
        "head": { "look": "sad", "y": -0.1, "rot": -12 },
        "arm": { "rot": -40 },
        "brush": { "rot": -35, "y": -0.05 } } } }
  ],
  "transitions": [
    { "from": "*", "to": "Win_Jump", "blend": 0.1, "conditions": [ { "param": "win_jump" } ] },
    { "from": "*", "to": "Win_Dance", "blend": 0.2, "conditions": [ { "param": "win_dance" } ] },
    { "from": "*", "to": "Lose_Sad", "blend": 0.2, "conditions": [ { "param": "lose_sad" } ] },
    { "from": "*", "to": "Lose_Slump", "blend": 0.3, "conditions": [ { "param": "lose_slump" } ] },
    { "from": "Idle", "to": "Good", "blend": 0.15, "conditions": [ { "param": "isGood", "equals": true } ] },
    { "from": "Idle", "to": "Bad", "blend": 0.1, "conditions": [ { "param": "isBad", "equals": true } ] },
    { "from": "Good", "to": "Idle", "blend": 0.25, "conditions": [ { "param": "isGood", "equals": false } ] },
    { "from": "Bad", "to": "Idle", "blend": 0.25, "conditions": [ { "param": "isBad", "equals": false } ] }
  ]
})";

// Reads the painter graph and samples one example of each kind of field. The fixed indices used
// below depend on the authored order of parameters, states and transitions, so reordering kPainter
// breaks this test even when the graph stays valid.
TEST(AnimatorGraphJson, PainterGraphLoads) {
  AnimatorGraph g;
  std::string error;
  ASSERT_TRUE(AnimatorGraph::FromJson(json::parse(kPainter), g, error)) << error;
  EXPECT_EQ(g.parameters.size(), 6u);
  // Entry 2 is win_jump, the first trigger after the two bools.
  EXPECT_EQ(g.parameters[2].type, ParameterType::Trigger);
  // An ASSERT, because the lines below index into the states and would read out of range if some
  // were absent.
  ASSERT_EQ(g.states.size(), 7u);
  EXPECT_EQ(g.DefaultStateIndex(), g.StateIndex("Idle"));

  const AnimatorState& jump = g.states[static_cast<size_t>(g.StateIndex("Win_Jump"))];
  EXPECT_FALSE(jump.loop);
  EXPECT_FLOAT_EQ(jump.duration, 1.2f);
  EXPECT_EQ(jump.next, "Win_Dance");
  EXPECT_FLOAT_EQ(jump.nextBlend, 0.15f);
  // The jump's body gives "y" an amplitude, a frequency and a wave but no base, so the base must
  // come out as 0. Its "scale" object has amplitude 0.04, which must appear on both axes.
  const PartPose* body = jump.pose.Find("body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->y.shape, Wave::Bounce);
  EXPECT_FLOAT_EQ(body->y.amplitude, 0.4f);
  EXPECT_FLOAT_EQ(body->y.base, 0.0f);
  EXPECT_FLOAT_EQ(body->scaleX.amplitude, 0.04f) << "\"scale\" sets both scale channels";
  EXPECT_FLOAT_EQ(body->scaleY.amplitude, 0.04f);
  EXPECT_EQ(jump.pose.LookOf("head"), "happy");

  // State 0 is Idle. Its arm authors only "rot", with base -5 and no wave, so it shows both the
  // default wave and the default of a channel left out.
  const PartPose* arm = g.states[0].pose.Find("arm");
  ASSERT_NE(arm, nullptr);
  EXPECT_FLOAT_EQ(arm->rot.base, -5.0f);
  EXPECT_EQ(arm->rot.shape, Wave::Sine) << "the default wave";
  EXPECT_FLOAT_EQ(arm->scaleX.base, 1.0f) << "unset scale channels stay at 1";

  // The first transition goes from "*" to Win_Jump. Its condition names only the parameter, so the
  // loader has to take the TriggerSet operation from the parameter's type.
  const AnimatorTransition& t = g.transitions[0];
  EXPECT_TRUE(t.FromAnyState());
  EXPECT_EQ(t.to, "Win_Jump");
  ASSERT_EQ(t.conditions.size(), 1u);
  EXPECT_EQ(t.conditions[0].op, ConditionOp::TriggerSet);
  // Index 4 is Idle to Good, the first transition after the four from any state. Its "equals":
  // true is stored as the integer 1.
  EXPECT_EQ(g.transitions[4].conditions[0].op, ConditionOp::Equals);
  EXPECT_EQ(g.transitions[4].conditions[0].value, 1);
}

// Drives one Animator through the graph with bools and triggers, advancing the test world by
// frames between changes. Each stage starts from the state the stage before ended in, so the steps
// cannot be reordered or removed singly.
TEST(AnimatorGraphJson, PainterGraphPlaysItsStory) {
  testing_support::TestWorld w;
  Node& painter = w.scene().CreateNode("painter");
  auto& anim = painter.AddComponent<Animator>();
  ASSERT_TRUE(anim.SetGraph(anim_test::GraphFrom(kPainter)));
  std::vector<std::string> heads;
  for (const char* part : {"body", "head", "arm", "brush"}) {
    Node& n = painter.CreateChild(part);
    // Only the head gets a look callback; the other parts are bound for their pose alone.
    if (std::string(part) == "head")
      anim.BindPart(part, n, [&heads](const std::string& l) { heads.push_back(l); });
    else
      anim.BindPart(part, n);
  }
  // Gives the default state time to start, which puts "neutral" first in the recorded looks.
  w.Frames(2);
  anim.SetBool("isGood", true);
  w.Frames(30);
  EXPECT_EQ(anim.CurrentStateName(), "Good");
  anim.SetBool("isGood", false);
  w.Frames(30);
  EXPECT_EQ(anim.CurrentStateName(), "Idle");
  anim.SetBool("isBad", true);
  w.Frames(30);
  EXPECT_EQ(anim.CurrentStateName(), "Bad");
  anim.SetBool("isBad", false);
  // Set together with isBad = false, so on the next frame two transitions out of Bad can fire:
  // index 0 to Win_Jump and index 7 to Idle. The earlier one must be taken.
  anim.SetTrigger("win_jump");
  w.Frames(1);
  EXPECT_EQ(anim.CurrentStateName(), "Win_Jump")
      << "the any-state triggers are authored first: they win";
  // Has to outlast the 1.2 s jump. No parameter changes here: Win_Jump plays once and its "next"
  // leads to Win_Dance.
  w.Frames(90);
  EXPECT_EQ(anim.CurrentStateName(), "Win_Dance");
  anim.SetTrigger("lose_sad");
  // Covers Lose_Sad's 1.0 s as well, so the state seen is already its "next", Lose_Slump.
  w.Frames(80);
  EXPECT_EQ(anim.CurrentStateName(), "Lose_Slump");
  // Eight states were entered but six looks are expected: Idle, Good, Idle, Bad, Win_Jump and
  // Lose_Sad each change the look. Win_Dance keeps "happy" and Lose_Slump keeps "sad", so neither
  // calls the callback again.
  EXPECT_EQ(heads,
            (std::vector<std::string>{"neutral", "happy", "neutral", "sad", "happy", "sad"}));
  EXPECT_EQ(w.app.GetLog().Count("ANIM:"), 0u);
}

// Feeds FromJson documents that are valid JSON but not valid graphs, and expects each to be
// refused with a message that starts with the path of the field at fault. Paths join keys with
// dots and count list entries from 0: a bad wave in the third state is reported under states[2].
TEST(AnimatorGraphJson, BadDocumentsNameTheField) {
  // Each row breaks one thing in an otherwise valid document.
  struct Row {
    const char* doc;
    // The expected start of the message; several rows stop before its end.
    const char* error;
  };
  // The rows run from the document itself through states, poses, parameters and transitions to
  // defaultState. Many have the right JSON types but break a rule between fields, such as a
  // duration on a looping state, a "next" that names no state, or a bool compared with 1. Unknown
  // keys are errors too, so the misspelt "amplitud" is reported instead of being ignored.
  const Row rows[] = {
      {R"([])", "(document): must be an object, found a list"},
      {R"({})", "states: missing (at least one state is needed)"},
      {R"({"states": []})", "states: at least one state is needed"},
      {R"({"states": [{"name": "A"}], "extra": 1})", "extra: unknown key"},
      {R"({"states": [{"loop": true}]})", "states[0].name: missing"},
      {R"({"states": [{"name": 3}]})", "states[0].name: must be a text, found a whole number"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "states[1].name: duplicate state 'A'"},
      {R"({"states": [{"name": "*"}]})", "states[0].name: '*' is reserved"},
      {R"({"states": [{"name": "A", "loop": false}]})",
       "states[0].duration: play-once state 'A' needs a duration above 0"},
      {R"({"states": [{"name": "A", "duration": 1}]})",
       "states[0].duration: only a play-once state"},
      {R"({"states": [{"name": "A", "next": "A"}]})", "states[0].next: only a play-once state"},
      {R"({"states": [{"name": "A", "loop": false, "duration": 1, "next": "B"}]})",
       "states[0].next: unknown state 'B'"},
      {R"({"states": [{"name": "A"}, {"name": "B"}, {"name": "C", "pose": {"parts": {"head": {"rot": {"wave": "saw"}}}}}]})",
       "states[2].pose.parts.head.rot.wave: unknown wave 'saw'"},
      {R"({"states": [{"name": "A", "pose": {"parts": {"head": {"rot": {"amplitud": 3}}}}}]})",
       "states[0].pose.parts.head.rot.amplitud: unknown key"},
      {R"({"states": [{"name": "A", "pose": {"parts": {"head": {"x": "far"}}}}]})",
       "states[0].pose.parts.head.x: expected a number or an object, found a string"},
      {R"({"states": [{"name": "A", "pose": {"parts": {"head": {"y": {"frequency": true}}}}}]})",
       "states[0].pose.parts.head.y.frequency: must be a number, found a boolean"},
      {R"({"states": [{"name": "A", "pose": {"parts": {"head": {"look": 1}}}}]})",
       "states[0].pose.parts.head.look: must be a text"},
      {R"({"states": [{"name": "A", "pose": {"parts": {"head": {"scale": 2, "scaleX": 1}}}}]})",
       "states[0].pose.parts.head.scale: give either 'scale' or 'scaleX'/'scaleY'"},
      {R"({"states": [{"name": "A", "pose": {"parts": ["head"]}}]})",
       "states[0].pose.parts: must be an object, found a list"},
      {R"({"states": [{"name": "A", "pose": {"head": {}}}]})", "states[0].pose.head: unknown key"},
      {R"({"parameters": [{"name": "p", "type": "float"}], "states": [{"name": "A"}]})",
       "parameters[0].type: unknown type 'float' (bool, int, trigger)"},
      {R"({"parameters": [{"name": "p"}], "states": [{"name": "A"}]})",
       "parameters[0].type: missing"},
      {R"({"parameters": [{"name": "p", "type": "bool", "default": 1}], "states": [{"name": "A"}]})",
       "parameters[0].default: a bool parameter needs true or false, found a whole number"},
      {R"({"parameters": [{"name": "p", "type": "int", "default": 1.5}], "states": [{"name": "A"}]})",
       "parameters[0].default: must be a whole number, found 1.5"},
      {R"({"parameters": [{"name": "p", "type": "trigger", "default": false}], "states": [{"name": "A"}]})",
       "parameters[0].default: a trigger takes no default"},
      {R"({"parameters": [{"name": "p", "type": "int"}, {"name": "p", "type": "bool"}], "states": [{"name": "A"}]})",
       "parameters[1].name: duplicate parameter 'p'"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "B", "to": "A"}]})",
       "transitions[0].from: unknown state 'B'"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Z"}]})",
       "transitions[0].to: unknown state 'Z'"},
      {R"({"states": [{"name": "A"}], "transitions": [{"to": "A"}]})",
       "transitions[0].from: missing"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "blend": -1}]})",
       "transitions[0].blend: must not be negative"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "*", "to": "A"}]})",
       "transitions[0].conditions: a transition from any state needs at least one condition"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "q"}]}]})",
       "transitions[0].conditions[0].param: unknown parameter 'q'"},
      {R"({"parameters": [{"name": "b", "type": "bool"}], "states": [{"name": "A"}],
           "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "b", "equals": 1}]}]})",
       "transitions[0].conditions[0]: bool parameter 'b' needs \"equals\": true or false"},
      {R"({"parameters": [{"name": "b", "type": "bool"}], "states": [{"name": "A"}],
           "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "b"}]}]})",
       "transitions[0].conditions[0]: bool parameter 'b' needs \"equals\": true or false"},
      {R"({"parameters": [{"name": "n", "type": "int"}], "states": [{"name": "A"}],
           "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "n", "greater": true}]}]})",
       "transitions[0].conditions[0].greater: must be a whole number, found a boolean"},
      {R"({"parameters": [{"name": "n", "type": "int"}], "states": [{"name": "A"}],
           "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "n"}]}]})",
       "transitions[0].conditions[0]: int parameter 'n' needs one of"},
      {R"({"parameters": [{"name": "n", "type": "int"}], "states": [{"name": "A"}],
           "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "n", "less": 1, "equals": 2}]}]})",
       "transitions[0].conditions[0]: give only one of"},
      {R"({"parameters": [{"name": "t", "type": "trigger"}], "states": [{"name": "A"}],
           "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "t", "equals": true}]}]})",
       "transitions[0].conditions[0].equals: trigger 't' takes no comparison"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": {}}]})",
       "transitions[0].conditions: must be a list, found an object"},
      {R"({"states": [{"name": "A"}], "defaultState": "B"})", "defaultState: unknown state 'B'"},
  };
  for (const Row& row : rows) {
    // Prints the row's document with any failure, since all rows share the same checks.
    SCOPED_TRACE(row.doc);
    AnimatorGraph g;
    // A marker that no row contains, so a name written before the failure would show.
    g.defaultState = "untouched";
    std::string error;
    // With exceptions turned off, a syntax error gives a discarded value. The ASSERT below then
    // ends the whole test, so a mistyped row cannot pass as a rejected graph.
    json doc = json::parse(row.doc, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << "the row itself is not JSON";
    EXPECT_FALSE(AnimatorGraph::FromJson(doc, g, error));
    // rfind from position 0 can match only at the very start, so this is a "starts with" test; a
    // message holding the text further on fails.
    EXPECT_EQ(error.rfind(row.error, 0), 0u) << "error was: " << error;
    EXPECT_EQ(g.defaultState, "untouched") << "a failed load leaves the output alone";
  }
}

// All three numbers are positive doubles, but a plain conversion to float turns 1e-300 and 5e-324
// into 0, while 1e-45 rounds up to the smallest float above 0. The loader must therefore accept
// the value and still store something greater than 0.
TEST(AnimatorGraphJson, AnyPositiveDurationIsAboveZero) {
  // Too small for a float, still a duration: the state plays once and is over at once.
  for (const char* duration : {"1e-300", "1e-45", "5e-324"}) {
    SCOPED_TRACE(duration);
    AnimatorGraph g;
    std::string error;
    // The number is pasted in as text, so it passes through the JSON parser as it would from a
    // file. State B exists because "next" must name a known state.
    json doc = json::parse(std::string(R"({"states": [{"name": "A", "loop": false, "duration": )") +
                           duration + R"(, "next": "B"}, {"name": "B"}]})");
    ASSERT_TRUE(AnimatorGraph::FromJson(doc, g, error)) << error;
    EXPECT_GT(g.states[0].duration, 0.0f);
  }
  AnimatorGraph g;
  std::string error;
  // The other side of the limit. As a float, -1e-300 could not be told from 0 by size, but both
  // must be refused while the tiny positives above are accepted.
  json zero = json::parse(R"({"states": [{"name": "A", "loop": false, "duration": 0}]})");
  EXPECT_FALSE(AnimatorGraph::FromJson(zero, g, error)) << "zero is not above zero";
  json negative = json::parse(R"({"states": [{"name": "A", "loop": false, "duration": -1e-300}]})");
  EXPECT_FALSE(AnimatorGraph::FromJson(negative, g, error)) << "nor is a tiny negative";
}

// Builds a graph without JSON and calls Validate directly, first on a valid graph and then after
// one change. The states name no duration or "next" and rely on their defaults, which must pass
// the checks.
TEST(AnimatorGraphJson, ValidateChecksGraphsBuiltInCode) {
  AnimatorGraph g;
  g.parameters.push_back({.name = "isGood", .type = ParameterType::Bool});
  g.states.push_back({.name = "Idle"});
  g.states.push_back({.name = "Good"});
  // The value 1 stands for true, as it does in a condition the loader has read from "equals":
  // true.
  g.transitions.push_back(
      {.from = "Idle", .to = "Good", .conditions = {{"isGood", ConditionOp::Equals, 1}}});
  std::string error;
  EXPECT_TRUE(g.Validate(error)) << error;
  // Only the operation changes, so the error can come from nothing but the pairing of Greater with
  // a bool parameter.
  g.transitions[0].conditions[0].op = ConditionOp::Greater;
  EXPECT_FALSE(g.Validate(error));
  // Compares the whole message. It has the same wording that FromJson gives for a wrong bool
  // condition, with the path written the same way.
  EXPECT_EQ(
      error,
      "transitions[0].conditions[0]: bool parameter 'isGood' needs \"equals\": true or false");
}

}  // namespace

namespace eng {
namespace {

// Gives Read raw text, including text that is not JSON at all, and expects a reported problem each
// time instead of an exception or a crash. Some values are well formed but do not fit: 3e38 is
// within a float's range yet far above the 1000000 limit for a pose, and 4294967296 is 2 to the
// power 32, which would wrap to 0 in a 32-bit int.
TEST(AnimatorGraphFile, AnyBrokenTextIsANamedProblem) {
  struct Row {
    const char* name;
    // A std::string because the nesting row is assembled at run time from 150,000 opening and as
    // many closing brackets, far past the limit of 64.
    std::string text;
    const char* problem;  // start of "file: field: message"
  } rows[] = {
      {"a number too big for a double",
       R"({"states": [{"name": "A", "loop": false, "duration": 1e400}]})",
       "art/a.json: (file): is not valid JSON: "},
      {"nested 150,000 deep",
       R"({"states": [{"name": "A", "pose": {"parts": {"head": {"rot": )" +
           std::string(150000, '[') + std::string(150000, ']') + "}}}}]}",
       "art/a.json: (file): nests lists and objects more than 64 deep"},
      {"a pose value that overflows a frame",
       R"({"states": [{"name": "A", "pose": {"parts": {"head": {"rot": 3e38}}}}]})",
       "art/a.json: states[0].pose.parts.head.rot: must be a number from -1000000 to 1000000"},
      {"an int default that does not fit",
       R"({"parameters": [{"name": "n", "type": "int", "default": 4294967296}],
           "states": [{"name": "A"}]})",
       "art/a.json: parameters[0].default: must be a whole number from -2147483648 to "
       "2147483647, found 4294967296"},
      {"not JSON", "{states", "art/a.json: (file): is not valid JSON: parse error"},
  };
  for (const Row& row : rows) {
    // Shows the short row name on failure, as the text itself can be 300,000 characters long.
    SCOPED_TRACE(row.name);
    auto result = AnimatorGraph::Read(row.text, "art/a.json");
    EXPECT_FALSE(result.Ok());
    // Stops the test before problems[0] is read from an empty list.
    ASSERT_FALSE(result.problems.empty());
    // Only the first problem is compared, so a row may report more. The expected text covers the
    // file name and the field as well as the message.
    EXPECT_EQ(result.problems[0].ToString().rfind(row.problem, 0), 0u)
        << result.problems[0].ToString();
  }
  // The counterpart to the rows: one state with just a name is enough for Read to succeed and fill
  // in the value.
  auto good = AnimatorGraph::Read(R"({"states": [{"name": "Idle"}]})", "art/a.json");
  ASSERT_TRUE(good.Ok());
  EXPECT_EQ(good.value->states.at(0).name, "Idle");
}

}  // namespace
}  // namespace eng
