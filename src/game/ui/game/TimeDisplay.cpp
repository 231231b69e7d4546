/*
 * Formats minutes and seconds into a label, for a given time or for a quick count up from zero.
 * The count goes through UpdateTimeText on each frame, so both paths share one layout.
 */
#include "game/ui/game/TimeDisplay.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

#include "engine/app/App.h"
#include "engine/core/Math.h"
#include "engine/ui/UILabel.h"

namespace game {

char* TimeDisplay::GetTimePartText(int value, char* out, char* end) {
  auto size = static_cast<size_t>(end - out);
  return value < 10 ? fmt::format_to_n(out, size, "0{}", value).out
                    : fmt::format_to_n(out, size, "{}", value).out;
}

void TimeDisplay::Setup() {
  if (auto* label = _timeText.Get()) label->SetText("TIME: 00:00");
}

void TimeDisplay::UpdateTimeText(int minutes, int secounds) {
  auto* label = _timeText.Get();
  if (!label) return;
  // The longest text is "TIME: ", two parts of at most 12 characters and a colon: 31 characters,
  // so it fits.
  char buffer[48];
  char* end = buffer + sizeof buffer;
  char* p = fmt::format_to_n(buffer, sizeof buffer, "TIME: ").out;
  p = GetTimePartText(minutes, p, end);
  if (p < end) *p++ = ':';
  p = GetTimePartText(secounds, p, end);
  label->SetText(std::string_view(buffer, static_cast<size_t>(std::min(p, end) - buffer)));
}

void TimeDisplay::Animate(int value, eng::Callback onComplete) {
  StopAllRoutines();
  StartRoutine(AnimateText(value, 0.3f, std::move(onComplete)));
}

eng::Routine TimeDisplay::AnimateText(int value, float duration, eng::Callback onComplete) {
  float t = 0;
  while (t < duration) {
    t += GetApp().GetTime().DeltaTime();
    // With value 125 and t at 0.15 of 0.3 the ratio is 0.5, 62.5 is cut to 62, and the label reads
    // 01:02.
    auto current = static_cast<int>(
        eng::Lerp(0.0f, static_cast<float>(value), std::clamp(t / duration, 0.0f, 1.0f)));
    UpdateTimeText(current / 60, current % 60);
    co_await eng::NextFrame();
  }
  eng::Invoke(onComplete);
}

}  // namespace game
