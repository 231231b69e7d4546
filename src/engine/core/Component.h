#pragma once
// A component: behaviour attached to a Node.
//
// Lifecycle hooks, each called at most as described:
//   Inject(container) — while a scene (or a constructed prefab with a container) is set up, before
//                       any Awake of that batch. Fetch collaborators here.
//   Awake()     — once, when the component first exists on an active-in-hierarchy node (for a
//                 component added to an inactive node, when that node first becomes active; for a
//                 scene or prefab under construction, when construction finishes).
//   OnEnable()  — after Awake, and each time the component becomes active and enabled again.
//   Start()     — once, before the component's first Update; runs at the start of the frame
//                 after the component came to life, and only while it is active and enabled.
//   Update()    — each frame while active and enabled. Lower ExecutionOrder runs earlier; equal
//                 orders run in creation order.
//   LateUpdate()— each frame after all Updates, routines and tweens have stepped.
//   OnDisable() — when it stops being active and enabled (node deactivated, disabled, destroyed).
//                 Deactivating the node also stops the component's timed routines.
//   OnDestroy() — once, when the component (or its node) is destroyed at the end of the frame,
//                 if Awake ran. Its routines are stopped and tweens aimed at it end silently.

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {

class Node;
class Scene;
class App;
class Container;

class Component : public Object {
 public:
  ~Component() override;

  Node& GetNode() const { return *_node; }
  Scene& GetScene() const;
  App& GetApp() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // True when the node is active in the hierarchy and this component is enabled.
  bool IsActiveAndEnabled() const;
  bool IsPendingDestroy() const { return _pendingDestroy; }
  // Creation order within the scene (renderers break drawing ties with it).
  long CreationSerial() const { return _serial; }

  virtual int ExecutionOrder() const { return 0; }
  virtual void Inject(Container&) {}

  // Timed routines owned by this component (see routine/Routine.h). The first step runs inside
  // this call. Returns false (and logs an error) when the node is inactive in the hierarchy or
  // the component is already destroyed. A disabled component on an active node may run routines.
  bool StartRoutine(Routine routine);
  // Stops every routine of this component, and the routines they are running; none of them runs
  // another step.
  void StopAllRoutines();
  size_t RunningRoutineCount() const;

 protected:
  Component() = default;
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Node;
  friend class Scene;
  Node* _node = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _enabledState = false;  // OnEnable delivered without a matching OnDisable
  bool _started = false;
  bool _pendingDestroy = false;
  bool _destroyed = false;
  long _serial = 0;
  size_t _updateSlot = static_cast<size_t>(-1);
};

}  // namespace eng
