/*
 * Plays a checked state graph on a set of named parts, each a node with an optional look callback.
 * SetGraph turns the graph's names into indexes, BindPart records each node's rest transform, and
 * callers then steer through parameters or Play. Once a frame LateUpdate advances time, takes at
 * most one transition or follow-on state, and writes the blended pose to the nodes. Fades mix the
 * current state with a source that is either a state still running or a frozen snapshot. Handlers
 * and look callbacks can call back in here, so state is rechecked after they run.
 */
#include "engine/anim/Animator.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "engine/app/App.h"
#include "engine/core/Node.h"

namespace eng {

namespace {
// Returned by reference where there is no name or look, so it has to outlive the call. As a look,
// empty means "leave the shown one alone".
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

// A refused graph also drops the one that was playing: the animator ends up with no state and
// LateUpdate does nothing until a valid graph is set.
bool Animator::SetGraph(AnimatorGraph graph) {
  std::string error;
  if (!graph.Validate(error)) {
    GetApp().GetLog().Error(
        fmt::format("ANIM: Animator on '{}': graph refused: {}", GetNode().Name(), error));
    _graph = AnimatorGraph{};
    _hasGraph = false;
    _state = -1;
    _values.clear();
    ++_generation;
    return false;
  }
  _graph = std::move(graph);
  _hasGraph = true;
  // Triggers start unset even if the graph gives them a default.
  _values.clear();
  for (const auto& p : _graph.Parameters)
    _values.push_back(p.Type == ParameterType::Trigger ? 0 : p.Default);
  // These lists run parallel to the graph's transitions and conditions, so they must be rebuilt
  // whenever it changes. A from index of -1 stands for any state.
  _transitionFrom.clear();
  _transitionTo.clear();
  _conditionParams.clear();
  for (const auto& t : _graph.Transitions) {
    _transitionFrom.push_back(t.FromAnyState() ? -1 : _graph.StateIndex(t.From));
    _transitionTo.push_back(_graph.StateIndex(t.To));
    auto& params = _conditionParams.emplace_back();
    for (const auto& c : t.Conditions) params.push_back(_graph.ParameterIndex(c.Parameter));
  }
  _next.clear();
  for (const auto& s : _graph.States)
    _next.push_back(s.Next.empty() ? -1 : _graph.StateIndex(s.Next));
  // The default state is set directly rather than through Enter, so it starts without a fade and
  // without a StateEntered call.
  _state = _graph.DefaultStateIndex();
  _stateTime = 0;
  _fading = false;
  _from.Reset();
  _reportedParts.clear();
  _unboundChecked = false;
  // ApplyPose compares this counter around each look callback to notice that the graph was
  // replaced under it.
  ++_generation;
  return true;
}

// The node's transform at this moment becomes the rest pose that animation is added to, so bind
// before the node is animated. Binding a known name again replaces the part in its slot, keeping
// the other parts' indexes, and takes a new rest pose.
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
    if (_parts[i].Name == name) {
      _parts[i] = std::move(p);
      return;
    }
  }
  _parts.push_back(std::move(p));
  // Room for a snapshot of every part, so interrupting a fade never allocates.
  for (FadeSource* f : {&_from, &_fromSpare}) {
    f->Values.reserve(_parts.size());
    f->Looks.reserve(_parts.size());
  }
}

bool Animator::HasPart(std::string_view name) const {
  return std::any_of(_parts.begin(), _parts.end(), [&](const Part& p) { return p.Name == name; });
}

