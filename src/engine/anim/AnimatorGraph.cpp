/*
 * Turns JSON into a checked AnimatorGraph in two passes and looks up states and parameters by
 * name. The first pass, Reader, walks the document and fills plain structs, refusing wrong shapes
 * and whatever the structs can no longer show once filled. The second, ValidateGraph, looks only
 * at the structs, so it serves graphs built in code through Validate as well as those just read.
 * Both passes report through one SchemaReader and stop at the first problem by returning false up
 * the call chain. The graph is built in a local and moved out only after both passes succeed.
 */
#include "engine/anim/AnimatorGraph.h"

#include <fmt/format.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/content/Schema.h"

namespace eng {

using nlohmann::json;

// Bool leaves the switch and shares the final return, so a value outside the enumerators also gets
// a printable name.
const char* ParameterTypeName(ParameterType type) {
  switch (type) {
    case ParameterType::Int:
      return "int";
    case ParameterType::Trigger:
      return "trigger";
    case ParameterType::Bool:
      break;
  }
  return "bool";
}

namespace {

std::string Field(const std::string& path, std::string_view key) {
  return FieldPath(path, key);
}
// Paths grow by nesting these two helpers: Item(Field("transitions[1]", "conditions"), 0) names
// the first condition of the second transition, "transitions[1].conditions[0]".
std::string Item(const std::string& path, size_t index) {
  return ItemPath(path, index);
}

// Reads the document through the content schema layer, stopping at the first problem (which
// names the field it concerns).
class Reader {
 public:
  // Keeps a reference, so the SchemaReader must outlive this object; Read creates both within one
  // call.
  explicit Reader(SchemaReader& r) : _r(r) {}

  // The result is handed straight back as the reading method's own failure, which lets callers
  // write `return Fail(...)` at the point where the problem is found.
  bool Fail(const std::string& path, std::string_view what) {
    return _r.Problem(path, std::string(what));
  }

  bool ExpectObject(const json& j, const std::string& path) { return _r.Object(j, path); }
  bool ExpectArray(const json& j, const std::string& path) { return _r.Array(j, path); }
  bool OnlyKeys(const json& obj, const std::string& path,
                std::initializer_list<std::string_view> allowed) {
    return _r.Object(obj, path, allowed);
  }

  // Optional members: absent leaves `out` as it is.
  bool String(const json& obj, const std::string& path, std::string_view key, std::string& out) {
    return _r.Text(obj, key, path, out, Need::Optional, true);
  }
  bool Bool(const json& obj, const std::string& path, std::string_view key, bool& out) {
    return _r.Boolean(obj, key, path, out, Need::Optional);
  }
  // Every decimal in the document passes this range, blends and durations included. A negative
  // blend such as -0.1 is within it and is refused later by ValidateGraph.
  bool Number(const json& obj, const std::string& path, std::string_view key, float& out) {
    return _r.Number(obj, key, path, out, -kMaxValue, kMaxValue, Need::Optional);
  }
  bool NumberValue(const json& j, const std::string& path, float& out) {
    return _r.Number(j, path, out, -kMaxValue, kMaxValue);
  }
  // The bounds are those of int itself, so a default or a comparison value is stored without
  // narrowing.
  bool Integer(const json& j, const std::string& path, int& out) {
    return _r.Integer(j, path, out, std::numeric_limits<int>::min(),
                      std::numeric_limits<int>::max());
  }

  // Members missing from an object keep what `out` held on entry, so the caller must first store
  // the channel's default base. A plain number replaces the whole channel instead.
  bool ReadChannel(const json& j, const std::string& path, Channel& out) {
    if (j.is_number()) {
      float v = 0;
      if (!NumberValue(j, path, v)) return false;
      out = Channel::Constant(v);
      return true;
    }
    // Tested here rather than left to OnlyKeys so that the message can name both accepted forms, a
    // number or an object.
    if (!j.is_object())
      return Fail(path,
                  fmt::format("expected a number or an object, found {}", SchemaReader::Kind(j)));
    if (!OnlyKeys(j, path, {"base", "amplitude", "frequency", "phase", "wave"})) return false;
    if (!Number(j, path, "base", out.Base) || !Number(j, path, "amplitude", out.Amplitude) ||
        !Number(j, path, "frequency", out.Frequency) || !Number(j, path, "phase", out.Phase))
      return false;
    // Set before looking for "wave", so an object without that key gets a sine whatever shape the
    // caller's starting channel had.
    out.Shape = Wave::Sine;
    if (!j.contains("wave")) return true;
    std::string wave;
    if (!String(j, path, "wave", wave)) return false;
    if (!WaveFromName(wave, out.Shape))
      return Fail(Field(path, "wave"), fmt::format("unknown wave '{}' (sine, bounce, none)", wave));
    return true;
  }

