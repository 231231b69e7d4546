/*
 * Drives a filled image and its percentage label from one value so that they move together. The
 * timed animation and the immediate set both end in Show, which skips a widget that is not set.
 */
#include "game/ui/game/LevelProgressBar.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

#include "engine/app/App.h"
#include "engine/core/Math.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UILabel.h"

namespace game {

void LevelProgressBar::Show(float fill, float percentOf) {
  if (auto* image = _fill.Get()) image->SetFillAmount(std::clamp(fill, 0.0f, 1.0f));
  if (auto* label = _percentFillAmount.Get()) {
    char buffer[32];
    auto r = fmt::format_to_n(buffer, sizeof buffer, "{}%", static_cast<int>(percentOf * 100.0f));
    label->SetText(std::string_view(buffer, std::min(r.size, sizeof buffer)));
  }
}

void LevelProgressBar::Animate(float startF, float endF, eng::Callback onComplete) {
  StopAllRoutines();
  StartRoutine(AnimateFill(0.5f, startF, endF, std::move(onComplete)));
}

void LevelProgressBar::ForceValue(float value) {
  Show(value, value);
}

eng::Routine LevelProgressBar::AnimateFill(float duration, float startF, float endF,
                                           eng::Callback onComplete) {
  float t = 0;
  // t is a fraction of the duration: a 0.1 s frame over 0.5 s adds 0.2. The body runs before the
  // test, so one frame is shown even when the first step passes 1.
  do {
    t += GetApp().GetTime().DeltaTime() / duration;
    float f = eng::Lerp(startF, endF, std::clamp(t, 0.0f, 1.0f));
    Show(f, f);
    co_await eng::NextFrame();
  } while (t <= 1);
  eng::Invoke(onComplete);
}

}  // namespace game
