/*
 * Moves the painter's rig target and sets its animator flags during play, then gives the body over
 * to one end animation. Start reads the rest position once, so Setup has to come before it for
 * BackToInitPos to have the right goal.
 */
#include "game/gameplay/Human.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Rig.h"
#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/routine/CallAfter.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/tools/ListExtensions.h"

namespace game {

void Human::Setup(eng::Node* noseController, eng::Rig* rig, eng::Animator* animator,
                  std::vector<std::string> winTriggers, std::vector<std::string> loseTriggers) {
  _noseController = noseController;
  _rig = rig;
  _animator = animator;
  _winTriggers = std::move(winTriggers);
  _loseTriggers = std::move(loseTriggers);
}

void Human::Start() {
  if (auto* nose = _noseController.Get()) _initPose = nose->Position();
}

void Human::SetPosition(eng::Vector3 position) {
  eng::Node* nose = _noseController.Get();
  if (!nose) return;
  GetApp().Tweens().Kill(*nose);
  // At 60 frames a second this is about 0.14 of the remaining distance. A frame longer than about
  // 0.12 s clamps to 1 and lands on the target instead of passing it.
  float t = eng::Clamp01(GetApp().GetTime().DeltaTime() * 8.5f);
  nose->SetPosition(eng::Vector3::Lerp(nose->Position(), position, t));
}

void Human::BackToInitPos() {
  eng::Node* nose = _noseController.Get();
  if (!nose) return;
  GetApp().Tweens().Kill(*nose);
  eng::DoMove(*nose, _initPose, 0.5f);
}

void Human::SetPaintReaction(bool isGood) {
  eng::Animator* animator = _animator.Get();
  if (!animator) return;
  animator->SetBool("isGood", isGood);
  animator->SetBool("isBad", !isGood);
}

void Human::SetWinAnim() {
  EndAnim(_winTriggers);
}
void Human::SetLoseAnim() {
  EndAnim(_loseTriggers);
}

void Human::EndAnim(const std::vector<std::string>& triggers) {
  // With no weight the rig stops pulling towards the nose controller, which would otherwise work
  // against the end animation.
  if (auto* rig = _rig.Get()) rig->SetWeight(0);
  StopAllRoutines();
  // The list is captured by reference and read only after the delay, so callers must pass one that
  // lives as long as this component, as the two member lists do.
  StartRoutine(ScheduledAction(0.25f, [this, &triggers] {
    // An empty list fails here, inside the routine, and is logged; the content validator
    // refuses such a level before it ships.
    const std::string& trigger = ListExtensions::GetRandomItem(triggers, GetApp().GetRandom());
    if (auto* animator = _animator.Get()) animator->SetTrigger(trigger);
  }));
}

eng::Routine Human::ScheduledAction(float delay, eng::Callback action) {
  return eng::CallAfter(delay, std::move(action));
}

}  // namespace game
