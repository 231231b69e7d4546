/*
 * Reads an animator graph from JSON and checks it, in two passes. The Reader class covers the
 * form: known keys, value types and members that must be present. ValidateGraph then covers what
 * the finished structs show, such as unique names and references between states, parameters and
 * transitions; Validate runs this pass alone, for graphs that are already structs. Both passes
 * report into a SchemaReader and give up at the first problem, with false passed up through the
 * callers. AnimatorGraph::Read joins the two passes and hands over a graph only when both succeed.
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
std::string Item(const std::string& path, size_t index) {
  return ItemPath(path, index);
}

// Reads the document through the content schema layer, stopping at the first problem (which
// names the field it concerns).
class Reader {
 public:
  explicit Reader(SchemaReader& r) : _r(r) {}

  // Passes on the result of Problem, which the callers return as their own failure: reporting and
  // giving up are one statement.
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
  // The range is symmetric, as offsets may be negative. A blend of -1 therefore gets through here,
  // and ValidateGraph refuses it.
  bool Number(const json& obj, const std::string& path, std::string_view key, float& out) {
    return _r.Number(obj, key, path, out, -kMaxValue, kMaxValue, Need::Optional);
  }
  bool NumberValue(const json& j, const std::string& path, float& out) {
    return _r.Number(j, path, out, -kMaxValue, kMaxValue);
  }
  bool Integer(const json& j, const std::string& path, int& out) {
    return _r.Integer(j, path, out, std::numeric_limits<int>::min(),
                      std::numeric_limits<int>::max());
  }

  // A plain number is a constant channel, an object a wave. Members absent from the object keep
  // what the caller put into out, so the caller must fill in a fitting start value first.
  bool ReadChannel(const json& j, const std::string& path, Channel& out) {
    if (j.is_number()) {
      float v = 0;
      if (!NumberValue(j, path, v)) return false;
      out = Channel::Constant(v);
      return true;
    }
    if (!j.is_object())
      return Fail(path,
                  fmt::format("expected a number or an object, found {}", SchemaReader::Kind(j)));
    if (!OnlyKeys(j, path, {"base", "amplitude", "frequency", "phase", "wave"})) return false;
    if (!Number(j, path, "base", out.base) || !Number(j, path, "amplitude", out.amplitude) ||
        !Number(j, path, "frequency", out.frequency) || !Number(j, path, "phase", out.phase))
      return false;
    // Set outright, since out arrives as a constant and an object without a wave name has to mean
    // sine.
    out.shape = Wave::Sine;
    if (!j.contains("wave")) return true;
    std::string wave;
    if (!String(j, path, "wave", wave)) return false;
    if (!WaveFromName(wave, out.shape))
      return Fail(Field(path, "wave"), fmt::format("unknown wave '{}' (sine, bounce, none)", wave));
    return true;
  }

  bool ReadPart(const json& j, const std::string& path, PartPose& out) {
    if (!ExpectObject(j, path)) return false;
    if (!OnlyKeys(j, path, {"look", "x", "y", "rot", "scaleX", "scaleY", "scale"})) return false;
    if (!String(j, path, "look", out.look)) return false;
    struct Slot {
      std::string_view key;
      Channel* channel;
    };
    for (Slot s : {Slot{"x", &out.x}, Slot{"y", &out.y}, Slot{"rot", &out.rot},
                   Slot{"scaleX", &out.scaleX}, Slot{"scaleY", &out.scaleY}}) {
      auto it = j.find(s.key);
      if (it == j.end()) continue;
      // A resting scale is 1, the other channels rest at 0. With this start value {"amplitude":
      // 0.1} on scaleX varies around 1; from 0 the part would shrink to almost nothing.
      bool scale = s.channel == &out.scaleX || s.channel == &out.scaleY;
      *s.channel = Channel::Constant(scale ? 1.0f : 0.0f);
      if (!ReadChannel(*it, Field(path, s.key), *s.channel)) return false;
    }
    if (auto it = j.find("scale"); it != j.end()) {
      // The shorthand sets both axes, so combined with either single one it would leave two values
      // for the same channel. It is refused instead of letting the order decide.
      if (j.contains("scaleX") || j.contains("scaleY"))
        return Fail(Field(path, "scale"), "give either 'scale' or 'scaleX'/'scaleY', not both");
      out.scaleX = Channel::Constant(1);
      if (!ReadChannel(*it, Field(path, "scale"), out.scaleX)) return false;
      out.scaleY = out.scaleX;
    }
    return true;
  }

  bool ReadPose(const json& j, const std::string& path, Pose& out) {
    if (!ExpectObject(j, path) || !OnlyKeys(j, path, {"parts"})) return false;
    auto parts = j.find("parts");
    if (parts == j.end()) return true;
    std::string partsPath = Field(path, "parts");
    if (!ExpectObject(*parts, partsPath)) return false;
    for (auto it = parts->begin(); it != parts->end(); ++it) {
      if (it.key().empty()) return Fail(partsPath, "a part name is empty");
      // The map entry is created before the part is read. A failure leaves it half filled, and
      // Read then drops the whole graph.
      if (!ReadPart(it.value(), Field(partsPath, it.key()), out.parts[it.key()])) return false;
    }
    return true;
  }

  bool ReadParameter(const json& j, const std::string& path, AnimatorParameter& out) {
    if (!ExpectObject(j, path) || !OnlyKeys(j, path, {"name", "type", "default"})) return false;
    // String accepts an absent member and leaves the target alone, so a required member needs its
    // own test for presence. The same pattern returns in the functions below.
    if (!j.contains("name")) return Fail(Field(path, "name"), "missing");
    if (!String(j, path, "name", out.name)) return false;
    std::string type;
    if (!j.contains("type")) return Fail(Field(path, "type"), "missing (bool, int or trigger)");
    if (!String(j, path, "type", type)) return false;
    if (type == "bool")
      out.type = ParameterType::Bool;
    else if (type == "int")
      out.type = ParameterType::Int;
    else if (type == "trigger")
      out.type = ParameterType::Trigger;
    else
      return Fail(Field(path, "type"), fmt::format("unknown type '{}' (bool, int, trigger)", type));
    // The default can be read only now, since the type decides which JSON is accepted: true for a
    // bool, 3 for an int, nothing for a trigger. Without a default the value keeps the struct's
    // initial one.
    auto def = j.find("default");
    if (def == j.end()) return true;
    std::string defPath = Field(path, "default");
    switch (out.type) {
      case ParameterType::Bool:
        if (!def->is_boolean())
          return Fail(defPath, fmt::format("a bool parameter needs true or false, found {}",
                                           SchemaReader::Kind(*def)));
        out.defaultValue = def->get<bool>() ? 1 : 0;
        return true;
      case ParameterType::Int:
        return Integer(*def, defPath, out.defaultValue);
      case ParameterType::Trigger:
        // Refused even for false or 0. ValidateGraph can only see a value other than 0, so a
        // default that was written out has to be caught here.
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
    if (!String(j, path, "param", out.parameter)) return false;
    // Stays null for an undeclared name. The value is then read as an integer, and
    // ValidateCondition reports the name later. Should a name be declared twice, the last one wins
    // here, but ValidateGraph refuses such a graph anyway.
    const AnimatorParameter* param = nullptr;
    for (const auto& p : params)
      if (p.name == out.parameter) param = &p;
    int ops = 0;
    for (std::string_view key : {"equals", "greater", "less"}) {
      auto it = j.find(key);
      if (it == j.end()) continue;
      // The keys are tried in this fixed order, whatever the order in the document: {"less": 5,
      // "equals": 1} takes equals first and fails at less.
      if (++ops > 1) return Fail(path, "give only one of \"equals\", \"greater\", \"less\"");
      std::string valuePath = Field(path, key);
      out.op = key == "equals"    ? ConditionOp::Equals
               : key == "greater" ? ConditionOp::Greater
                                  : ConditionOp::Less;
      if (param && param->type == ParameterType::Bool) {
        if (key != "equals" || !it->is_boolean())
          return Fail(path, fmt::format("bool parameter '{}' needs \"equals\": true or false",
                                        out.parameter));
        out.value = it->get<bool>() ? 1 : 0;
      } else if (param && param->type == ParameterType::Trigger) {
        return Fail(valuePath, fmt::format("trigger '{}' takes no comparison: give only \"param\"",
                                           out.parameter));
      } else if (!Integer(*it, valuePath, out.value)) {
        return false;
      }
    }
    // With no comparison the condition asks for a set trigger, whatever the parameter's type is.
    // ValidateCondition refuses it for a bool or an int.
    if (ops == 0) out.op = ConditionOp::TriggerSet;
    return true;
  }

  bool ReadTransition(const json& j, const std::string& path,
                      const std::vector<AnimatorParameter>& params, AnimatorTransition& out) {
    if (!ExpectObject(j, path) ||
        !OnlyKeys(j, path, {"from", "to", "blend", "conditions", "toSelf"}))
      return false;
    if (!j.contains("from")) return Fail(Field(path, "from"), "missing (a state name or \"*\")");
    if (!j.contains("to")) return Fail(Field(path, "to"), "missing");
    if (!String(j, path, "from", out.from) || !String(j, path, "to", out.to) ||
        !Number(j, path, "blend", out.blend) || !Bool(j, path, "toSelf", out.toSelf))
      return false;
    auto conds = j.find("conditions");
    // Missing conditions are accepted here; ValidateGraph refuses them only when the source is any
    // state.
    if (conds == j.end()) return true;
    std::string condPath = Field(path, "conditions");
    if (!ExpectArray(*conds, condPath)) return false;
    for (size_t i = 0; i < conds->size(); ++i)
      if (!ReadCondition((*conds)[i], Item(condPath, i), params, out.conditions.emplace_back()))
        return false;
    return true;
  }

  bool ReadState(const json& j, const std::string& path, AnimatorState& out) {
    if (!ExpectObject(j, path) ||
        !OnlyKeys(j, path, {"name", "loop", "duration", "next", "nextBlend", "pose"}))
      return false;
    if (!j.contains("name")) return Fail(Field(path, "name"), "missing");
    if (!String(j, path, "name", out.name) || !Bool(j, path, "loop", out.loop) ||
        !Number(j, path, "duration", out.duration) || !String(j, path, "next", out.next) ||
        !Number(j, path, "nextBlend", out.nextBlend))
      return false;
    // Tested on the JSON because the struct can't tell a duration that was written from its
    // initial value. A next state needs no such test: a non-empty name shows in the struct, and
    // ValidateGraph refuses it.
    if (out.loop && j.contains("duration"))
      return Fail(Field(path, "duration"),
                  "only a play-once state (\"loop\": false) has a duration");
    if (out.loop && j.contains("nextBlend"))
      return Fail(Field(path, "nextBlend"),
                  "only a play-once state (\"loop\": false) has a next state");
    if (auto pose = j.find("pose"); pose != j.end())
      return ReadPose(*pose, Field(path, "pose"), out.pose);
    return true;
  }

  bool ReadGraph(const json& j, AnimatorGraph& out) {
    if (!ExpectObject(j, "") ||
        !OnlyKeys(j, "", {"parameters", "states", "transitions", "defaultState"}))
      return false;
    if (auto params = j.find("parameters"); params != j.end()) {
      if (!ExpectArray(*params, "parameters")) return false;
      for (size_t i = 0; i < params->size(); ++i)
        if (!ReadParameter((*params)[i], Item("parameters", i), out.parameters.emplace_back()))
          return false;
    }
    auto states = j.find("states");
    if (states == j.end()) return Fail("states", "missing (at least one state is needed)");
    if (!ExpectArray(*states, "states")) return false;
    for (size_t i = 0; i < states->size(); ++i)
      if (!ReadState((*states)[i], Item("states", i), out.states.emplace_back())) return false;
    if (auto trans = j.find("transitions"); trans != j.end()) {
      if (!ExpectArray(*trans, "transitions")) return false;
      for (size_t i = 0; i < trans->size(); ++i)
        if (!ReadTransition((*trans)[i], Item("transitions", i), out.parameters,
                            out.transitions.emplace_back()))
          return false;
    }
    if (!String(j, "", "defaultState", out.defaultState)) return false;
    // An empty name in the struct means the first state, so a key that was written but left empty
    // has to be refused here, where it still differs from an absent one.
    if (j.contains("defaultState") && out.defaultState.empty())
      return Fail("defaultState", "is empty");
    return true;
  }

 private:
  // Poses are small numbers; anything bigger is a typing mistake that would overflow a frame.
  static constexpr double kMaxValue = 1e6;
  SchemaReader& _r;
};

bool Fail(SchemaReader& r, const std::string& path, std::string_view what) {
  return r.Problem(path, std::string(what));
}

// Repeats the type rules of ReadCondition on the struct, since a graph built in code never passes
// through there. A bool condition with the value 2, which JSON can't produce, is refused here.
bool ValidateCondition(const AnimatorGraph& g, const AnimatorCondition& c, const std::string& path,
                       SchemaReader& r) {
  int p = g.ParameterIndex(c.parameter);
  if (p < 0)
    return Fail(r, Field(path, "param"), fmt::format("unknown parameter '{}'", c.parameter));
  const AnimatorParameter& param = g.parameters[static_cast<size_t>(p)];
  switch (param.type) {
    case ParameterType::Bool:
      if (c.op != ConditionOp::Equals || (c.value != 0 && c.value != 1))
        return Fail(
            r, path,
            fmt::format("bool parameter '{}' needs \"equals\": true or false", c.parameter));
      return true;
    case ParameterType::Int:
      if (c.op == ConditionOp::TriggerSet)
        return Fail(r, path,
                    fmt::format("int parameter '{}' needs one of \"equals\", \"greater\", \"less\" "
                                "with a whole number",
                                c.parameter));
      return true;
    case ParameterType::Trigger:
      if (c.op != ConditionOp::TriggerSet)
        return Fail(
            r, path,
            fmt::format("trigger '{}' takes no comparison: give only \"param\"", c.parameter));
      return true;
  }
  return true;
}

// Checks the names before the references to them, so that StateIndex has one possible answer by
// the time it is used. Animator::SetGraph relies on the outcome: it stores the indices without
// testing them.
bool ValidateGraph(const AnimatorGraph& g, SchemaReader& r) {
  std::set<std::string_view> names;
  for (size_t i = 0; i < g.parameters.size(); ++i) {
    const auto& p = g.parameters[i];
    std::string path = Item("parameters", i);
    if (p.name.empty()) return Fail(r, Field(path, "name"), "is empty");
    if (!names.insert(p.name).second)
      return Fail(r, Field(path, "name"), fmt::format("duplicate parameter '{}'", p.name));
    if (p.type == ParameterType::Bool && p.defaultValue != 0 && p.defaultValue != 1)
      return Fail(r, Field(path, "default"), "a bool default is 0 or 1");
    if (p.type == ParameterType::Trigger && p.defaultValue != 0)
      return Fail(r, Field(path, "default"), "a trigger takes no default");
  }
  if (g.states.empty()) return Fail(r, "states", "at least one state is needed");
  // Parameters and states are separate name spaces: one name may serve in both.
  names.clear();
  for (size_t i = 0; i < g.states.size(); ++i) {
    const auto& s = g.states[i];
    std::string path = Item("states", i);
    if (s.name.empty()) return Fail(r, Field(path, "name"), "is empty");
    if (s.name == AnimatorTransition::kAnyState)
      return Fail(r, Field(path, "name"), "'*' is reserved for transitions from any state");
    if (!names.insert(s.name).second)
      return Fail(r, Field(path, "name"), fmt::format("duplicate state '{}'", s.name));
  }
  for (size_t i = 0; i < g.states.size(); ++i) {
    const auto& s = g.states[i];
    std::string path = Item("states", i);
    // The negated form also refuses NaN, which a plain <= 0 test would let pass. A duration of 0
    // would make StateFinished true as soon as the state is entered.
    if (!s.loop && !(s.duration > 0))
      return Fail(r, Field(path, "duration"),
                  fmt::format("play-once state '{}' needs a duration above 0", s.name));
    if (s.loop && !s.next.empty())
      return Fail(r, Field(path, "next"),
                  "only a play-once state (\"loop\": false) has a next state");
    if (!s.next.empty() && g.StateIndex(s.next) < 0)
      return Fail(r, Field(path, "next"), fmt::format("unknown state '{}'", s.next));
    if (s.nextBlend < 0) return Fail(r, Field(path, "nextBlend"), "must not be negative");
    for (const auto& [part, pose] : s.pose.parts)
      if (part.empty()) return Fail(r, Field(path, "pose.parts"), "a part name is empty");
  }
  for (size_t i = 0; i < g.transitions.size(); ++i) {
    const auto& t = g.transitions[i];
    std::string path = Item("transitions", i);
    if (!t.FromAnyState() && g.StateIndex(t.from) < 0)
      return Fail(r, Field(path, "from"),
                  fmt::format("unknown state '{}' (or \"*\" for any state)", t.from));
    if (g.StateIndex(t.to) < 0)
      return Fail(r, Field(path, "to"), fmt::format("unknown state '{}'", t.to));
    if (t.blend < 0) return Fail(r, Field(path, "blend"), "must not be negative");
    // Without conditions such a transition would hold in every frame, whatever the current state.
    // From a named state an empty list is accepted, as it then acts only while that state is
    // current.
    if (t.FromAnyState() && t.conditions.empty())
      return Fail(r, Field(path, "conditions"),
                  "a transition from any state needs at least one condition");
    for (size_t c = 0; c < t.conditions.size(); ++c) {
      std::string condPath = Item(Field(path, "conditions"), c);
      if (!ValidateCondition(g, t.conditions[c], condPath, r)) return false;
    }
  }
  // Empty is accepted and stands for the first state.
  if (!g.defaultState.empty() && g.StateIndex(g.defaultState) < 0)
    return Fail(r, "defaultState", fmt::format("unknown state '{}'", g.defaultState));
  return true;
}

}  // namespace

namespace {

// Gives callers that take a single string the first problem as one line, for example "states: at
// least one state is needed". Without problems it is empty.
std::string FirstError(const std::vector<ContentProblem>& problems) {
  if (problems.empty()) return {};
  const ContentProblem& p = problems.front();
  return p.field + ": " + p.message;
}

}  // namespace

// Works on a local graph and moves it out at the end, so on failure out keeps what it held before.
// The check runs only on a graph that was read completely.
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
  // Turns a standard exception thrown while parsing or reading into one more problem in the
  // result. No field is known at that point, so the entry names the whole document. The value is
  // assigned only when both steps succeed.
  try {
    if (r.Parse(text, doc) && Read(doc, r, g)) result.value = std::move(g);
  } catch (const std::exception& e) {
    result.problems.push_back({file, "(document)", std::string("can't be read: ") + e.what()});
  }
  return result;
}

// On success error is left untouched, and on failure out is, so callers should go by the returned
// flag.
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

// Linear search that returns the first match, or -1. An empty name finds nothing in a validated
// graph, because empty state names are refused.
int AnimatorGraph::StateIndex(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorGraph::ParameterIndex(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

// Gives -1 for a graph without states or with an unknown default name; after a successful Validate
// neither can occur, and the result is a usable index.
int AnimatorGraph::DefaultStateIndex() const {
  if (states.empty()) return -1;
  if (defaultState.empty()) return 0;
  return StateIndex(defaultState);
}

}  // namespace eng