  // Channels the part does not mention are left untouched in `out`; only the keys present are
  // seeded and read.
  bool ReadPart(const json& j, const std::string& path, PartPose& out) {
    if (!ExpectObject(j, path)) return false;
    if (!OnlyKeys(j, path, {"look", "x", "y", "rot", "scaleX", "scaleY", "scale"})) return false;
    if (!String(j, path, "look", out.Look)) return false;
    // Pairs each JSON key with the channel it fills, so one loop handles all five. The loop
    // follows this fixed order, so with several bad channels the one reported is the first in this
    // list, not the first in the document.
    struct Slot {
      std::string_view key;
      Channel* channel;
    };
    for (Slot s : {Slot{"x", &out.X}, Slot{"y", &out.Y}, Slot{"rot", &out.Rot},
                   Slot{"scaleX", &out.ScaleX}, Slot{"scaleY", &out.ScaleY}}) {
      auto it = j.find(s.key);
      if (it == j.end()) continue;
      // The base a channel starts from depends on its kind: {"amplitude": 0.05} on "scaleX" swings
      // around 1, while the same object on "x" swings around 0. With a 0 base for scale, the part
      // would shrink to almost nothing.
      bool scale = s.channel == &out.ScaleX || s.channel == &out.ScaleY;
      *s.channel = Channel::Constant(scale ? 1.0f : 0.0f);
      if (!ReadChannel(*it, Field(path, s.key), *s.channel)) return false;
    }
    if (auto it = j.find("scale"); it != j.end()) {
      // Presence of the key is what counts, even when both would give the same values, because
      // "scale" overwrites both channels below.
      if (j.contains("scaleX") || j.contains("scaleY"))
        return Fail(Field(path, "scale"), "give either 'scale' or 'scaleX'/'scaleY', not both");
      out.ScaleX = Channel::Constant(1);
      if (!ReadChannel(*it, Field(path, "scale"), out.ScaleX)) return false;
      // Copied after a successful read, so both axes share base, amplitude, frequency, phase and
      // wave and the part keeps its proportions while it pulses.
      out.ScaleY = out.ScaleX;
    }
    return true;
  }

  bool ReadPose(const json& j, const std::string& path, Pose& out) {
    if (!ExpectObject(j, path) || !OnlyKeys(j, path, {"parts"})) return false;
    auto parts = j.find("parts");
    // A pose without "parts" is valid and adds no entries.
    if (parts == j.end()) return true;
    std::string partsPath = Field(path, "parts");
    if (!ExpectObject(*parts, partsPath)) return false;
    for (auto it = parts->begin(); it != parts->end(); ++it) {
      // Checked before the key becomes an entry in Parts or a piece of a field path. ValidateGraph
      // repeats the test for poses built in code.
      if (it.key().empty()) return Fail(partsPath, "a part name is empty");
      if (!ReadPart(it.value(), Field(partsPath, it.key()), out.Parts[it.key()])) return false;
    }
    return true;
  }

