#pragma once
// A game state of the stack-based state machine (see GameStatesManager).

#include <string_view>

namespace game {

class GameStatesManager;

class IGameState {
 public:
  virtual ~IGameState() = default;

  // The manager that owns the state (set when the manager collects its states).
  virtual GameStatesManager* Manager() const = 0;
  virtual void SetManager(GameStatesManager* manager) = 0;
  // The state's fixed name, the key by which it is found; equal to its class name.
  virtual std::string_view Name() const = 0;
  // The state has come on top of the stack; `from` was on top before (null: none).
  virtual void Enter(IGameState* from) = 0;
  // The state has stopped being on top, or was popped; `to` is on top now (null: none).
  virtual void Exit(IGameState* to) = 0;
  // Once per frame while the state is on top.
  virtual void Tick() = 0;
};

}  // namespace game
