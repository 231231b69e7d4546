/*
 * Empties a star by setting its graphic's scale to zero and fills it by tweening the scale to one;
 * without a graphic both do nothing.
 */
#include "game/ui/game/Star.h"

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/TweenManager.h"

namespace game {

void Star::Prepare() {
  if (eng::Node* fill = _fill.Get()) fill->SetLocalScale({0, 0, 0});
}

void Star::Fill(float duration) {
  eng::Node* fill = _fill.Get();
  if (!fill) return;
  GetApp().Tweens().Kill(*fill);
  eng::DoScale(*fill, eng::Vector3{1, 1, 1}, duration).SetEase(eng::Ease::InOutBack);
}

}  // namespace game
