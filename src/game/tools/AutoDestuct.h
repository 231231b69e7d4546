#pragma once
// Destroys its own node a set time after it is enabled.
//
// Each enabling schedules one destruction `_delay` seconds of scaled game time later; disabling
// does not cancel it, and enabling again schedules one more, so the first scheduled time wins.
// The timer belongs to the node, not to this component: it keeps running while the node is
// switched off and ends quietly if the node is destroyed before it fires.

#include "engine/core/Component.h"

namespace game {

class AutoDestuct : public eng::Component {
 public:
  explicit AutoDestuct(float delay = 0) : _delay(delay) {}
  float Delay() const { return _delay; }
  void SetDelay(float seconds) { _delay = seconds; }  // set by the content

 protected:
  void OnEnable() override;

 private:
  float _delay;
};

}  // namespace game
