#pragma once
// The game on an App: layers, saves, analytics folder, systems, the level catalogue's loader,
// the start-up hook and the scenes. Owned by main for the life of the App.

#include <memory>
#include <string>

#include "game/devtools/LevelSession.h"

namespace eng {
class App;
class PrefStore;
}  // namespace eng

namespace game {

struct GameOptions {
  // "" = the platform's preference folder; for autoplay, a fresh temporary folder removed when
  // the game ends, so a developer run never touches the player's progress.
  std::string dataDir;
  std::string firstScene = "Main";
  LevelSession::Options session;
  bool validateContent = true;  // refuse to start on content that fails the checks
};

class Game {
 public:
  Game();
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Everything before the first scene; then launches it. False (with the reason logged) when the
  // game cannot start.
  bool Setup(eng::App& app, const GameOptions& options);

  const std::string& DataDir() const { return _dataDir; }
  // True when DataDir is a temporary folder this Game made (and removes when destroyed).
  bool DataDirIsTemporary() const { return _temporaryDataDir; }

  // The layers of the play field.
  static constexpr int kVisibleLayer = 8;
  static constexpr int kInvisibleLayer = 9;
  static void ConfigureLayers(eng::App& app);
  // Physics and the painting kit, with the painting point 200 pixels above the finger.
  static void AddPlayFieldSystems(eng::App& app);

 private:
  eng::App* _app = nullptr;  // the App set up (it outlives this Game)
  std::unique_ptr<eng::PrefStore> _prefs;
  std::string _dataDir;
  bool _temporaryDataDir = false;
};

}  // namespace game
