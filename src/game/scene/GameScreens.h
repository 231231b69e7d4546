#pragma once
// The game's screens and popups, authored in code: a screen-space canvas with two master canvases
// (the screens "Home", "Gameplay", "Win", "Lose", "Gallery" and, above them, the popups "Pause"
// and "Settings"), their controllers and widgets, and their buttons bound to the game states'
// handlers. Returns the UIController over the two layers.

#include "engine/core/Scene.h"

namespace game {

class GalleryState;
class GameplayState;
class HomeState;
class LoseState;
class UIController;
class WinState;

struct GameScreenStates {
  HomeState* home = nullptr;
  GameplayState* gameplay = nullptr;
  WinState* win = nullptr;
  LoseState* lose = nullptr;
  GalleryState* gallery = nullptr;
};

UIController& BuildGameScreens(eng::Scene& scene, const GameScreenStates& states);

}  // namespace game
