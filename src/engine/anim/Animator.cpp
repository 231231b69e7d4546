/*
 * Plays a state graph on bound nodes, using index tables so that transition tests need not search
 * states and parameters by name. SetGraph validates the graph and fills those tables; LateUpdate
 * then advances the clocks, settles the state change and ends in ApplyPose, which samples each
 * part's pose and writes it to the node. Transitions, follow-on states and Play all go through
 * Enter, which sets up the fade. Event handlers and look callbacks run in the middle of this work
 * and may replace the graph, so the state or the generation counter is checked after them.
 */
#include "engine/anim/Animator.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "engine/app/App.h"
#include "engine/core/Node.h"

namespace eng {

namespace {
const std::string kNoName;
const char* WithArticle(ParameterType type) {
  switch (type) {
    case ParameterType::Int:
      return "an int";
    case ParameterType::Trigger:
      return "a trigger";
    case ParameterType::Bool:
      break;
  }
  return "a bool";
}
}  // namespace

bool Animator::SetGraph(AnimatorGraph graph) {
  std::string error;
  if (!graph.Validate(error)) {
    GetApp().GetLog().Error(
        fmt::format("ANIM: Animator on '{}': graph refused: {}", GetNode().Name(), error));
    _graph = AnimatorGraph{};
    _hasGraph = false;
    _state = -1;
    _values.clear();
    // Counts as a graph change too: an ApplyPose that is running a look callback must stop before
    // it reads a state of the emptied graph.
    ++_generation;
    return false;
  }
  _graph = std::move(graph);
  _hasGraph = true;
  _values.clear();
  // Values of all three types are ints: a bool is 0 or 1, and a trigger is 1 from SetTrigger until
  // it is reset or consumed.
  for (const auto& p : _graph.parameters)
    _values.push_back(p.type == ParameterType::Trigger ? 0 : p.defaultValue);
  _transitionFrom.clear();
  _transitionTo.clear();
  _conditionParams.clear();
  for (const auto& t : _graph.transitions) {
    _transitionFrom.push_back(t.FromAnyState() ? -1 : _graph.StateIndex(t.from));
    _transitionTo.push_back(_graph.StateIndex(t.to));
    auto& params = _conditionParams.emplace_back();
    for (const auto& c : t.conditions) params.push_back(_graph.ParameterIndex(c.parameter));
  }
  _next.clear();
  for (const auto& s : _graph.states)
    _next.push_back(s.next.empty() ? -1 : _graph.StateIndex(s.next));
  _state = _graph.DefaultStateIndex();
  _stateTime = 0;
  // An old fade has to end here, since _from.state would index the states of the previous graph.
  _fading = false;
  _from.Reset();
  _reportedParts.clear();
  _unboundChecked = false;
  ++_generation;
  return true;
}

void Animator::BindPart(const std::string& name, Node& node, LookFunction look) {
  Part p{name,
         Ref<Node>(&node),
         std::move(look),
         node.LocalPosition(),
         node.LocalEulerAngles(),
         node.LocalScale(),
         {},
         false};
  _unboundChecked = false;
  for (size_t i = 0; i < _parts.size(); ++i) {
    if (_parts[i].name == name) {
      // The part keeps its index, which a running snapshot is addressed by. Its rest transform is
      // taken again from the node as it stands now, and its look counts as unknown.
      _parts[i] = std::move(p);
      return;
    }
  }
  _parts.push_back(std::move(p));
  // Room for a snapshot of every part, so interrupting a fade never allocates.
  for (FadeSource* f : {&_from, &_fromSpare}) {
    f->values.reserve(_parts.size());
    f->looks.reserve(_parts.size());
  }
}

bool Animator::HasPart(std::string_view name) const {
  return std::any_of(_parts.begin(), _parts.end(), [&](const Part& p) { return p.name == name; });
}

int Animator::Lookup(std::string_view name, ParameterType type) const {
  int index = _hasGraph ? _graph.ParameterIndex(name) : -1;
  if (index >= 0 && _graph.parameters[static_cast<size_t>(index)].type == type) return index;
  // The insert succeeds only the first time, and the set is keyed by name alone: after an unknown
  // name is logged, a type mismatch on the same name stays silent. SetGraph leaves the set as it
  // is, so this holds across graphs.
  if (_reportedNames.insert(std::string(name)).second) {
    const Node& node = GetNode();
    if (index < 0)
      GetApp().GetLog().Error(
          fmt::format("ANIM: Animator on '{}': unknown parameter '{}'", node.Name(), name));
    else
      GetApp().GetLog().Error(fmt::format(
          "ANIM: Animator on '{}': parameter '{}' is {}, not {}", node.Name(), name,
          WithArticle(_graph.parameters[static_cast<size_t>(index)].type), WithArticle(type)));
  }
  return -1;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (int i = Lookup(name, ParameterType::Bool); i >= 0)
    _values[static_cast<size_t>(i)] = value ? 1 : 0;
}
bool Animator::GetBool(std::string_view name) const {
  int i = Lookup(name, ParameterType::Bool);
  return i >= 0 && _values[static_cast<size_t>(i)] != 0;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (int i = Lookup(name, ParameterType::Int); i >= 0) _values[static_cast<size_t>(i)] = value;
}
int Animator::GetInteger(std::string_view name) const {
  int i = Lookup(name, ParameterType::Int);
  return i >= 0 ? _values[static_cast<size_t>(i)] : 0;
}
void Animator::SetTrigger(std::string_view name) {
  if (int i = Lookup(name, ParameterType::Trigger); i >= 0) _values[static_cast<size_t>(i)] = 1;
}
void Animator::ResetTrigger(std::string_view name) {
  if (int i = Lookup(name, ParameterType::Trigger); i >= 0) _values[static_cast<size_t>(i)] = 0;
}
bool Animator::IsTriggerSet(std::string_view name) const {
  int i = Lookup(name, ParameterType::Trigger);
  return i >= 0 && _values[static_cast<size_t>(i)] != 0;
}

const std::string& Animator::CurrentStateName() const {
  return _state >= 0 ? _graph.states[static_cast<size_t>(_state)].name : kNoName;
}

bool Animator::StateFinished() const {
  if (_state < 0) return false;
  const auto& s = _graph.states[static_cast<size_t>(_state)];
  return !s.loop && _stateTime >= s.duration;
}

bool Animator::Play(std::string_view state, float blend) {
  int index = _hasGraph ? _graph.StateIndex(state) : -1;
  if (index < 0) {
    GetApp().GetLog().Error(
        fmt::format("ANIM: Animator on '{}': Play: unknown state '{}'", GetNode().Name(), state));
    return false;
  }
  Enter(index, blend);
  return true;
}

float Animator::FadeWeight() const {
  // Weight of the incoming pose: 0.1 s into a 0.4 s fade gives 0.25. Without a fade it is 1, and
  // the duration test keeps the division from a zero divisor.
  if (!_fading || _fadeDuration <= 0) return 1.0f;
  return Clamp01(static_cast<float>(_fadeElapsed / _fadeDuration));
}

float Animator::PoseTime(int state, double time) const {
  const auto& s = _graph.states[static_cast<size_t>(state)];
  // A play-once state holds its end: with a duration of 0.5, time 0.7 samples at 0.5. Looping time
  // is passed on unwrapped.
  return static_cast<float>(s.loop ? time : std::min<double>(time, s.duration));
}

PartValues Animator::SampleFrom(size_t part) const {
  if (_from.state >= 0)
    return _graph.states[static_cast<size_t>(_from.state)].pose.Evaluate(
        _parts[part].name, PoseTime(_from.state, _from.time));
  // A part bound after the snapshot was taken has an index beyond it and fades from default values
  // instead.
  return part < _from.values.size() ? _from.values[part] : PartValues{};
}

const std::string& Animator::FromLook(size_t part) const {
  if (_from.state >= 0)
    return _graph.states[static_cast<size_t>(_from.state)].pose.LookOf(_parts[part].name);
  return part < _from.looks.size() ? _from.looks[part] : kNoName;
}

PartValues Animator::Current(size_t part) const {
  PartValues to = _graph.states[static_cast<size_t>(_state)].pose.Evaluate(
      _parts[part].name, PoseTime(_state, _stateTime));
  if (!_fading) return to;
  return PartValues::Lerp(SampleFrom(part), to, FadeWeight());
}

void Animator::Enter(int state, float blend) {
  if (blend > 0) {
    if (_fading) {
      // Interrupting a fade: blend on from what is shown now. The snapshot goes into the spare
      // buffers, which then swap with the current ones: no allocation once they have grown.
      const size_t n = _parts.size();
      _fromSpare.values.resize(n);
      _fromSpare.looks.resize(n);
      for (size_t i = 0; i < n; ++i) {
        _fromSpare.values[i] = Current(i);
        // Stores the look the part really shows, which need not be that of either state. An
        // unknown look becomes empty, which ApplyPose takes as leave it alone.
        if (_parts[i].lookKnown)
          _fromSpare.looks[i] = _parts[i].shownLook;
        else
          _fromSpare.looks[i].clear();
      }
      _fromSpare.state = -1;
      _fromSpare.time = 0;
      std::swap(_from, _fromSpare);
    } else {
      _from.Reset();
      // The outgoing state and its clock have to be read before _state and _stateTime are
      // overwritten below.
      _from.state = _state;
      _from.time = _stateTime;
    }
    _fading = true;
    _fadeElapsed = 0;
    _fadeDuration = blend;
  } else {
    _fading = false;
    _from.Reset();
  }
  _state = state;
  _stateTime = 0;
  // Raised last, so a handler that queries the animator finds the new state at time 0 and the fade
  // already set up.
  _stateEntered.Invoke(_graph.states[static_cast<size_t>(state)].name);
}

// All conditions must hold. An empty list holds at once, so an unconditional transition fires in
// the first LateUpdate that reaches it with its source state current.
bool Animator::Holds(size_t transition) const {
  const AnimatorTransition& t = _graph.transitions[transition];
  for (size_t c = 0; c < t.conditions.size(); ++c) {
    int value = _values[static_cast<size_t>(_conditionParams[transition][c])];
    const auto& cond = t.conditions[c];
    bool ok = false;
    switch (cond.op) {
      case ConditionOp::Equals:
        ok = value == cond.value;
        break;
      case ConditionOp::Greater:
        ok = value > cond.value;
        break;
      case ConditionOp::Less:
        ok = value < cond.value;
        break;
      case ConditionOp::TriggerSet:
        ok = value != 0;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::LateUpdate() {
  if (!_hasGraph || _state < 0) return;
  const double dt = GetApp().GetTime().DeltaTime();
  _stateTime += dt;
  if (_fading) {
    _fadeElapsed += dt;
    _from.time += dt;
    if (_fadeElapsed >= _fadeDuration) {
      _fading = false;
      _from.Reset();
    }
  }

  bool changed = false;
  for (size_t i = 0; i < _graph.transitions.size() && !changed; ++i) {
    const auto& t = _graph.transitions[i];
    int from = _transitionFrom[i], to = _transitionTo[i];
    // A named source must be the current state, and may then target itself. An any-state
    // transition is skipped when it would re-enter the current state, unless toSelf allows it.
    if (from >= 0 ? from != _state : (to == _state && !t.toSelf)) continue;
    if (!Holds(i)) continue;
    // Only the transition that fires consumes its triggers, and it does so before Enter, so a
    // trigger set by a StateEntered handler survives to the next frame.
    for (size_t c = 0; c < t.conditions.size(); ++c)
      if (t.conditions[c].op == ConditionOp::TriggerSet)
        _values[static_cast<size_t>(_conditionParams[i][c])] = 0;
    Enter(to, t.blend);
    changed = true;
  }
  // Time past the end is not carried over: a 0.5 s state left at 0.52 s starts its successor at 0.
  if (!changed && StateFinished()) {
    int next = _next[static_cast<size_t>(_state)];
    if (next >= 0) Enter(next, _graph.states[static_cast<size_t>(_state)].nextBlend);
  }
  if (!_hasGraph || _state < 0) return;  // a StateEntered handler may have dropped the graph
  ApplyPose();
}

void Animator::ApplyPose() {
  ReportUnboundParts();
  const auto& pose = _graph.states[static_cast<size_t>(_state)].pose;
  const bool lateHalf = FadeWeight() >= 0.5f;
  for (size_t i = 0; i < _parts.size(); ++i) {
    Part& part = _parts[i];
    Node* node = part.target.Get();
    if (!node) continue;
    PartValues v = Current(i);
    Vector3 p = node->LocalPosition(), e = node->LocalEulerAngles(), s = node->LocalScale();
    // Position and rotation add to the rest transform, scale multiplies it: rest scale 2 with a
    // pose scale of 1.5 gives 3.
    node->SetLocalPosition({part.restPosition.x + v.x, part.restPosition.y + v.y, p.z});
    node->SetLocalEulerAngles({e.x, e.y, part.restEuler.z + v.rot});
    node->SetLocalScale({part.restScale.x * v.scaleX, part.restScale.y * v.scaleY, s.z});

    const std::string& look = (!_fading || lateHalf) ? pose.LookOf(part.name) : FromLook(i);
    if (look.empty() || (part.lookKnown && part.shownLook == look)) continue;
    part.shownLook = look;
    part.lookKnown = true;
    if (!part.look) continue;
    // A changed generation means that pose and look refer to a replaced graph, so the loop must
    // stop. A rebind alone does not change it, and the loop goes on.
    const unsigned generation = _generation;
    part.look(look);  // may rebind parts or replace the graph: touch nothing of `part` after this
    if (generation != _generation) return;
  }
}

void Animator::ReportUnboundParts() {
  // SetGraph and BindPart re-arm this check, so the walk over all states is not repeated each
  // frame; _reportedParts keeps a name already logged from being logged again after a rebind.
  if (_unboundChecked) return;
  _unboundChecked = true;
  for (const auto& state : _graph.states) {
    for (const auto& [name, partPose] : state.pose.parts) {
      if (HasPart(name) || _reportedParts.count(name)) continue;
      _reportedParts.insert(name);
      GetApp().GetLog().Error(
          fmt::format("ANIM: Animator on '{}': state '{}' drives part '{}', which is not bound",
                      GetNode().Name(), state.name, name));
    }
  }
}

}  // namespace eng
