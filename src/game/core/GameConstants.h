#pragma once
// The game's fixed start-up values and the content names the code relies on.
//
// The two layer properties are looked up in the given App's layer table on every read (nothing is
// cached): -1 when the table does not know the name.

#include <string_view>

#include "engine/app/App.h"

namespace game {

class GameConstants {
 public:
  GameConstants() = delete;

  static constexpr int TargetFrameRate = 60;
  static constexpr eng::ScreenOrientation ScreenOrientation = eng::ScreenOrientation::Portrait;
  static constexpr bool MultiTouchEnabled = false;

  static constexpr std::string_view MainSceneName = "Main";
  static constexpr std::string_view GameSceneName = "Game";  // not read by the game
  // The resource folder of the level assets (Level_0, Level_1, ...).
  static constexpr std::string_view LevelResourcesPath = "Game/Levels/";

  static constexpr std::string_view PlayerTag = "Player";  // not read by the game
  static constexpr std::string_view CoinTag = "Coin";      // not read by the game
  static constexpr std::string_view FX_Coins = "FX_Coin";  // not read by the game

  static constexpr std::string_view VisibleLevelLayerName = "level_visible";
  static constexpr std::string_view InvisibleLevelLayerName = "level_invisible";

  // The number of the layer "level_visible"; the level casts its pointer ray against it.
  static int VisibleLevel(const eng::App& app);
  // The number of the layer "level_invisible".
  static int InvisibleLevel(const eng::App& app);
};

}  // namespace game