  bool ReadParameter(const json& j, const std::string& path, AnimatorParameter& out) {
    if (!ExpectObject(j, path) || !OnlyKeys(j, path, {"name", "type", "default"})) return false;
    // String treats an absent key as success, so a required member needs its own presence test
    // first. The same pattern guards "type", "param", "from", "to" and a state's "name".
    if (!j.contains("name")) return Fail(Field(path, "name"), "missing");
    if (!String(j, path, "name", out.Name)) return false;
    std::string type;
    if (!j.contains("type")) return Fail(Field(path, "type"), "missing (bool, int or trigger)");
    if (!String(j, path, "type", type)) return false;
    if (type == "bool")
      out.Type = ParameterType::Bool;
    else if (type == "int")
      out.Type = ParameterType::Int;
    else if (type == "trigger")
      out.Type = ParameterType::Trigger;
    else
      return Fail(Field(path, "type"), fmt::format("unknown type '{}' (bool, int, trigger)", type));
    // Read after the type, because the type decides which JSON value is acceptable: true for a
    // bool, a whole number for an int, nothing at all for a trigger.
    auto def = j.find("default");
    if (def == j.end()) return true;
    std::string defPath = Field(path, "default");
    switch (out.Type) {
      case ParameterType::Bool:
        if (!def->is_boolean())
          return Fail(defPath, fmt::format("a bool parameter needs true or false, found {}",
                                           SchemaReader::Kind(*def)));
        // Bools share the int field with the other types: true is stored as 1 and false as 0, the
        // only two values ValidateGraph accepts for them.
        out.Default = def->get<bool>() ? 1 : 0;
        return true;
      case ParameterType::Int:
        return Integer(*def, defPath, out.Default);
      case ParameterType::Trigger:
        // The presence of the key is enough to fail, even with false or 0; in the struct a written
        // 0 would look the same as no default.
        return Fail(defPath, "a trigger takes no default");
    }
    return true;
  }

  // Parameters are read before transitions, so a condition's JSON can be checked against its
  // parameter's type here; unknown parameters are left to the validation.
  bool ReadCondition(const json& j, const std::string& path,
                     const std::vector<AnimatorParameter>& params, AnimatorCondition& out) {
    if (!ExpectObject(j, path) || !OnlyKeys(j, path, {"param", "equals", "greater", "less"}))
      return false;
    if (!j.contains("param")) return Fail(Field(path, "param"), "missing");
    if (!String(j, path, "param", out.Parameter)) return false;
    // Stays null for an undeclared name; the value is then read as an integer and
    // ValidateCondition reports the name. Should a name be declared twice, the last one is used
    // here, and ValidateGraph refuses the duplicate afterwards.
    const AnimatorParameter* param = nullptr;
    for (const auto& p : params)
      if (p.Name == out.Parameter) param = &p;
    int ops = 0;
    for (std::string_view key : {"equals", "greater", "less"}) {
      auto it = j.find(key);
      if (it == j.end()) continue;
      // Counts the operators found, whatever their order in the document. With {"greater": 2,
      // "less": 5}, "greater" is stored first, then "less" raises the count to 2 and the condition
      // is refused; a range needs two conditions.
      if (++ops > 1) return Fail(path, "give only one of \"equals\", \"greater\", \"less\"");
      std::string valuePath = Field(path, key);
      out.Op = key == "equals"    ? ConditionOp::Equals
               : key == "greater" ? ConditionOp::Greater
                                  : ConditionOp::Less;
      if (param && param->Type == ParameterType::Bool) {
        // Only "equals" with a real boolean passes: {"equals": 1} and {"greater": true} are both
        // refused for a bool parameter.
        if (key != "equals" || !it->is_boolean())
          return Fail(path, fmt::format("bool parameter '{}' needs \"equals\": true or false",
                                        out.Parameter));
        out.Value = it->get<bool>() ? 1 : 0;
      } else if (param && param->Type == ParameterType::Trigger) {
        return Fail(valuePath, fmt::format("trigger '{}' takes no comparison: give only \"param\"",
                                           out.Parameter));
      } else if (!Integer(*it, valuePath, out.Value)) {
        return false;
      }
    }
    // A condition with "param" alone means a trigger test. It is accepted here for any parameter,
    // and ValidateCondition refuses it when the parameter turns out to be a bool or an int.
    if (ops == 0) out.Op = ConditionOp::TriggerSet;
    return true;
  }

