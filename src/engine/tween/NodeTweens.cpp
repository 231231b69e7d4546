/*
 * Builds tweens on node transforms by giving the manager a getter and a setter for the property.
 * Both closures hold the node by reference, so they must not run after it is destroyed; passing
 * the node as the target is what ties the tween to its life.
 */
#include "engine/tween/NodeTweens.h"

#include <utility>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"

namespace eng {

namespace {
TweenManager& TweensOf(Node& node) {
  return node.GetScene().Tweens();
}
}  // namespace

TweenHandle DoMove(Node& node, Vector3 to, float duration) {
  return TweensOf(node).To<Vector3>(
      node, [&node] { return node.Position(); }, [&node](Vector3 p) { node.SetPosition(p); }, to,
      duration);
}

TweenHandle DoMoveY(Node& node, float y, float duration) {
  return TweensOf(node).To<float>(
      node, [&node] { return node.Position().y; },
      [&node](float v) {
        // Reads the position afresh on each write, so x and z changed by another tween meanwhile
        // are kept.
        Vector3 p = node.Position();
        p.y = v;
        node.SetPosition(p);
      },
      y, duration);
}

TweenHandle DoScale(Node& node, Vector3 to, float duration) {
  return TweensOf(node).To<Vector3>(
      node, [&node] { return node.LocalScale(); }, [&node](Vector3 s) { node.SetLocalScale(s); },
      to, duration);
}

TweenHandle DoScale(Node& node, float to, float duration) {
  return DoScale(node, Vector3{to, to, to}, duration);
}

TweenHandle DoLocalRotate(Node& node, Vector3 euler, float duration) {
  // Plain interpolation from 350 to 10 degrees would turn back through 340; ToAngles goes forward
  // 20.
  return TweensOf(node).ToAngles(
      node, [&node] { return node.LocalEulerAngles(); },
      [&node](Vector3 e) { node.SetLocalEulerAngles(e); }, euler, duration);
}

TweenHandle DoPunchScale(Node& node, Vector3 punch, float duration, int vibrato, float elasticity) {
  // Takes an offset, not an end value, since the scale returns to its start.
  return TweensOf(node).Punch(
      node, [&node] { return node.LocalScale(); }, [&node](Vector3 s) { node.SetLocalScale(s); },
      punch, duration, vibrato, elasticity);
}

TweenHandle DoPath(Node& node, std::vector<Vector3> waypoints, float duration) {
  return TweensOf(node).Path(
      node, [&node] { return node.Position(); }, [&node](Vector3 p) { node.SetPosition(p); },
      std::move(waypoints), duration);
}

}  // namespace eng
