#include "engine/anim/AnimatorGraph.h"

#include <fmt/format.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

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
  return path.empty() ? std::string(key) : fmt::format("{}.{}", path, key);
}
std::string Item(const std::string& path, size_t index) {
  return fmt::format("{}[{}]", path, index);
}

const char* JsonKind(const json& j) {
  if (j.is_null()) return "null";
  if (j.is_boolean()) return "a boolean";
  if (j.is_number()) return "a number";
  if (j.is_string()) return "a string";
  if (j.is_array()) return "an array";
  return "an object";
}

// Reads the document, remembering the first error with the path of the field it concerns.
class Reader {
 public:
  explicit Reader(std::string& error) : _error(error) {}

  bool Fail(const std::string& path, std::string_view what) {
    _error = path.empty() ? std::string(what) : fmt::format("{}: {}", path, what);
    return false;
  }

  bool ExpectObject(const json& j, const std::string& path) {
    if (j.is_object()) return true;
    return Fail(path.empty() ? "animator graph" : path,
                fmt::format("expected an object, found {}", JsonKind(j)));
  }
  bool ExpectArray(const json& j, const std::string& path) {
    if (j.is_array()) return true;
    return Fail(path, fmt::format("expected an array, found {}", JsonKind(j)));
  }

  bool OnlyKeys(const json& obj, const std::string& path,
                std::initializer_list<std::string_view> allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool known = false;
      for (std::string_view k : allowed) known = known || it.key() == k;
      if (!known) {
        std::string list;
        for (std::string_view k : allowed) list += (list.empty() ? "" : ", ") + std::string(k);
        return Fail(Field(path, it.key()), fmt::format("unknown key (expected one of: {})", list));
      }
    }
    return true;
  }

  // Optional members: absent leaves `out` as it is.
  bool String(const json& obj, const std::string& path, std::string_view key, std::string& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_string())
      return Fail(Field(path, key), fmt::format("expected a string, found {}", JsonKind(*it)));
    out = it->get<std::string>();
    return true;
  }
  bool Bool(const json& obj, const std::string& path, std::string_view key, bool& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_boolean())
      return Fail(Field(path, key), fmt::format("expected true or false, found {}", JsonKind(*it)));
    out = it->get<bool>();
    return true;
  }
  bool Number(const json& obj, const std::string& path, std::string_view key, float& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    return NumberValue(*it, Field(path, key), out);
  }
  bool NumberValue(const json& j, const std::string& path, float& out) {
    if (!j.is_number()) return Fail(path, fmt::format("expected a number, found {}", JsonKind(j)));
    double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
      return Fail(path, "expected a finite number");
    out = static_cast<float>(v);
    return true;
  }
  bool Integer(const json& j, const std::string& path, int& out) {
    if (!j.is_number_integer())
      return Fail(path, fmt::format("expected a whole number, found {}",
                                    j.is_number() ? "a fraction" : JsonKind(j)));
    if (j.is_number_unsigned()
            ? j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())
            : (j.get<int64_t>() < std::numeric_limits<int>::min() ||
               j.get<int64_t>() > std::numeric_limits<int>::max()))
      return Fail(path, "number out of range");
    out = static_cast<int>(j.get<int64_t>());
    return true;
  }

  bool ReadChannel(const json& j, const std::string& path, Channel& out) {
    if (j.is_number()) {
      float v = 0;
      if (!NumberValue(j, path, v)) return false;
      out = Channel::Constant(v);
      return true;
    }
    if (!j.is_object())
      return Fail(path, fmt::format("expected a number or an object, found {}", JsonKind(j)));
    if (!OnlyKeys(j, path, {"base", "amplitude", "frequency", "phase", "wave"})) return false;
    if (!Number(j, path, "base", out.Base) || !Number(j, path, "amplitude", out.Amplitude) ||
        !Number(j, path, "frequency", out.Frequency) || !Number(j, path, "phase", out.Phase))
      return false;
    out.Shape = Wave::Sine;
    if (!j.contains("wave")) return true;
    std::string wave;
    if (!String(j, path, "wave", wave)) return false;
    if (!WaveFromName(wave, out.Shape))
      return Fail(Field(path, "wave"), fmt::format("unknown wave '{}' (sine, bounce, none)", wave));
    return true;
  }

  bool ReadPart(const json& j, const std::string& path, PartPose& out) {
    if (!ExpectObject(j, path)) return false;
    if (!OnlyKeys(j, path, {"look", "x", "y", "rot", "scaleX", "scaleY", "scale"})) return false;
    if (!String(j, path, "look", out.Look)) return false;
    struct Slot {
      std::string_view key;
      Channel* channel;
    };
    for (Slot s : {Slot{"x", &out.X}, Slot{"y", &out.Y}, Slot{"rot", &out.Rot},
                   Slot{"scaleX", &out.ScaleX}, Slot{"scaleY", &out.ScaleY}}) {
      auto it = j.find(s.key);
      if (it == j.end()) continue;
      bool scale = s.channel == &out.ScaleX || s.channel == &out.ScaleY;
      *s.channel = Channel::Constant(scale ? 1.0f : 0.0f);
      if (!ReadChannel(*it, Field(path, s.key), *s.channel)) return false;
    }
    if (auto it = j.find("scale"); it != j.end()) {
      if (j.contains("scaleX") || j.contains("scaleY"))
        return Fail(Field(path, "scale"), "give either 'scale' or 'scaleX'/'scaleY', not both");
      out.ScaleX = Channel::Constant(1);
      if (!ReadChannel(*it, Field(path, "scale"), out.ScaleX)) return false;
      out.ScaleY = out.ScaleX;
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
      if (!ReadPart(it.value(), Field(partsPath, it.key()), out.Parts[it.key()])) return false;
    }
    return true;
  }

  bool ReadParameter(const json& j, const std::string& path, AnimatorParameter& out) {
    if (!ExpectObject(j, path) || !OnlyKeys(j, path, {"name", "type", "default"})) return false;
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
    auto def = j.find("default");
    if (def == j.end()) return true;
    std::string defPath = Field(path, "default");
    switch (out.Type) {
      case ParameterType::Bool:
        if (!def->is_boolean())
          return Fail(defPath, fmt::format("a bool parameter needs true or false, found {}",
                                           JsonKind(*def)));
        out.Default = def->get<bool>() ? 1 : 0;
        return true;
      case ParameterType::Int:
        return Integer(*def, defPath, out.Default);
      case ParameterType::Trigger:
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
    const AnimatorParameter* param = nullptr;
    for (const auto& p : params)
      if (p.Name == out.Parameter) param = &p;
    int ops = 0;
    for (std::string_view key : {"equals", "greater", "less"}) {
      auto it = j.find(key);
      if (it == j.end()) continue;
      if (++ops > 1) return Fail(path, "give only one of \"equals\", \"greater\", \"less\"");
      std::string valuePath = Field(path, key);
      out.Op = key == "equals"    ? ConditionOp::Equals
               : key == "greater" ? ConditionOp::Greater
                                  : ConditionOp::Less;
      if (param && param->Type == ParameterType::Bool) {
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
    if (ops == 0) out.Op = ConditionOp::TriggerSet;
    return true;
  }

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
    if (conds == j.end()) return true;
    std::string condPath = Field(path, "conditions");
    if (!ExpectArray(*conds, condPath)) return false;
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
    if (j.contains("defaultState") && out.DefaultState.empty())
      return Fail("defaultState", "is empty");
    return true;
  }

 private:
  std::string& _error;
};

bool Fail(std::string& error, const std::string& path, std::string_view what) {
  error = fmt::format("{}: {}", path, what);
  return false;
}

bool ValidateCondition(const AnimatorGraph& g, const AnimatorCondition& c, const std::string& path,
                       std::string& error) {
  int p = g.ParameterIndex(c.Parameter);
  if (p < 0)
    return Fail(error, Field(path, "param"), fmt::format("unknown parameter '{}'", c.Parameter));
  const AnimatorParameter& param = g.Parameters[static_cast<size_t>(p)];
  switch (param.Type) {
    case ParameterType::Bool:
      if (c.Op != ConditionOp::Equals || (c.Value != 0 && c.Value != 1))
        return Fail(
            error, path,
            fmt::format("bool parameter '{}' needs \"equals\": true or false", c.Parameter));
      return true;
    case ParameterType::Int:
      if (c.Op == ConditionOp::TriggerSet)
        return Fail(error, path,
                    fmt::format("int parameter '{}' needs one of \"equals\", \"greater\", \"less\" "
                                "with a whole number",
                                c.Parameter));
      return true;
    case ParameterType::Trigger:
      if (c.Op != ConditionOp::TriggerSet)
        return Fail(
            error, path,
            fmt::format("trigger '{}' takes no comparison: give only \"param\"", c.Parameter));
      return true;
  }
  return true;
}

bool ValidateGraph(const AnimatorGraph& g, std::string& error) {
  std::set<std::string_view> names;
  for (size_t i = 0; i < g.Parameters.size(); ++i) {
    const auto& p = g.Parameters[i];
    std::string path = Item("parameters", i);
    if (p.Name.empty()) return Fail(error, Field(path, "name"), "is empty");
    if (!names.insert(p.Name).second)
      return Fail(error, Field(path, "name"), fmt::format("duplicate parameter '{}'", p.Name));
    if (p.Type == ParameterType::Bool && p.Default != 0 && p.Default != 1)
      return Fail(error, Field(path, "default"), "a bool default is 0 or 1");
    if (p.Type == ParameterType::Trigger && p.Default != 0)
      return Fail(error, Field(path, "default"), "a trigger takes no default");
  }
  if (g.States.empty()) return Fail(error, "states", "at least one state is needed");
  names.clear();
  for (size_t i = 0; i < g.States.size(); ++i) {
    const auto& s = g.States[i];
    std::string path = Item("states", i);
    if (s.Name.empty()) return Fail(error, Field(path, "name"), "is empty");
    if (s.Name == AnimatorTransition::kAnyState)
      return Fail(error, Field(path, "name"), "'*' is reserved for transitions from any state");
    if (!names.insert(s.Name).second)
      return Fail(error, Field(path, "name"), fmt::format("duplicate state '{}'", s.Name));
  }
  for (size_t i = 0; i < g.States.size(); ++i) {
    const auto& s = g.States[i];
    std::string path = Item("states", i);
    if (!s.Loop && !(s.Duration > 0))
      return Fail(error, Field(path, "duration"),
                  fmt::format("play-once state '{}' needs a duration above 0", s.Name));
    if (s.Loop && !s.Next.empty())
      return Fail(error, Field(path, "next"),
                  "only a play-once state (\"loop\": false) has a next state");
    if (!s.Next.empty() && g.StateIndex(s.Next) < 0)
      return Fail(error, Field(path, "next"), fmt::format("unknown state '{}'", s.Next));
    if (s.NextBlend < 0) return Fail(error, Field(path, "nextBlend"), "must not be negative");
    for (const auto& [part, pose] : s.Pose.Parts)
      if (part.empty()) return Fail(error, Field(path, "pose.parts"), "a part name is empty");
  }
  for (size_t i = 0; i < g.Transitions.size(); ++i) {
    const auto& t = g.Transitions[i];
    std::string path = Item("transitions", i);
    if (!t.FromAnyState() && g.StateIndex(t.From) < 0)
      return Fail(error, Field(path, "from"),
                  fmt::format("unknown state '{}' (or \"*\" for any state)", t.From));
    if (g.StateIndex(t.To) < 0)
      return Fail(error, Field(path, "to"), fmt::format("unknown state '{}'", t.To));
    if (t.Blend < 0) return Fail(error, Field(path, "blend"), "must not be negative");
    if (t.FromAnyState() && t.Conditions.empty())
      return Fail(error, Field(path, "conditions"),
                  "a transition from any state needs at least one condition");
    for (size_t c = 0; c < t.Conditions.size(); ++c) {
      std::string condPath = Item(Field(path, "conditions"), c);
      if (!ValidateCondition(g, t.Conditions[c], condPath, error)) return false;
    }
  }
  if (!g.DefaultState.empty() && g.StateIndex(g.DefaultState) < 0)
    return Fail(error, "defaultState", fmt::format("unknown state '{}'", g.DefaultState));
  return true;
}

}  // namespace

bool AnimatorGraph::FromJson(const json& j, AnimatorGraph& out, std::string& error) {
  AnimatorGraph g;
  Reader reader(error);
  if (!reader.ReadGraph(j, g)) return false;
  if (!ValidateGraph(g, error)) return false;
  out = std::move(g);
  return true;
}

bool AnimatorGraph::Validate(std::string& error) const {
  return ValidateGraph(*this, error);
}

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

int AnimatorGraph::DefaultStateIndex() const {
  if (States.empty()) return -1;
  if (DefaultState.empty()) return 0;
  return StateIndex(DefaultState);
}

}  // namespace eng
