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
//   HandleImportButton — the browser build's IMPORT in My pictures (CanImport): opens the
//                  browser's file picker; the chosen SVG is kept in <data>/pictures/ (which the
//                  page keeps in the browser's storage) and imported through the importer as a
//                  picture dropped there (so it is not imported again at the next start).
//   OnPicturePicked(path, problem) — what the picker gave (Tick asks for it): the import, one
//                  line on the screen and in the log saying what became of it, and the catalogue
//                  read again so the new level's card shows in My pictures.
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
class GameServices;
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
  void Tick() override;

  void HandleCardButton(Level* level);
  void HandleBackButton();
  void HandleImportButton();

  // Set by the content: the data folder, where imported pictures and levels live.
  void SetDataDir(std::string dataDir) { _dataDir = std::move(dataDir); }
  bool CanImport() const;
  // A picture the picker wrote to `path`, or the `problem` it had. Returns the line shown.
  std::string OnPicturePicked(const std::string& path, const std::string& problem);

  // What the cards show now.
  std::vector<GallerySectionInfo> Sections();

 private:
  GalleryCardInfo CardFor(Level& level, int roadCount, bool onRoad);

  eng::Ref<GalleryViewController> _viewController;
  GameData* _gameData = nullptr;
  UIController* _uiController = nullptr;
  LevelController* _levelController = nullptr;
  GameServices* _services = nullptr;  // its App's, taken at Inject
  std::set<std::string> _reportedOdd;
  std::string _dataDir;
};

}  // namespace game
