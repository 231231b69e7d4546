/*
 * Writes a coin total into a label, either at once or as a short count from zero run by a
 * per-frame routine.
 */
#include "game/ui/game/CoinsCounter.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

#include "engine/app/App.h"
#include "engine/core/Math.h"
#include "engine/ui/UILabel.h"

namespace game {

void CoinsCounter::Show(int coins) {
  if (auto* label = _text.Get()) {
    char buffer[32];
    auto r = fmt::format_to_n(buffer, sizeof buffer, "COINS: {}", coins);
    // r.size is the untruncated length, so min keeps the view inside the buffer.
    label->SetText(std::string_view(buffer, std::min(r.size, sizeof buffer)));
  }
}

void CoinsCounter::Setup() {
  Show(0);
}

void CoinsCounter::Animate(int count, eng::Callback onComplete) {
  StopAllRoutines();
  StartRoutine(AnimateText(count, 0.2f, std::move(onComplete)));
}

eng::Routine CoinsCounter::AnimateText(int value, float duration, eng::Callback onComplete) {
  float t = 0;
  while (t < duration) {
    t += GetApp().GetTime().DeltaTime();
    // With value 50 and t at 0.1 the ratio is 0.5 and 25 shows.
    Show(static_cast<int>(
        eng::Lerp(0.0f, static_cast<float>(value), std::clamp(t / duration, 0.0f, 1.0f))));
    co_await eng::NextFrame();
  }
  eng::Invoke(onComplete);
}

}  // namespace game