  // `from` and `to` are kept as plain names and not looked up here; ValidateGraph resolves them
  // once all states are known.
  bool ReadTransition(const json& j, const std::string& path,
                      const std::vector<AnimatorParameter>& params, AnimatorTransition& out) {
    if (!ExpectObject(j, path) ||
        !OnlyKeys(j, path, {"from", "to", "blend", "conditions", "toSelf"}))
      return false;
    if (!j.contains("from")) return Fail(Field(path, "from"), "missing (a state name or \"*\")");
    if (!j.contains("to")) return Fail(Field(path, "to"), "missing");
    if (!String(j, path, "from", out.From) || !String(j, path, "to", out.To) ||
        !Number(j, path, "blend", out.Blend) || !Bool(j, path, "toSelf", out.ToSelf))
      return false;
    auto conds = j.find("conditions");
    // An absent list leaves Conditions empty, which always holds for a named source state and is
    // refused by ValidateGraph for "*".
    if (conds == j.end()) return true;
    std::string condPath = Field(path, "conditions");
    if (!ExpectArray(*conds, condPath)) return false;
    // Each condition is appended first and then filled in place, so a failure leaves a half-read
    // element behind. That is harmless because Read discards its local graph on failure.
    for (size_t i = 0; i < conds->size(); ++i)
      if (!ReadCondition((*conds)[i], Item(condPath, i), params, out.Conditions.emplace_back()))
        return false;
    return true;
  }

  bool ReadState(const json& j, const std::string& path, AnimatorState& out) {
    if (!ExpectObject(j, path) ||
        !OnlyKeys(j, path, {"name", "loop", "duration", "next", "nextBlend", "pose"}))
      return false;
    if (!j.contains("name")) return Fail(Field(path, "name"), "missing");
    if (!String(j, path, "name", out.Name) || !Bool(j, path, "loop", out.Loop) ||
        !Number(j, path, "duration", out.Duration) || !String(j, path, "next", out.Next) ||
        !Number(j, path, "nextBlend", out.NextBlend))
      return false;
    // Has to be tested on the JSON: in the struct, a Duration of 0 does not tell whether the key
    // was written. The same goes for "nextBlend" below, while a non-empty `next` on a looping
    // state is left to ValidateGraph.
    if (out.Loop && j.contains("duration"))
      return Fail(Field(path, "duration"),
                  "only a play-once state (\"loop\": false) has a duration");
    if (out.Loop && j.contains("nextBlend"))
      return Fail(Field(path, "nextBlend"),
                  "only a play-once state (\"loop\": false) has a next state");
    if (auto pose = j.find("pose"); pose != j.end())
      return ReadPose(*pose, Field(path, "pose"), out.Pose);
    return true;
  }

  // The order matters for parameters, which ReadCondition needs in `out` before any transition is
  // read. States may name later states freely, since no state name is resolved during this pass.
  bool ReadGraph(const json& j, AnimatorGraph& out) {
    if (!ExpectObject(j, "") ||
        !OnlyKeys(j, "", {"parameters", "states", "transitions", "defaultState"}))
      return false;
    if (auto params = j.find("parameters"); params != j.end()) {
      if (!ExpectArray(*params, "parameters")) return false;
      for (size_t i = 0; i < params->size(); ++i)
        if (!ReadParameter((*params)[i], Item("parameters", i), out.Parameters.emplace_back()))
          return false;
    }
    auto states = j.find("states");
    // Covers only a missing key; an empty array passes here and is refused by ValidateGraph.
    if (states == j.end()) return Fail("states", "missing (at least one state is needed)");
    if (!ExpectArray(*states, "states")) return false;
    for (size_t i = 0; i < states->size(); ++i)
      if (!ReadState((*states)[i], Item("states", i), out.States.emplace_back())) return false;
    if (auto trans = j.find("transitions"); trans != j.end()) {
      if (!ExpectArray(*trans, "transitions")) return false;
      for (size_t i = 0; i < trans->size(); ++i)
        if (!ReadTransition((*trans)[i], Item("transitions", i), out.Parameters,
                            out.Transitions.emplace_back()))
          return false;
    }
    if (!String(j, "", "defaultState", out.DefaultState)) return false;
    // Afterwards an empty DefaultState means "use the first state", so an explicitly written ""
    // must be caught while the key can still be seen.
    if (j.contains("defaultState") && out.DefaultState.empty())
      return Fail("defaultState", "is empty");
    return true;
  }

