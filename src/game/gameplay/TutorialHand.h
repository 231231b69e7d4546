#pragma once
// The hint hand of the very first level: it traces the shape along a chain of waypoint nodes
// and rocks gently until the player's first touch hides it.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

class TutorialHand : public eng::Component {
 public:
  // Set by the content: the hand graphic and the parent of the waypoint markers (in order).
  void Setup(eng::Node* hand, eng::Node* path) {
    _hand = hand;
    _path = path;
  }

  bool IsActive() const { return _isActive; }
  eng::Node* Hand() const { return _hand.Get(); }

  // Starts the hint; with no waypoints the tutorial's node is deactivated instead.
  void Show();
  // Stops the hand where it is and shrinks it to nothing over 0.25 s.
  void Hide();

 private:
  void StartIdleHandAnim();
  void StartFollowHandPath(std::vector<eng::Vector3> path);

  bool _isActive = false;
  eng::Ref<eng::Node> _hand;
  eng::Ref<eng::Node> _path;
};

}  // namespace game
