#pragma once
// The scene "Main", authored in code: the game engine (installer), the cameras and their two
// views, the environment, the level controller, the state machine, analytics, and the level
// session that plays levels until the screens drive play.

#include <functional>
#include <string>

#include "engine/core/Scene.h"

namespace game {

struct MainSceneOptions {
  // Start in play on the chosen level instead of at home (--play-level N).
  bool startInPlay = false;
  // Attached from above by the program's set-up (the developer session); runs once the states
  // and the home view exist, before analytics and the composition root.
  std::function<void(eng::Scene&)> attach;
  std::string dataDir;  // where the player's imported pictures and levels live
};

void BuildMainScene(eng::Scene& scene, const MainSceneOptions& options);

}  // namespace game
