#pragma once
// The gallery's state: the screen "Gallery" with every level as a card (GalleryView.h).
//
//   Enter        — the cards from the catalogue and the save: the shipped levels in their chapters
//                  (Chapters.h), then "My pictures"; shows the screen. A level is painted once it
//                  was won (its best stars, or the main road has passed it), reached when it is
//                  painted or the main road plays it next.
//   HandleCardButton(level) — a reached level: the main road's next level plays as PLAY would;
//                  any other is a replay (GameData::Replay): won or lost, the progress counter
//                  stays where it was. An unreached level does nothing.
//   HandleBackButton — back to the home screen.
// A best-stars value the save holds outside 0..3 counts as none, with one log line per level
// for the life of the state.

#include <set>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/states/GameStateBase.h"
#include "game/ui/game/GalleryView.h"

namespace game {

class GameData;
class Level;
class LevelController;
class UIController;

class GalleryState : public GameStateBase {
 public:
  std::string_view Name() const override { return "GalleryState"; }
  // Set by the content.
  void SetViewController(GalleryViewController* controller);

  void Inject(eng::Container& container) override;
  void Enter(IGameState* from) override;
  void Exit(IGameState*) override {}
  void Tick() override {}

  void HandleCardButton(Level* level);
  void HandleBackButton();

  // What the cards show now.
  std::vector<GallerySectionInfo> Sections();

 private:
  GalleryCardInfo CardFor(Level& level, int roadCount, bool onRoad);

  eng::Ref<GalleryViewController> _viewController;
  GameData* _gameData = nullptr;
  UIController* _uiController = nullptr;
  LevelController* _levelController = nullptr;
  std::set<std::string> _reportedOdd;
};

}  // namespace game
