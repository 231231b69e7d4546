#pragma once
// The level object on the root of a spawned level: a scene component that is a numbered level.
// Nothing in the game sets its index on a level object, so it stays 0.

#include "engine/core/Component.h"
#include "game/levels/ILevel.h"

namespace game {

class LevelPrefabBase : public eng::Component, public ILevel {
 public:
  int Index() const override { return _index; }
  void SetIndex(int index) { _index = index; }
  int Number() const { return LevelNumber(_index); }

 private:
  int _index = 0;
};

}  // namespace game
