/*
 * Moves an image's fill amount, by tween or at once. The bar keeps no value of its own; the image
 * holds it.
 */
#include "game/ui/game/ProgressBar.h"

#include <cmath>

#include "engine/app/App.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UITweens.h"

namespace game {

float ProgressBar::Fill() const {
  eng::UIImage* fill = _fill.Get();
  return fill ? fill->FillAmount() : 0.0f;
}

void ProgressBar::SetFill(float value) {
  eng::UIImage* fill = _fill.Get();
  // The negated comparison also turns NaN away: a comparison with NaN is false, so no tween
  // starts.
  if (!fill || !(std::fabs(fill->FillAmount() - value) > 0.005f)) return;
  GetApp().Tweens().Kill(*fill);
  eng::DoFillAmount(*fill, value, 0.2f);
}

void ProgressBar::FullFill(eng::Callback onComplete) {
  eng::UIImage* fill = _fill.Get();
  // Without an image onComplete is not called.
  if (!fill) return;
  GetApp().Tweens().Kill(*fill);
  eng::DoFillAmount(*fill, 1.0f, 0.2f)
      .SetEase(eng::Ease::InOutQuad)
      .OnComplete([cb = std::move(onComplete)] { eng::Invoke(cb); });
}

void ProgressBar::ForceValue(float value) {
  eng::UIImage* fill = _fill.Get();
  if (!fill) return;
  GetApp().Tweens().Kill(*fill);
  fill->SetFillAmount(value);
}

}  // namespace game