// Gives -1 for an unknown name, a wrong type or no graph; setters then do nothing and getters
// answer false or 0. The error is logged once per name, so a call made every frame doesn't flood
// the log.
int Animator::Lookup(std::string_view name, ParameterType type) const {
  int index = _hasGraph ? _graph.ParameterIndex(name) : -1;
  if (index >= 0 && _graph.Parameters[static_cast<size_t>(index)].Type == type) return index;
  if (_reportedNames.insert(std::string(name)).second) {
    const Node& node = GetNode();
    if (index < 0)
      GetApp().GetLog().Error(
          fmt::format("ANIM: Animator on '{}': unknown parameter '{}'", node.Name(), name));
    else
      GetApp().GetLog().Error(fmt::format(
          "ANIM: Animator on '{}': parameter '{}' is {}, not {}", node.Name(), name,
          WithArticle(_graph.Parameters[static_cast<size_t>(index)].Type), WithArticle(type)));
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
// The trigger stays set until a transition that tests it is taken, ResetTrigger clears it or the
// graph is replaced.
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
  return _state >= 0 ? _graph.States[static_cast<size_t>(_state)].Name : kNoName;
}

// A looping state never finishes, so its Next is not followed.
bool Animator::StateFinished() const {
  if (_state < 0) return false;
  const auto& s = _graph.States[static_cast<size_t>(_state)];
  return !s.Loop && _stateTime >= s.Duration;
}

// Skips transitions and their conditions, and consumes no triggers. Naming the current state
// restarts it from time 0.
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

// Share of the new state in the mix: 0.05 s into a 0.2 s fade gives 0.25. With no fade it is 1,
// which also avoids dividing by zero.
float Animator::FadeWeight() const {
  if (!_fading || _fadeDuration <= 0) return 1.0f;
  return Clamp01(static_cast<float>(_fadeElapsed / _fadeDuration));
}

// A state that doesn't loop holds its last pose: time 1.5 with Duration 1 samples at 1. Looping
// time is passed on uncapped.
float Animator::PoseTime(int state, double time) const {
  const auto& s = _graph.States[static_cast<size_t>(state)];
  return static_cast<float>(s.Loop ? time : std::min<double>(time, s.Duration));
}

// A source State of 0 or more is sampled live; -1 means the frozen snapshot. A part bound after
// the snapshot was taken has no entry and gets default values.
PartValues Animator::SampleFrom(size_t part) const {
  if (_from.State >= 0)
    return _graph.States[static_cast<size_t>(_from.State)].Pose.Evaluate(
        _parts[part].Name, PoseTime(_from.State, _from.Time));
  return part < _from.Values.size() ? _from.Values[part] : PartValues{};
}

const std::string& Animator::FromLook(size_t part) const {
  if (_from.State >= 0)
    return _graph.States[static_cast<size_t>(_from.State)].Pose.LookOf(_parts[part].Name);
  return part < _from.Looks.size() ? _from.Looks[part] : kNoName;
}

PartValues Animator::Current(size_t part) const {
  PartValues to = _graph.States[static_cast<size_t>(_state)].Pose.Evaluate(
      _parts[part].Name, PoseTime(_state, _stateTime));
  if (!_fading) return to;
  return PartValues::Lerp(SampleFrom(part), to, FadeWeight());
}

void Animator::Enter(int state, float blend) {
  if (blend > 0) {
    if (_fading) {
      // Interrupting a fade: blend on from what is shown now. The snapshot goes into the spare
      // buffers, which then swap with the current ones: no allocation once they have grown.
      const size_t n = _parts.size();
      _fromSpare.Values.resize(n);
      _fromSpare.Looks.resize(n);
      for (size_t i = 0; i < n; ++i) {
        _fromSpare.Values[i] = Current(i);
        if (_parts[i].LookKnown)
          _fromSpare.Looks[i] = _parts[i].ShownLook;
        else
          _fromSpare.Looks[i].clear();
      }
      // -1 makes SampleFrom and FromLook read the snapshot instead of a state.
      _fromSpare.State = -1;
      _fromSpare.Time = 0;
      std::swap(_from, _fromSpare);
    } else {
      _from.Reset();
      _from.State = _state;
      _from.Time = _stateTime;
    }
    _fading = true;
    _fadeElapsed = 0;
    _fadeDuration = blend;
  } else {
    _fading = false;
    _from.Reset();
  }
  // Changed only after the fade source is saved, since Current and the saved time still need the
  // old state above.
  _state = state;
  _stateTime = 0;
  _stateEntered.Invoke(_graph.States[static_cast<size_t>(state)].Name);
}

// All conditions must hold, so a transition without conditions always does. Triggers are only read
// here; LateUpdate clears them once the transition is taken.
bool Animator::Holds(size_t transition) const {
  const AnimatorTransition& t = _graph.Transitions[transition];
  for (size_t c = 0; c < t.Conditions.size(); ++c) {
    int value = _values[static_cast<size_t>(_conditionParams[transition][c])];
    const auto& cond = t.Conditions[c];
    bool ok = false;
    switch (cond.Op) {
      case ConditionOp::Equals:
        ok = value == cond.Value;
        break;
      case ConditionOp::Greater:
        ok = value > cond.Value;
        break;
      case ConditionOp::Less:
        ok = value < cond.Value;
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
    // Keeps the outgoing state moving during the fade; a snapshot ignores its time.
    _from.Time += dt;
    if (_fadeElapsed >= _fadeDuration) {
      _fading = false;
      _from.Reset();
    }
  }

  bool changed = false;
  // Graph order is priority: the first transition that fits wins, and the rest wait for a later
  // frame.
  for (size_t i = 0; i < _graph.Transitions.size() && !changed; ++i) {
    const auto& t = _graph.Transitions[i];
    int from = _transitionFrom[i], to = _transitionTo[i];
    // In state 1, a transition from state 2 is skipped, and so is an any-state transition to 1
    // unless it has ToSelf. Without that test it would restart the state every frame while its
    // conditions held.
    if (from >= 0 ? from != _state : (to == _state && !t.ToSelf)) continue;
    if (!Holds(i)) continue;
    // Only the taken transition's triggers are used up. Clearing comes before Enter, so a trigger
    // set by a StateEntered handler survives.
    for (size_t c = 0; c < t.Conditions.size(); ++c)
      if (t.Conditions[c].Op == ConditionOp::TriggerSet)
        _values[static_cast<size_t>(_conditionParams[i][c])] = 0;
    Enter(to, t.Blend);
    changed = true;
  }
  // Next is a fallback for frames in which no transition was taken. Time past Duration is not
  // carried over; the next state starts at 0.
  if (!changed && StateFinished()) {
    int next = _next[static_cast<size_t>(_state)];
    if (next >= 0) Enter(next, _graph.States[static_cast<size_t>(_state)].NextBlend);
  }
  if (!_hasGraph || _state < 0) return;  // a StateEntered handler may have dropped the graph
  ApplyPose();
}

void Animator::ApplyPose() {
  ReportUnboundParts();
  const auto& pose = _graph.States[static_cast<size_t>(_state)].Pose;
  // Looks are names and can't be blended, so a fade shows the old one up to half way and the new
  // one from there.
  const bool lateHalf = FadeWeight() >= 0.5f;
  for (size_t i = 0; i < _parts.size(); ++i) {
    Part& part = _parts[i];
    Node* node = part.Target.Get();
    if (!node) continue;
    PartValues v = Current(i);
    Vector3 p = node->LocalPosition(), e = node->LocalEulerAngles(), s = node->LocalScale();
    // Offsets and rotation add to the rest pose and scales multiply it: rest x 10 with X 2 gives
    // 12, rest scale 2 with 1.5 gives 3. Starting from rest each frame prevents drift, and z
    // position, x/y rotation and z scale stay as the node has them.
    node->SetLocalPosition({part.RestPosition.x + v.X, part.RestPosition.y + v.Y, p.z});
    node->SetLocalEulerAngles({e.x, e.y, part.RestEuler.z + v.Rot});
    node->SetLocalScale({part.RestScale.x * v.ScaleX, part.RestScale.y * v.ScaleY, s.z});

    const std::string& look = (!_fading || lateHalf) ? pose.LookOf(part.Name) : FromLook(i);
    // The callback runs only when the look changes, not each frame.
    if (look.empty() || (part.LookKnown && part.ShownLook == look)) continue;
    part.ShownLook = look;
    part.LookKnown = true;
    if (!part.Look) continue;
    const unsigned generation = _generation;
    part.Look(look);  // may rebind parts or replace the graph: touch nothing of `part` after this
    // The pose reference and the loop belong to the old graph, so stop here; the next LateUpdate
    // applies the new one.
    if (generation != _generation) return;
  }
}

// Runs at the first pose rather than in SetGraph, so parts may be bound after the graph is set.
// Binding a part or setting a graph makes it check again, but each missing name is logged once per
// graph.
void Animator::ReportUnboundParts() {
  if (_unboundChecked) return;
  _unboundChecked = true;
  for (const auto& state : _graph.States) {
    for (const auto& [name, partPose] : state.Pose.Parts) {
      if (HasPart(name) || _reportedParts.count(name)) continue;
      _reportedParts.insert(name);
      GetApp().GetLog().Error(
          fmt::format("ANIM: Animator on '{}': state '{}' drives part '{}', which is not bound",
                      GetNode().Name(), state.Name, name));
    }
  }
}

}  // namespace eng
