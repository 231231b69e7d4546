#pragma once
// Animator: plays an AnimatorGraph (see AnimatorGraph.h) on the named parts of a character.
//
// Set-up (at build time, before the first frame):
//   auto& anim = character.AddComponent<eng::Animator>();
//   anim.SetGraph(graph);                                   // starts in the default state
//   anim.BindPart("head", headNode, [&](const std::string& look) { ... swap the sprite ... });
//   anim.BindPart("body", bodyNode);
// BindPart captures the node's local transform as the part's rest transform; poses are offsets
// from it. A bound part's local position, rotation and scale belong to the animator from then on:
// they are rewritten every frame (x/y of the position, z of the rotation, x/y of the scale).
//
// Frame: the animator works in LateUpdate with ExecutionOrder kExecutionOrder, so parameters set
// by any Update, routine or tween callback of the frame count in that same frame, and the Rig
// (a higher order) sees the finished pose. Each LateUpdate, with dt = the scaled frame time:
//   1. the state's time (and a running cross-fade) advance by dt;
//   2. the first transition (in authored order) whose conditions hold fires: its triggers are
//      consumed and its target state starts at time 0, cross-fading over the transition's blend;
//      when none fires and a finished play-once state names a `next`, that state starts instead.
//      At most one state change happens per frame;
//   3. the pose is written to the bound parts: during a cross-fade every channel is the linear
//      blend from the outgoing pose (still playing) to the incoming one; a part's look switches
//      at the half-way point of the fade (at once for a cut).
// A cross-fade interrupted by another transition blends on from the values shown at that moment.
//
// Looks: the look callback runs only when the look to show for a part changes, and a pose that
// names no look for a part leaves its look alone. After BindPart the current look is unknown, so
// the next frame always reports the state's look.
//
// Parameters: Set/Get on a name the graph does not declare, or of another type, logs one error
// line per name ("ANIM: Animator on 'painter': unknown parameter 'isGod'") and does nothing
// (getters return false / 0).

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorGraph.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class Node;

class Animator : public Component {
 public:
  static constexpr int kExecutionOrder = 900;
  using LookFunction = std::function<void(const std::string& look)>;

  int ExecutionOrder() const override { return kExecutionOrder; }

  // Replaces the graph, resets every parameter to its default and enters the default state at
  // time 0 (no StateEntered for it). An invalid graph (AnimatorGraph::Validate) is refused with an
  // error line naming the field, and the animator keeps none: it then does nothing.
  bool SetGraph(AnimatorGraph graph);
  bool HasGraph() const { return _hasGraph; }
  const AnimatorGraph& Graph() const { return _graph; }

  // Binds (or rebinds) a part name to a node; see above. The node may die first: the part is then
  // skipped. A pose naming a part that is not bound logs one error line per part name.
  void BindPart(const std::string& name, Node& node, LookFunction look = {});
  bool HasPart(std::string_view name) const;

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;

  // "" without a graph.
  const std::string& CurrentStateName() const;
  // Seconds of scaled time since the current state was entered (not clamped to its duration).
  float StateTime() const { return static_cast<float>(_stateTime); }
  // True for a play-once state whose duration has passed (it is holding its last values).
  bool StateFinished() const;
  bool IsBlending() const { return _fading; }

  // Jumps to a state as a transition would (cross-fading over `blend` seconds). Unknown names
  // log an error and change nothing.
  bool Play(std::string_view state, float blend = 0);

  // Called with the state's name whenever a transition, a `next` or Play enters a state.
  Event<const std::string&>& StateEntered() { return _stateEntered; }

 protected:
  void LateUpdate() override;

 private:
  struct Part {
    std::string name;
    Ref<Node> target;
    LookFunction look;
    Vector3 restPosition;
    Vector3 restEuler;
    Vector3 restScale;
    std::string shownLook;
    bool lookKnown = false;
  };

  // Where the outgoing side of a cross-fade comes from: a state still playing, or the values
  // shown when a fade was interrupted.
  struct FadeSource {
    int state = -1;  // -1: the snapshot
    double time = 0;
    std::vector<PartValues> values;  // by part index; read only for a snapshot
    std::vector<std::string> looks;
    // Back to "no source"; the buffers keep their storage for the next snapshot.
    void Reset() {
      state = -1;
      time = 0;
    }
  };

  void Enter(int state, float blend);
  bool Holds(size_t transition) const;
  float PoseTime(int state, double time) const;
  PartValues SampleFrom(size_t part) const;
  const std::string& FromLook(size_t part) const;
  PartValues Current(size_t part) const;
  float FadeWeight() const;
  void ApplyPose();
  void ReportUnboundParts();
  // The index of a parameter of that type, or -1 after reporting the name (once).
  int Lookup(std::string_view name, ParameterType type) const;

  AnimatorGraph _graph;
  bool _hasGraph = false;
  std::vector<int> _values;          // by parameter index
  std::vector<int> _transitionFrom;  // by transition index; -1 = any state
  std::vector<int> _transitionTo;
  std::vector<std::vector<int>> _conditionParams;  // by transition, by condition
  std::vector<int> _next;                          // by state index; -1 = none
  int _state = -1;
  double _stateTime = 0;
  bool _fading = false;
  double _fadeElapsed = 0;
  float _fadeDuration = 0;
  FadeSource _from;
  FadeSource _fromSpare;  // the next snapshot is built here (Current reads _from), then swapped in
  std::vector<Part> _parts;
  mutable std::set<std::string, std::less<>> _reportedNames;
  std::set<std::string, std::less<>> _reportedParts;
  bool _unboundChecked = false;
  unsigned _generation = 0;  // changes when the graph changes
  Event<const std::string&> _stateEntered;
};

}  // namespace eng
