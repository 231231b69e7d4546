/*
 * Resets a star row and its rating word, then fills the stars in turn from a routine. Setup comes
 * before Animate, since it empties every star.
 */
#include "game/ui/game/StarsView.h"

#include <string>

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/ui/UILabel.h"
#include "game/ui/game/Star.h"

namespace game {

void StarsView::SetStars(const std::vector<Star*>& stars) {
  _stars.clear();
  for (Star* s : stars) _stars.emplace_back(s);
}

void StarsView::Setup(int starsCount) {
  for (auto& star : _stars)
    if (Star* s = star.Get()) s->Prepare();
  GetNode().SetActive(true);
  // Keeps the index starsCount - 1 inside the three words: 3 reads entry 2.
  if (starsCount < 1 || starsCount > static_cast<int>(_texts.size())) {
    GetApp().GetLog().Error("StarsView: no rating word for " + std::to_string(starsCount) +
                            " stars");
    return;
  }
  if (auto* label = _text.Get()) label->SetText(_texts[static_cast<size_t>(starsCount - 1)]);
}

void StarsView::Animate(int value, eng::Callback onComplete) {
  StopAllRoutines();
  if (value > static_cast<int>(_stars.size())) {
    GetApp().GetLog().Error("StarsView: " + std::to_string(value) + " stars asked for, " +
                            std::to_string(_stars.size()) + " shown");
  }
  // Spread so the last star is full by the time the win screen takes presses.
  StartRoutine(AnimateStars(value, 0.6f, std::move(onComplete)));
}

eng::Routine StarsView::AnimateStars(int value, float duration, eng::Callback onComplete) {
  // For 3 stars a part is 0.2 s: fills start at 0, 0.2 and 0.4 s, and the last ends at 0.7 s,
  // after the callback at 0.6 s. For 0 the loop never uses the quotient.
  float timeForPart = duration / static_cast<float>(value);
  for (int i = 0; i < value; ++i) {
    if (i < static_cast<int>(_stars.size()))
      if (Star* s = _stars[static_cast<size_t>(i)].Get()) s->Fill(0.3f);
    // Waits even for a star that is absent, so the total stays 0.6 s.
    co_await eng::WaitSeconds(timeForPart);
  }
  eng::Invoke(onComplete);
}

}  // namespace game
