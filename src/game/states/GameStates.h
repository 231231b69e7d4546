#pragma once
// The four states of the game's flow, on the state machine (GameStatesManager.h):
//
//   HomeState     — the starting state: the home screen; play picks the level after the stored
//                   progress and switches to the gameplay state; settings opens its popup, whose
//                   back button re-enters the home state; the gallery button switches to the
//                   gallery (GalleryState.h). Entered again from the gallery and from the pause
//                   popup's HOME.
//   GameplayState — plays GameData::CurrentLevel (the level after the stored progress when none
//                   is chosen): the gameplay view, the gameplay screen, a fresh copy of the level
//                   with its four callbacks; counts the stage's play time while on top and not
//                   paused; a win pushes WinState, a loss LoseState. The pause popup's HOME
//                   leaves the level (it is removed) for the home screen; the progress stays.
//                   A replay (GameData::Replay) shows the replayed level's own number.
//   WinState      — stores the progress (level_index + 1) on entering (not for a replay), and the
//                   level's best stars; shows the win screen with the number of the level won and
//                   its stars, turns the win effects on; next level switches to the gameplay state
//                   with the level after the progress (a replay goes back to the main road).
//   LoseState     — the lose screen over the win view; retry plays the same level again.
//
// Handle…Button operations are bound to the screens' buttons in the content.

#include <string_view>

#include "engine/core/Object.h"
#include "game/states/GameStateBase.h"

namespace eng {
class Container;
}

namespace game {

class GameCamera2D;
class GameData;
class GameEngine;
class GameEnvironment;
class GameplayViewController;
class Level;
class LevelController;
class LevelPrefab;
class LoseViewController;
class UIController;
class WinViewController;

// The level after the stored progress: catalogue index (level_index + 1) mod the main road's
// count, for any stored value (a floor modulo); null with an empty main road. A level picked on
// the controller (LevelController::PickLevel) comes instead.
Level* NextLevelAfterProgress(const LevelController& levels);

class HomeState : public GameStateBase {
 public:
  std::string_view Name() const override { return "HomeState"; }
  void Inject(eng::Container& container) override;
  void Enter(IGameState* from) override;
  void Exit(IGameState*) override {}
  void Tick() override {}

  void HandlePlayButton();
  void HandleSettingsButton();
  void HandleGalleryButton();

 private:
  void Settings_OnBackButton();

  GameData* _gameData = nullptr;
  UIController* _uiController = nullptr;
  LevelController* _levelController = nullptr;
};

class GameplayState : public GameStateBase {
 public:
  std::string_view Name() const override { return "GameplayState"; }
  // Set by the content.
  void SetViewController(GameplayViewController* controller);

  void Inject(eng::Container& container) override;
  void Enter(IGameState* from) override;
  void Exit(IGameState*) override {}
  void Tick() override;

  void HandlePauseButton();
  void OnLevelWin();
  void OnLevelLoose();
  void OnActiveStage();
  void OnUpdateScore();

  bool PlaytimeStopped() const { return _stopPlaytime; }
  LevelPrefab* CurrentLevel() const;

 private:
  void Pause_OnBackButton();
  void Pause_OnHomeButton();
  // The number the gameplay screen shows for the level in play.
  int ShownLevelNumber() const;

  eng::Ref<GameplayViewController> _viewController;
  GameEngine* _gameEngine = nullptr;
  GameData* _gameData = nullptr;
  UIController* _uiController = nullptr;
  LevelController* _levelController = nullptr;
  GameCamera2D* _gameCamera = nullptr;
  GameEnvironment* _environment = nullptr;
  bool _stopPlaytime = false;
  eng::Ref<LevelPrefab> _currLevel;
};

class WinState : public GameStateBase {
 public:
  std::string_view Name() const override { return "WinState"; }
  // Set by the content; the win screen's animation handlers are added here, once.
  void SetViewController(WinViewController* controller);

  void Inject(eng::Container& container) override;
  void Enter(IGameState* from) override;
  void Exit(IGameState* to) override;
  void Tick() override {}

  void HandleNextLevelButton();

 private:
  int GetReachedStars() const;

  eng::Ref<WinViewController> _viewController;
  GameData* _gameData = nullptr;
  UIController* _uiController = nullptr;
  LevelController* _levelController = nullptr;
  GameCamera2D* _gameCamera = nullptr;
  GameEnvironment* _environment = nullptr;
};

class LoseState : public GameStateBase {
 public:
  std::string_view Name() const override { return "LoseState"; }
  // Set by the content: it shows why the level was lost.
  void SetViewController(LoseViewController* controller);

  void Inject(eng::Container& container) override;
  void Enter(IGameState* from) override;
  void Exit(IGameState*) override {}
  void Tick() override {}

  void HandleResetLevelButton();

 private:
  eng::Ref<LoseViewController> _viewController;
  UIController* _uiController = nullptr;
  GameCamera2D* _gameCamera = nullptr;
};

}  // namespace game
