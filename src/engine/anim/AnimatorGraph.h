#pragma once
// AnimatorGraph: the authored content an Animator plays — parameters, states with procedural
// poses, transitions between them, and the state to start in.
//
// Parameters
//   bool     true/false; conditions compare with `equals`.
//   int      conditions compare with `equals`, `greater` or `less`.
//   trigger  set by the game, stays set until a transition that tests it fires (which consumes
//            it) or the game resets it.
//
// States
//   Every state has a unique name and a Pose (see Pose.h). A looping state plays its waves for as
//   long as it lasts. A play-once state lasts `duration` seconds; its pose is evaluated at
//   min(time, duration), so after the end it holds its last values until a transition leaves it,
//   or it moves on to `next` (cross-fading over `nextBlend` seconds) when one is named.
//
// Transitions
//   From one state, or from any state ("*"). Each frame the animator tries them in the order they
//   were authored and fires the first whose conditions all hold (no conditions: always holds).
//   A transition from any state never fires into the state already playing unless it says
//   `toSelf` (then it restarts that state); it must have at least one condition. `blend` is the
//   cross-fade in seconds (0: cut).
//
// JSON format (the // notes below explain; they are not part of the JSON). Unknown keys are
// errors, so typing mistakes do not pass silently:
//
//   {
//     "parameters": [
//       { "name": "isGood", "type": "bool", "default": false },     // default optional (false/0)
//       { "name": "combo",  "type": "int",  "default": 0 },
//       { "name": "win_jump", "type": "trigger" }                  // triggers take no default
//     ],
//     "defaultState": "Idle",                                      // optional: the first state
//     "states": [
//       { "name": "Idle",                                          // "loop" defaults to true
//         "pose": { "parts": {
//           "body": { "y": { "amplitude": 0.02, "frequency": 0.5 } },
//           "head": { "look": "neutral",
//                     "rot": { "base": 0, "amplitude": 3, "frequency": 0.5, "phase": 0.25,
//                              "wave": "sine" } },                  // sine | bounce | none
//           "arm":  { "rot": -10 }                                 // a number: constant base
//         } } },
//       { "name": "Win_Jump", "loop": false, "duration": 1.2,
//         "next": "Win_Dance", "nextBlend": 0.1,                   // optional, play-once only
//         "pose": { "parts": {
//           "body": { "y": { "amplitude": 0.4, "frequency": 1.6667, "wave": "bounce" },
//                     "scale": { "base": 1, "amplitude": 0.05, "frequency": 3.3333 } } } } }
//     ],
//     "transitions": [
//       { "from": "Idle", "to": "Good", "blend": 0.15,
//         "conditions": [ { "param": "isGood", "equals": true } ] },
//       { "from": "*", "to": "Win_Jump", "blend": 0.1,
//         "conditions": [ { "param": "win_jump" } ] },             // a trigger: no comparison
//       { "from": "Good", "to": "Idle", "conditions": [ { "param": "combo", "less": 3 } ] }
//     ]
//   }
//
//   Part keys: "look" (string), channels "x", "y", "rot", "scaleX", "scaleY", and "scale" (sets
//   both scale channels; not together with scaleX/scaleY). A channel is a number (constant) or an
//   object with optional "base" (0; 1 for scale channels), "amplitude" (0), "frequency" (0),
//   "phase" (0) and "wave" ("sine").
//   Transition keys: "from", "to", "blend" (0), "conditions" ([]), "toSelf" (false).
//
// Errors name the field, e.g. "states[2].pose.parts.head.rot.wave: unknown wave 'saw'".

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Pose.h"
#include "engine/content/Schema.h"

namespace eng {

enum class ParameterType { Bool, Int, Trigger };
const char* ParameterTypeName(ParameterType type);

struct AnimatorParameter {
  std::string name{};
  ParameterType type = ParameterType::Bool;
  int defaultValue = 0;  // bool: 0 or 1; trigger: always 0 (unset)
};

enum class ConditionOp {
  Equals,      // bool or int parameter equals Value (bool: Value 0 or 1)
  Greater,     // int parameter > Value
  Less,        // int parameter < Value
  TriggerSet,  // trigger parameter is set (consumed when the transition fires)
};

struct AnimatorCondition {
  std::string parameter{};
  ConditionOp op = ConditionOp::TriggerSet;
  int value = 0;
};

struct AnimatorState {
  std::string name{};
  eng::Pose pose{};
  bool loop = true;
  float duration = 0;   // seconds; play-once states only (must be > 0)
  std::string next{};   // play-once states only; "" = hold the last values
  float nextBlend = 0;  // cross-fade into next, seconds
};

struct AnimatorTransition {
  static constexpr std::string_view kAnyState = "*";
  std::string from{};  // a state name, or "*" for any state
  std::string to{};
  float blend = 0;  // seconds of cross-fade
  std::vector<AnimatorCondition> conditions{};
  bool toSelf = false;  // any-state transitions: may restart the state already playing

  bool FromAnyState() const { return from == kAnyState; }
};

struct AnimatorGraph {
  std::vector<AnimatorParameter> parameters{};
  std::vector<AnimatorState> states{};
  std::vector<AnimatorTransition> transitions{};
  std::string defaultState{};  // "" = the first state

  // Reads an animator graph file: its whole text, named `file` in the problems. The text goes
  // through the content schema layer (size, nesting and every JSON failure are problems), then
  // the graph is read and checked (Validate). The graph, or the problem that stopped the read.
  static ContentResult<AnimatorGraph> Read(std::string_view text, const std::string& file);
  // The same on a parsed document, recording into `reader`; `out` is left alone on failure.
  static bool Read(const nlohmann::json& json, SchemaReader& reader, AnimatorGraph& out);

  // Parses a graph in the format above and checks it (Validate). On failure returns false, sets
  // `error` to "<field path>: <what is wrong>" and leaves `out` unchanged.
  static bool FromJson(const nlohmann::json& json, AnimatorGraph& out, std::string& error);

  // Checks a graph however it was built: at least one state; unique, non-empty names (a state may
  // not be called "*"); durations; every state and parameter a transition, a condition, a `next`
  // or the default state names exists; conditions fit their parameter's type; blends >= 0;
  // any-state transitions have a condition. Errors use the same field paths as FromJson.
  bool Validate(std::string& error) const;

  // -1 when there is no such state / parameter.
  int StateIndex(std::string_view name) const;
  int ParameterIndex(std::string_view name) const;
  // The index of the state the animator starts in (defaultState, or 0 when it is empty).
  int DefaultStateIndex() const;
};

}  // namespace eng
