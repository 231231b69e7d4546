#pragma once
// The base of level data assets.

#include "engine/core/Object.h"
#include "game/levels/ILevel.h"

namespace game {

class LevelAssetBase : public eng::Object, public ILevel {
 public:
  // One-based number shown to the player.
  int Number() const { return LevelNumber(Index()); }
};

}  // namespace game
