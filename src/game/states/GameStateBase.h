#pragma once
// The base of every game state: a scene component below the state machine's node.

#include "engine/core/Component.h"
#include "game/states/IGameState.h"

namespace game {

class GameStateBase : public eng::Component, public IGameState {
 public:
  GameStatesManager* Manager() const override { return _manager; }
  void SetManager(GameStatesManager* manager) override { _manager = manager; }

 private:
  GameStatesManager* _manager = nullptr;
};

}  // namespace game
