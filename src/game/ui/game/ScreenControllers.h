#pragma once
// The controllers of the four screens: each is its screen's canvas (a UIViewControllerBase).
//
//   HomeViewController, LoseViewController — static screens apart from their buttons. The first
//     time the home screen takes presses in a run, once that frame is presented, the log says
//     "APP: interactive after N ms", N counted from the start of the process.
//   GameplayViewController — "LEVEL {0}" with {0} = levelIndex + 1; the time as minutes and
//     seconds (t / 60, t % 60) through its TimeDisplay; the stage's coverage progress bar.
//   WinViewController — "LEVEL {0}" with {0} = levelIndex + 1, the star row, and two events
//     raised when the screen starts and ends its in-animation.

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/UILabel.h"
#include "game/ui/framework/UICanvas.h"
#include "game/ui/game/ProgressBar.h"
#include "game/ui/game/StarsView.h"
#include "game/ui/game/TimeDisplay.h"

namespace game {

// "LEVEL {0}" with {0} = levelIndex + 1, in plain decimal.
std::string LevelText(int levelIndex);

class HomeViewController : public UIViewControllerBase {
 public:
  HomeViewController() : UIViewControllerBase("Home") {}
  // The first time the home screen's buttons take presses: logs how long the start took.
  void OnInputOpen() override;

 private:
  bool _wasInteractive = false;
  std::shared_ptr<int> _life = std::make_shared<int>(0);  // the start-up line's callback's
};

class LoseViewController : public UIViewControllerBase {
 public:
  LoseViewController() : UIViewControllerBase("Lose") {}
  // Set by the content: the line that says why the level was lost.
  void Setup(eng::UILabel* reason) { _reason = eng::Ref<eng::UILabel>(reason); }
  void ShowReason(const std::string& text);
  eng::UILabel* Reason() const { return _reason.Get(); }

 private:
  eng::Ref<eng::UILabel> _reason;
};

class GameplayViewController : public UIViewControllerBase {
 public:
  GameplayViewController() : UIViewControllerBase("Gameplay") {}
  // Set by the content.
  void Setup(eng::UILabel* levelText, ProgressBar* progressBar, TimeDisplay* timeDisplay,
             eng::UILabel* scoringNotice = nullptr);

  void UpdateLevelText(int levelIndex);
  void UpdateTimeText(int timeInSecounds);
  ProgressBar* LevelProgressBar() const { return _levelProgressBar.Get(); }
  // The line under the picture saying the painting cannot be measured (the stage cannot be
  // finished meanwhile), shown while `shown`.
  void ShowScoringNotice(bool shown);
  bool ScoringNoticeShown() const;
  static constexpr const char* kScoringNotice =
      "Your painting can't be measured just now.\nKeep painting: it counts once it can.";

 private:
  eng::Ref<eng::UILabel> _levelText;
  eng::Ref<ProgressBar> _levelProgressBar;
  eng::Ref<TimeDisplay> _timeDisplay;
  eng::Ref<eng::UILabel> _scoringNotice;
  int _shownTime = -1;
};

class WinViewController : public UIViewControllerBase {
 public:
  WinViewController() : UIViewControllerBase("Win") {}
  // Set by the content.
  void Setup(eng::UILabel* levelText, game::StarsView* starsView);

  eng::Event<> OnInAnimationStartEvent;
  eng::Event<> OnInAnimationEndEvent;

  void UpdateLevelText(int levelIndex);
  game::StarsView* StarsView() const { return _starsView.Get(); }

  void OnInAnimationStart() override { OnInAnimationStartEvent.Invoke(); }
  void OnInAnimationEnd() override { OnInAnimationEndEvent.Invoke(); }

 private:
  eng::Ref<eng::UILabel> _levelText;
  eng::Ref<game::StarsView> _starsView;
};

}  // namespace game
