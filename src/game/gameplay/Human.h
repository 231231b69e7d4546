#pragma once
// The painter character beside the canvas.
//
// While the player paints, its head follows the brush through the rig's target (the nose
// controller) and its animator shows whether the strokes are good ("isGood") or bad ("isBad").
// When the level ends it plays a randomly chosen win or lose animation trigger, a quarter of a
// second after the call; a second end call within that time replaces the first.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Animator;
class Rig;
}  // namespace eng

namespace game {

class Human : public eng::Component {
 public:
  // Set by the content.
  void Setup(eng::Node* noseController, eng::Rig* rig, eng::Animator* animator,
             std::vector<std::string> winTriggers, std::vector<std::string> loseTriggers);

  // Moves the nose controller towards `position` by the fraction clamp01(frame time × 8.5) of the
  // remaining distance; any return tween is stopped first, so following wins over returning.
  void SetPosition(eng::Vector3 position);
  // Tweens the nose controller back to its rest position over 0.5 s.
  void BackToInitPos();
  // "isGood" = isGood, "isBad" = !isGood.
  void SetPaintReaction(bool isGood);
  void SetWinAnim();
  void SetLoseAnim();

  eng::Vector3 InitPose() const { return _initPose; }
  eng::Node* NoseController() const { return _noseController.Get(); }

 protected:
  void Start() override;

 private:
  void EndAnim(const std::vector<std::string>& triggers);
  eng::Routine ScheduledAction(float delay, eng::Callback action);

  eng::Ref<eng::Node> _noseController;
  eng::Ref<eng::Rig> _rig;
  eng::Ref<eng::Animator> _animator;
  std::vector<std::string> _winTriggers;
  std::vector<std::string> _loseTriggers;
  eng::Vector3 _initPose{};
};

}  // namespace game
