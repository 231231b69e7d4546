#pragma once
// Spins its node at a constant rate: each frame it turns the node by RotateSpeed × the frame's
// scaled delta time (degrees about x, y and z), about the world's axes or the node's own. A zero
// speed does nothing; at time scale 0 the node stands still.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

enum class RotateSpace { World, Self };

class Rotate : public eng::Component {
 public:
  Rotate() = default;
  Rotate(eng::Vector3 degreesPerSecond, RotateSpace space)
      : _rotateSpeed(degreesPerSecond), _rotateSpace(space) {}

  // Set by the content.
  void SetRotateSpeed(eng::Vector3 degreesPerSecond) { _rotateSpeed = degreesPerSecond; }
  void SetRotateSpace(RotateSpace space) { _rotateSpace = space; }
  eng::Vector3 RotateSpeed() const { return _rotateSpeed; }
  RotateSpace Space() const { return _rotateSpace; }

 protected:
  void Update() override;

 private:
  eng::Vector3 _rotateSpeed{};
  RotateSpace _rotateSpace = RotateSpace::Self;
};

}  // namespace game
