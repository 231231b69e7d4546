/*
 * Turns the node each frame by composing a small quaternion with its current rotation.
 */
#include "game/tools/Rotate.h"

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/core/Quaternion.h"

namespace game {

void Rotate::Update() {
  if (eng::Vector3::Approximately(_rotateSpeed, eng::Vector3::Zero())) return;
  const float dt = GetApp().GetTime().DeltaTime();
  if (dt == 0) return;
  eng::Node& node = GetNode();
  const eng::Quaternion turn = eng::Quaternion::Euler(_rotateSpeed * dt);
  // The turn is multiplied on the right to act about the node's own axes, on the left for the
  // world's.
  if (_rotateSpace == RotateSpace::Self) {
    eng::Quaternion local = eng::Quaternion::Euler(node.LocalEulerAngles()) * turn;
    node.SetLocalEulerAngles(local.Normalized().ToEuler());
  } else {
    eng::SetWorldRotation(node, turn * eng::WorldRotation(node));
  }
}

}  // namespace game
