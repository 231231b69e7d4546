#pragma once
// The scene "Main", authored in code: the game engine (installer), the cameras and their two
// views, the environment, the level controller, the state machine, analytics, and the level
// session that plays levels until the screens drive play.

#include <string>

#include "engine/core/Scene.h"
#include "game/devtools/LevelSession.h"

namespace game {

struct MainSceneOptions {
  LevelSession::Options session;
  std::string dataDir;  // where the player's imported pictures and levels live
};

void BuildMainScene(eng::Scene& scene, const MainSceneOptions& options);

}  // namespace game
