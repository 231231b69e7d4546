/*
 * Carries values from the game into the widgets of the home, gameplay, win and lose screens. Setup
 * stores the widget references; each later update reads its reference again and does nothing when
 * it gives null. The home screen also logs the start-up time once.
 */
#include "game/ui/game/ScreenControllers.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/app/App.h"
#include "engine/core/ProcessClock.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UILabel.h"
#include "game/ui/game/ProgressBar.h"
#include "game/ui/game/StarsView.h"
#include "game/ui/game/TimeDisplay.h"

namespace game {

// Widens before adding 1, so the largest int cannot overflow: 2147483647 gives "LEVEL 2147483648".
std::string LevelText(int levelIndex) {
  return fmt::format("LEVEL {}", static_cast<long long>(levelIndex) + 1);
}

void HomeViewController::OnInputOpen() {
  // Set before the line is queued, so a second opening cannot queue another.
  if (_wasInteractive) return;
  _wasInteractive = true;
  // Once the frame that shows the screen taking presses is on the screen.
  auto say = [&app = GetApp()] {
    app.GetLog().InfoF("APP: interactive after {} ms",
                       std::lround(eng::MillisecondsSinceProcessStart()));
  };
  // Without a render system there is no frame to wait for, so the line is logged at once.
  if (auto* render = GetApp().GetSystem<eng::RenderSystem>())
    render->CallAfterFrame(say, _life);
  else
    say();
}

void GameplayViewController::Setup(eng::UILabel* levelText, ProgressBar* progressBar,
                                   TimeDisplay* timeDisplay, eng::UILabel* scoringNotice) {
  _levelText = eng::Ref<eng::UILabel>(levelText);
  _levelProgressBar = eng::Ref<ProgressBar>(progressBar);
  _timeDisplay = eng::Ref<TimeDisplay>(timeDisplay);
  _scoringNotice = eng::Ref<eng::UILabel>(scoringNotice);
  // Comes after the new label is stored, so that label is the one hidden.
  ShowScoringNotice(false);
}

void GameplayViewController::ShowScoringNotice(bool shown) {
  if (auto* label = _scoringNotice.Get(); label && label->GetNode().ActiveSelf() != shown)
    label->GetNode().SetActive(shown);
}

// Also false while a parent node is inactive, unlike the ActiveSelf test above.
bool GameplayViewController::ScoringNoticeShown() const {
  auto* label = _scoringNotice.Get();
  return label && label->GetNode().ActiveInHierarchy();
}

void GameplayViewController::UpdateLevelText(int levelIndex) {
  if (auto* label = _levelText.Get()) label->SetText(LevelText(levelIndex));
}

// 125 seconds is shown as minutes 2, seconds 5. _shownTime starts at -1, so a first value of 0
// still reaches the display.
void GameplayViewController::UpdateTimeText(int timeInSecounds) {
  // The display changes once a second; the frames between pass the same value.
  if (timeInSecounds == _shownTime) return;
  _shownTime = timeInSecounds;
  if (auto* display = _timeDisplay.Get())
    display->UpdateTimeText(timeInSecounds / 60, timeInSecounds % 60);
}

void WinViewController::Setup(eng::UILabel* levelText, game::StarsView* starsView) {
  _levelText = eng::Ref<eng::UILabel>(levelText);
  _starsView = eng::Ref<game::StarsView>(starsView);
}

void LoseViewController::ShowReason(const std::string& text) {
  if (auto* label = _reason.Get()) label->SetText(text);
}

void WinViewController::UpdateLevelText(int levelIndex) {
  if (auto* label = _levelText.Get()) label->SetText(LevelText(levelIndex));
}

}  // namespace game
