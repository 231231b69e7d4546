#pragma once
// Tween shortcuts for node transforms. Each starts a tween on the node's App (see
// TweenManager.h for timing and the callback contract); the node is the target, so
// Kill(node) stops them and destroying the node ends them silently.
//
//   DoScale(button, 1.1f, 0.15f).SetLoops(2, LoopType::Yoyo);

#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace eng {

class Node;

// World position.
TweenHandle DoMove(Node& node, Vector3 to, float duration);
// World y only; x and z are left to whatever else moves the node.
TweenHandle DoMoveY(Node& node, float y, float duration);
// Local scale; the float form scales all three axes to `to`.
TweenHandle DoScale(Node& node, Vector3 to, float duration);
TweenHandle DoScale(Node& node, float to, float duration);
// Local Euler angles in degrees, each axis the shortest way round.
TweenHandle DoLocalRotate(Node& node, Vector3 euler, float duration);
// Shakes the local scale around its value at the start and returns to it exactly (see
// TweenManager::Punch).
TweenHandle DoPunchScale(Node& node, Vector3 punch, float duration, int vibrato = 10,
                         float elasticity = 1);
// Moves the world position from where the node is when the tween starts through the waypoints.
TweenHandle DoPath(Node& node, std::vector<Vector3> waypoints, float duration);

}  // namespace eng
