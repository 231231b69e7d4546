/*
 * Carries the game from the home screen through play to the win or lose screen and back. The
 * states share GameData: whoever starts play sets CurrentLevel and Replay, then switches to
 * GameplayState, which spawns the level and listens to its callbacks. A win or a loss pushes its
 * state on top, while the level stays in place for the stars or the loss reason to be read from
 * it. Saved progress moves on in WinState::Enter, before anything there asks for the next level.
 * Handlers given to popups, levels and views hold an eng::Ref to their state and do nothing once
 * it is gone.
 */
#include "game/states/GameStates.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/di/Container.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/GameEngine.h"
#include "game/core/GameServices.h"
#include "game/core/PrefsManager.h"
#include "game/gameplay/GameCamera2D.h"
#include "game/gameplay/GameEnvironment.h"
#include "game/levels/GameData.h"
#include "game/levels/Level.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelPrefab.h"
#include "game/levels/LevelResult.h"
#include "game/levels/LevelStars.h"
#include "game/states/GameStatesManager.h"
#include "game/ui/game/Popups.h"
#include "game/ui/game/ProgressBar.h"
#include "game/ui/game/ScreenControllers.h"
#include "game/ui/game/StarsView.h"
#include "game/ui/game/UIController.h"

namespace game {

// The one rule for what PLAY, NEXT and the gallery's next card mean. A picked level wins over the
// saved progress; otherwise the saved index is turned into a catalogue index within the main road.
// Null when nothing is picked and the road is empty, so callers must check.
Level* NextLevelAfterProgress(const LevelController& levels) {
  if (Level* picked = levels.PickedLevel()) return picked;
  const int count = levels.MainRoadCount();
  if (count <= 0) return nullptr;
  return levels.GetLevel(LevelController::LevelAfterProgress(
      PrefsManager::LevelIndex(GameServices::Of(levels.GetApp()).PrefStore()), count));
}

// --- HomeState ----------------------------------------------------------------------------------

void HomeState::Inject(eng::Container& container) {
  _gameData = &container.Resolve<GameData>("HomeState");
  _uiController = &container.Resolve<UIController>("HomeState");
  _levelController = &container.Resolve<LevelController>("HomeState");
}

void HomeState::Enter(IGameState*) {
  _uiController->Show("Home");
}

void HomeState::HandlePlayButton() {
  // This may store null; GameplayState::Enter then asks once more and logs an error if there is
  // still no level.
  _gameData->CurrentLevel = NextLevelAfterProgress(*_levelController);
  _gameData->Replay = false;
  Manager()->SwitchState("GameplayState");
}

void HomeState::HandleGalleryButton() {
  // The saved index is zero-based, so 4 means five levels won. The cap at INT_MAX - 1 keeps the +
  // 1 from overflowing.
  const int won =
      std::min(PrefsManager::LevelIndex(GameServices::Of(GetApp()).PrefStore()), INT_MAX - 1) + 1;
  GetApp().GetLog().Info("HOME: opens the gallery (" + std::to_string(won) + " levels won)");
  AnalyticsManager::LogEvent(GetApp(), AnalyticsManager::kGalleryOpenEvent, won);
  Manager()->SwitchState("GalleryState");
}

void HomeState::HandleSettingsButton() {
  _uiController->HideAll();
  if (auto* popup = _uiController->ShowPopup<SettingsPopup>("Settings")) {
    // Listeners from an earlier opening go first, or one press could run the handler several times
    // on a popup that is used again.
    popup->RemoveAllEventsListeners();
    eng::Ref<HomeState> self(this);
    popup->AddBackButtonHandler([self] {
      if (auto* s = self.Get()) s->Settings_OnBackButton();
    });
  }
}

void HomeState::Settings_OnBackButton() {
  // HideAll took the home screen away as well, so closing the popup would not be enough: entering
  // HomeState is what shows "Home" again.
  Manager()->SwitchState("HomeState");
}

// --- GameplayState ------------------------------------------------------------------------------

void GameplayState::SetViewController(GameplayViewController* controller) {
  _viewController = eng::Ref<GameplayViewController>(controller);
}

void GameplayState::Inject(eng::Container& container) {
  _gameEngine = &container.Resolve<GameEngine>("GameplayState");
  _gameData = &container.Resolve<GameData>("GameplayState");
  _uiController = &container.Resolve<UIController>("GameplayState");
  _levelController = &container.Resolve<LevelController>("GameplayState");
  _gameCamera = &container.Resolve<GameCamera2D>("GameplayState");
  _environment = &container.Resolve<GameEnvironment>("GameplayState");
}

LevelPrefab* GameplayState::CurrentLevel() const {
  return _currLevel.Get();
}

// Sets up the view first and the level after it, so a missing level leaves the gameplay screen
// open with an error in the log. LoseState comes through here again for another try with the same
// CurrentLevel and Replay.
void GameplayState::Enter(IGameState*) {
  // The win and lose screens show the win view: its art is made ready while the level is played
  // (kept from the screen that closes now, if it showed it).
  _environment->PrepareWinArt();
  if (!_gameData->CurrentLevel.Get()) {
    // Nobody chose: the main road's level, never a replay.
    _gameData->CurrentLevel = NextLevelAfterProgress(*_levelController);
    _gameData->Replay = false;
  }
  _gameCamera->ActiveGameplayView();
  Level* level = _gameData->CurrentLevel.Get();
  _uiController->Show("Gameplay");
  auto* view = _viewController.Get();
  if (view) {
    // The view takes a zero-based number: level 6 is passed as 5.
    view->UpdateLevelText(ShownLevelNumber() - 1);
    if (auto* bar = view->LevelProgressBar()) bar->ForceValue(0);
  }
  if (!level) {
    GetApp().GetLog().Error("GameplayState: no level to play");
    return;
  }
  GetApp().GetLog().Info("GameplayState: playing level " + std::to_string(level->Index()) + " (" +
                         level->Name() + ")" + (_gameData->Replay ? ", a replay" : ""));
  // A spawned object that is not a LevelPrefab becomes null here, and Enter stops before any
  // callback is set.
  _currLevel =
      eng::Ref<LevelPrefab>(dynamic_cast<LevelPrefab*>(_levelController->SpawnLevel(*level)));
  LevelPrefab* spawned = _currLevel.Get();
  if (!spawned) return;
  // 0 marks a normal run; a replay passes its number, which starts at 1.
  spawned->SetReplayNumber(_gameData->Replay ? ShownLevelNumber() : 0);
  eng::Ref<GameplayState> self(this);
  spawned->Init(
      [self] {
        if (auto* s = self.Get()) s->OnLevelWin();
      },
      [self] {
        if (auto* s = self.Get()) s->OnLevelLoose();
      },
      [self] {
        if (auto* s = self.Get()) s->OnActiveStage();
      },
      [self] {
        if (auto* s = self.Get()) s->OnUpdateScore();
      },
      _gameCamera, _environment);
  // Input opens last, when the level already has its callbacks, camera and environment.
  spawned->SetAllowInput(true);
}

// The number a player sees, counted from 1. A replay shows its own place: index 2 gives 3.
// Otherwise it follows the save, whose index is that of the last level won: 4 means index 5 is
// being played, shown as 6, and -1 gives 1. The cap at INT_MAX - 2 leaves room for the + 2.
int GameplayState::ShownLevelNumber() const {
  Level* level = _gameData ? _gameData->CurrentLevel.Get() : nullptr;
  if (_gameData && _gameData->Replay && level && level->Index() >= 0 && level->Index() < INT_MAX)
    return level->Index() + 1;
  return std::min(PrefsManager::LevelIndex(GameServices::Of(GetApp()).PrefStore()), INT_MAX - 2) +
         2;
}

// Adds the frame time to the level's result, the clock that is shown. The text is read from
// LevelPrefab::Current and cut to whole seconds, so 12.9 shows as 12.
void GameplayState::Tick() {
  if (_stopPlaytime) return;
  LevelPrefab* level = _currLevel.Get();
  if (!level || !level->Result()) return;
  level->Result()->Time += GetApp().GetTime().DeltaTime();
  LevelPrefab* current = LevelPrefab::Current(GetApp());
  if (!current || !current->Result()) return;
  if (auto* view = _viewController.Get())
    view->UpdateTimeText(static_cast<int>(std::trunc(current->Result()->Time)));
}

void GameplayState::HandlePauseButton() {
  // Stops the play clock in Tick. Both handlers below clear the flag, and Enter does not, so
  // another way out of the pause has to clear it too.
  _stopPlaytime = true;
  if (auto* popup = _uiController->ShowPopup<PausePopup>("Pause")) {
    popup->RemoveAllEventsListeners();
    eng::Ref<GameplayState> self(this);
    popup->AddBackButtonHandler([self] {
      if (auto* s = self.Get()) s->Pause_OnBackButton();
    });
    popup->AddHomeButtonHandler([self] {
      if (auto* s = self.Get()) s->Pause_OnHomeButton();
    });
  }
}

void GameplayState::Pause_OnBackButton() {
  _stopPlaytime = false;
  // Play goes on in the same state: Enter must not run here, as it would spawn the level anew.
  _uiController->HidePopups();
}

void GameplayState::Pause_OnHomeButton() {
  _stopPlaytime = false;
  // Taken before Replay is cleared below, because ShownLevelNumber depends on it: a replay would
  // otherwise be reported under the progress number.
  const int number = ShownLevelNumber();
  GetApp().GetLog().Info("GameplayState: left level " + std::to_string(number) +
                         " for the home screen; the progress stays");
  AnalyticsManager::LogEvent(GetApp(), AnalyticsManager::kLevelQuitEvent, number);
  // The level and what follows the brush go: the home screen shows the painter alone.
  _environment->DeactiveLights();
  _environment->DeactiveSights();
  _environment->SetBackgroundWhite();
  _levelController->RemoveLevel();
  // Dropped together with the level, so Tick and CurrentLevel find nothing to work on at home.
  _currLevel = {};
  _gameData->Replay = false;
  Manager()->SwitchState("HomeState");
}

void GameplayState::OnLevelWin() {
  if (auto* level = _currLevel.Get()) {
    GetApp().GetLog().Info("GameplayState: level ended with " + std::to_string(level->BadPoints()) +
                           " bad points after " + std::to_string(GetApp().FrameCount()) +
                           " frames");
    GetApp().GetLog().Info("won, stars " + std::to_string(level->GetStars()));
  }
  // Pushed, not switched, and the level is not removed: WinState still reads its stars through
  // LevelPrefab::Current.
  Manager()->PushState("WinState");
}

void GameplayState::OnLevelLoose() {
  if (auto* level = _currLevel.Get())
    GetApp().GetLog().Info("GameplayState: level ended with " + std::to_string(level->BadPoints()) +
                           " bad points after " + std::to_string(GetApp().FrameCount()) +
                           " frames");
  GetApp().GetLog().Info("lost");
  Manager()->PushState("LoseState");
}

void GameplayState::OnActiveStage() {
  // A new stage starts with an empty bar, set at once by ForceValue, while OnUpdateScore moves it
  // with SetFill.
  if (auto* view = _viewController.Get())
    if (auto* bar = view->LevelProgressBar()) bar->ForceValue(0);
}

void GameplayState::OnUpdateScore() {
  auto* view = _viewController.Get();
  LevelPrefab* level = _currLevel.Get();
  // The level may report a score while the view or the result is missing; the update is then
  // skipped.
  if (!view || !level || !level->Result()) return;
  if (auto* bar = view->LevelProgressBar()) bar->SetFill(level->Result()->Score);
  // Samples that fail leave the score where it was: the stage cannot be finished until they work.
  view->ShowScoringNotice(level->Result()->SamplesFailing());
}

// --- WinState -----------------------------------------------------------------------------------

void WinState::SetViewController(WinViewController* controller) {
  _viewController = eng::Ref<WinViewController>(controller);
  if (!controller) return;
  eng::Ref<WinState> self(this);
  // Each call with a controller adds another listener, so a controller should be set once.
  controller->OnInAnimationStartEvent.Add([self] {
    WinState* s = self.Get();
    WinViewController* view = s ? s->_viewController.Get() : nullptr;
    if (!view) return;
    Level* level = s->_gameData ? s->_gameData->CurrentLevel.Get() : nullptr;
    // Zero-based, as in GameplayState. Enter raises the saved index before it shows the screen, so
    // on a normal win that index already names the level just won; a replay leaves it alone and
    // has to use the level's own index.
    view->UpdateLevelText(
        s->_gameData && s->_gameData->Replay && level
            ? level->Index()
            : PrefsManager::LevelIndex(GameServices::Of(s->GetApp()).PrefStore()));
    // The stars fill while the screen comes in: a player who presses NEXT as soon as it takes
    // presses has seen them.
    if (auto* stars = view->StarsView()) {
      stars->Setup(s->GetReachedStars());
      stars->Animate(s->GetReachedStars(), {});
    }
  });
}

void WinState::Inject(eng::Container& container) {
  _gameData = &container.Resolve<GameData>("WinState");
  _uiController = &container.Resolve<UIController>("WinState");
  _levelController = &container.Resolve<LevelController>("WinState");
  _gameCamera = &container.Resolve<GameCamera2D>("WinState");
  _environment = &container.Resolve<GameEnvironment>("WinState");
}

int WinState::GetReachedStars() const {
  LevelPrefab* level = LevelPrefab::Current(GetApp());
  // Without a current level the win still counts as one star.
  return level ? level->GetStars() : 1;
}

// The order matters: progress is raised first, so that the art prepared further down belongs to
// the level after this one, and the stars are saved before the screen shows.
void WinState::Enter(IGameState*) {
  Level* won = _gameData->CurrentLevel.Get();
  eng::PrefStore& store = GameServices::Of(GetApp()).PrefStore();
  // A replay, or a level off the main road (an imported one), leaves the progress where it was.
  if (!_gameData->Replay && (!won || !won->Imported))
    PrefsManager::IncrementLevelIndex(store, _levelController->MainRoadCount());
  // Replays and imported levels come here too. For an imported level these stars are what paints
  // its gallery card, as it never moves the progress.
  if (won && PrefsManager::RaiseBestStars(store, LevelStarsId(*won), GetReachedStars()))
    GetApp().GetLog().Info("WinState: best stars of " + won->Name() + ": " +
                           std::to_string(GetReachedStars()));
  // Next plays this one: its art is made while the win screen shows.
  if (Level* next = NextLevelAfterProgress(*_levelController)) _levelController->PrepareArt(*next);
  _uiController->Show("Win");
  _gameCamera->ActiveWinCamera();
  _environment->SetRandomBackground();
  _environment->SetActiveWinParticles(true);
  _environment->SetRoseteVisible(true);
}

void WinState::Exit(IGameState*) {
  // Takes back the confetti and the rosette. The camera is left on the win view;
  // GameplayState::Enter turns it back.
  _environment->SetActiveWinParticles(false);
  _environment->SetRoseteVisible(false);
}

void WinState::HandleNextLevelButton() {
  // Progress was already raised in Enter, so this is the following level. After a replay it is the
  // main road's next level, not the one after the replayed level.
  _gameData->CurrentLevel = NextLevelAfterProgress(*_levelController);
  _gameData->Replay = false;
  Manager()->SwitchState("GameplayState");
}

// --- LoseState ----------------------------------------------------------------------------------

void LoseState::SetViewController(LoseViewController* controller) {
  _viewController = eng::Ref<LoseViewController>(controller);
}

void LoseState::Inject(eng::Container& container) {
  _uiController = &container.Resolve<UIController>("LoseState");
  _gameCamera = &container.Resolve<GameCamera2D>("LoseState");
}

void LoseState::Enter(IGameState*) {
  // Why: what most of the level's bad points came from.
  if (auto* controller = _viewController.Get())
    controller->ShowReason(LevelPrefab::Current(GetApp())
                               ? LevelPrefab::Current(GetApp())->LossReason()
                               : std::string("Try again"));
  _uiController->Show("Lose");
  // A loss borrows the win view's camera but turns on neither confetti nor rosette, so it needs no
  // clean-up in an Exit.
  _gameCamera->ActiveWinCamera();
}

void LoseState::HandleResetLevelButton() {
  // CurrentLevel and Replay stay as they are: the same level is spawned again, and a lost replay
  // remains a replay.
  Manager()->SwitchState("GameplayState");
}

}  // namespace game
