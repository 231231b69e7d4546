/*
 * Passes a component's requests on to the scene reached through its node: enabling to the scene
 * itself, routines to its scheduler. A component without a node counts as inactive, but the scene,
 * app and routine calls dereference the node and need one attached.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"

namespace eng {

Component::~Component() {
  if (_node) GetScene().Routines().StopAll(*this);
}

Scene& Component::GetScene() const {
  return _node->GetScene();
}
App& Component::GetApp() const {
  return _node->GetScene().GetApp();
}

bool Component::IsActiveAndEnabled() const {
  return _enabled && !_destroyed && _node && _node->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // Before Awake or after destruction only the flag changes. Past this point _enabledState lets
  // Enable through only when false and Disable only when true.
  if (!_awoken || _destroyed) return;
  if (enabled && IsActiveAndEnabled() && !_enabledState)
    GetScene().Enable(*this);
  else if (!enabled && _enabledState)
    GetScene().Disable(*this);
}

bool Component::StartRoutine(Routine routine) {
  if (!routine.Valid()) return false;
  if (_destroyed || !_node->ActiveInHierarchy()) {
    GetScene().GetLog().Error("ROUTINE: can't start a routine on " + _node->Name() +
                              " because its node is inactive or destroyed");
    return false;
  }
  GetScene().Routines().Start(*this, std::move(routine));
  return true;
}

void Component::StopAllRoutines() {
  GetScene().Routines().StopAll(*this);
}

size_t Component::RunningRoutineCount() const {
  return GetScene().Routines().CountFor(*this);
}

}  // namespace eng
