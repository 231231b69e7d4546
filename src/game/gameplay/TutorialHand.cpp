/*
 * Runs two endless tweens on the hand, one rocking it and one moving it along the waypoints, until
 * Hide kills them and shrinks it. The two start helpers use the hand without a null check, so they
 * rely on Show having tested it.
 */
#include "game/gameplay/TutorialHand.h"

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/TweenManager.h"

namespace game {

void TutorialHand::Show() {
  eng::Node* path = _path.Get();
  eng::Node* hand = _hand.Get();
  if (!path || path->ChildCount() == 0 || !hand) {
    GetNode().SetActive(false);
    return;
  }
  std::vector<eng::Vector3> points;
  points.reserve(path->ChildCount());
  for (size_t i = 0; i < path->ChildCount(); ++i) points.push_back(path->GetChild(i)->Position());
  // Placed on the first waypoint before the path tween is built, so the hand doesn't set out from
  // wherever it was left.
  hand->SetPosition(points.front());
  _isActive = true;
  StartIdleHandAnim();
  StartFollowHandPath(std::move(points));
}

void TutorialHand::Hide() {
  _isActive = false;
  eng::Node* hand = _hand.Get();
  if (!hand) return;
  GetApp().Tweens().Kill(*hand);
  eng::DoScale(*hand, 0.0f, 0.25f);
}

void TutorialHand::StartIdleHandAnim() {
  eng::DoLocalRotate(*_hand.Get(), {0, 0, 5}, 1.0f).SetLoops(-1, eng::LoopType::Yoyo);
}

void TutorialHand::StartFollowHandPath(std::vector<eng::Vector3> path) {
  eng::DoPath(*_hand.Get(), std::move(path), 5.0f)
      .SetEase(eng::Ease::InOutSine)
      .SetLoops(-1, eng::LoopType::Restart);
}

}  // namespace game