 private:
  // Poses are small numbers; anything bigger is a typing mistake that would overflow a frame.
  static constexpr double kMaxValue = 1e6;
  SchemaReader& _r;
};

// Counterpart of Reader::Fail for the validation functions, which have the SchemaReader but no
// Reader.
bool Fail(SchemaReader& r, const std::string& path, std::string_view what) {
  return r.Problem(path, std::string(what));
}

// Repeats the type rules of ReadCondition on the finished struct, since a graph built in code
// never went through it. A bool condition with Value 2, for example, can only arrive that way.
bool ValidateCondition(const AnimatorGraph& g, const AnimatorCondition& c, const std::string& path,
                       SchemaReader& r) {
  int p = g.ParameterIndex(c.Parameter);
  if (p < 0)
    return Fail(r, Field(path, "param"), fmt::format("unknown parameter '{}'", c.Parameter));
  const AnimatorParameter& param = g.Parameters[static_cast<size_t>(p)];
  switch (param.Type) {
    case ParameterType::Bool:
      if (c.Op != ConditionOp::Equals || (c.Value != 0 && c.Value != 1))
        return Fail(
            r, path,
            fmt::format("bool parameter '{}' needs \"equals\": true or false", c.Parameter));
      return true;
    case ParameterType::Int:
      if (c.Op == ConditionOp::TriggerSet)
        return Fail(r, path,
                    fmt::format("int parameter '{}' needs one of \"equals\", \"greater\", \"less\" "
                                "with a whole number",
                                c.Parameter));
      return true;
    case ParameterType::Trigger:
      if (c.Op != ConditionOp::TriggerSet)
        return Fail(
            r, path,
            fmt::format("trigger '{}' takes no comparison: give only \"param\"", c.Parameter));
      return true;
  }
  return true;
}

bool ValidateGraph(const AnimatorGraph& g, SchemaReader& r) {
  // The views point into the strings of `g`, which is const and outlives the set, so no name is
  // copied.
  std::set<std::string_view> names;
  for (size_t i = 0; i < g.Parameters.size(); ++i) {
    const auto& p = g.Parameters[i];
    std::string path = Item("parameters", i);
    if (p.Name.empty()) return Fail(r, Field(path, "name"), "is empty");
    if (!names.insert(p.Name).second)
      return Fail(r, Field(path, "name"), fmt::format("duplicate parameter '{}'", p.Name));
    if (p.Type == ParameterType::Bool && p.Default != 0 && p.Default != 1)
      return Fail(r, Field(path, "default"), "a bool default is 0 or 1");
    if (p.Type == ParameterType::Trigger && p.Default != 0)
      return Fail(r, Field(path, "default"), "a trigger takes no default");
  }
  if (g.States.empty()) return Fail(r, "states", "at least one state is needed");
  // States start with an empty set, so a state may share its name with a parameter; only names
  // within one list must differ.
  names.clear();
  for (size_t i = 0; i < g.States.size(); ++i) {
    const auto& s = g.States[i];
    std::string path = Item("states", i);
    if (s.Name.empty()) return Fail(r, Field(path, "name"), "is empty");
    if (s.Name == AnimatorTransition::kAnyState)
      return Fail(r, Field(path, "name"), "'*' is reserved for transitions from any state");
    if (!names.insert(s.Name).second)
      return Fail(r, Field(path, "name"), fmt::format("duplicate state '{}'", s.Name));
  }
  // Runs after the loop that checks all state names, so each lookup by name below can match one
  // state at most, including states declared later than `s`.
  for (size_t i = 0; i < g.States.size(); ++i) {
    const auto& s = g.States[i];
    std::string path = Item("states", i);
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused along with 0 and negative durations.
    if (!s.Loop && !(s.Duration > 0))
      return Fail(r, Field(path, "duration"),
                  fmt::format("play-once state '{}' needs a duration above 0", s.Name));
    if (s.Loop && !s.Next.empty())
      return Fail(r, Field(path, "next"),
                  "only a play-once state (\"loop\": false) has a next state");
    if (!s.Next.empty() && g.StateIndex(s.Next) < 0)
      return Fail(r, Field(path, "next"), fmt::format("unknown state '{}'", s.Next));
    if (s.NextBlend < 0) return Fail(r, Field(path, "nextBlend"), "must not be negative");
    for (const auto& [part, pose] : s.Pose.Parts)
      if (part.empty()) return Fail(r, Field(path, "pose.parts"), "a part name is empty");
  }
  for (size_t i = 0; i < g.Transitions.size(); ++i) {
    const auto& t = g.Transitions[i];
    std::string path = Item("transitions", i);
    if (!t.FromAnyState() && g.StateIndex(t.From) < 0)
      return Fail(r, Field(path, "from"),
                  fmt::format("unknown state '{}' (or \"*\" for any state)", t.From));
    if (g.StateIndex(t.To) < 0)
      return Fail(r, Field(path, "to"), fmt::format("unknown state '{}'", t.To));
    if (t.Blend < 0) return Fail(r, Field(path, "blend"), "must not be negative");
    // Without a condition it would hold on every frame in every other state, pulling the animator
    // into its target all the time. From a single named state the same thing is a plain
    // unconditional move and is allowed.
    if (t.FromAnyState() && t.Conditions.empty())
      return Fail(r, Field(path, "conditions"),
                  "a transition from any state needs at least one condition");
    for (size_t c = 0; c < t.Conditions.size(); ++c) {
      std::string condPath = Item(Field(path, "conditions"), c);
      if (!ValidateCondition(g, t.Conditions[c], condPath, r)) return false;
    }
  }
  if (!g.DefaultState.empty() && g.StateIndex(g.DefaultState) < 0)
    return Fail(r, "defaultState", fmt::format("unknown state '{}'", g.DefaultState));
  return true;
}

}  // namespace

namespace {

// Both passes stop at their first problem, so the front entry is the one that ended the work. An
// unknown default state reads "defaultState: unknown state 'Run'"; an empty list gives an empty
// string.
std::string FirstError(const std::vector<ContentProblem>& problems) {
  if (problems.empty()) return {};
  const ContentProblem& p = problems.front();
  return p.field + ": " + p.message;
}

}  // namespace

// Validation runs only on a graph that was read completely, so its messages never concern
// half-filled elements.
bool AnimatorGraph::Read(const json& j, SchemaReader& r, AnimatorGraph& out) {
  AnimatorGraph g;
  Reader reader(r);
  if (!reader.ReadGraph(j, g)) return false;
  if (!ValidateGraph(g, r)) return false;
  out = std::move(g);
  return true;
}

ContentResult<AnimatorGraph> AnimatorGraph::Read(std::string_view text, const std::string& file) {
  ContentResult<AnimatorGraph> result;
  SchemaReader r(file, result.problems);
  json doc;
  AnimatorGraph g;
  try {
    // `value` is set only when parsing, reading and validation all succeed; otherwise it stays as
    // constructed and `problems` holds the reason.
    if (r.Parse(text, doc) && Read(doc, r, g)) result.value = std::move(g);
  } catch (const std::exception& e) {
    result.problems.push_back({file, "(document)", std::string("can't be read: ") + e.what()});
  }
  return result;
}

// `error` is written only on failure; on success it keeps its previous content. The file name is
// empty because the caller supplies a parsed document.
bool AnimatorGraph::FromJson(const json& j, AnimatorGraph& out, std::string& error) {
  std::vector<ContentProblem> problems;
  SchemaReader r("", problems);
  if (Read(j, r, out)) return true;
  error = FirstError(problems);
  return false;
}

bool AnimatorGraph::Validate(std::string& error) const {
  std::vector<ContentProblem> problems;
  SchemaReader r("", problems);
  if (ValidateGraph(*this, r)) return true;
  error = FirstError(problems);
  return false;
}

// A linear search for an exact, case-sensitive match that returns the first hit. The index is a
// position in States, so it stops being valid once states are inserted, removed or reordered.
int AnimatorGraph::StateIndex(std::string_view name) const {
  for (size_t i = 0; i < States.size(); ++i)
    if (States[i].Name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorGraph::ParameterIndex(std::string_view name) const {
  for (size_t i = 0; i < Parameters.size(); ++i)
    if (Parameters[i].Name == name) return static_cast<int>(i);
  return -1;
}

// Can return -1 for an empty graph or an unknown DefaultState. After a successful Validate neither
// is possible, so the result is then a usable index.
int AnimatorGraph::DefaultStateIndex() const {
  if (States.empty()) return -1;
  if (DefaultState.empty()) return 0;
  return StateIndex(DefaultState);
}

}  // namespace eng
