#pragma once
// The stack-based state machine of the game's flow.
//
// On creation (Awake) the manager collects every GameStateBase on its own node and on the active
// nodes below it, in depth-first order, and becomes their Manager; states on inactive nodes are
// never collected. Before the first frame it pushes the starting state. Every frame it ticks the
// state on top of the stack only.
//
// Changes go by name (first collected state with that exact name):
//   PushState   — the found state goes on top; the ones below stay (not ticked).
//   SwitchState — the found state becomes the only one on the stack.
//   PopState    — the top goes; the one below comes back on top.
// Each change updates the stack first, then calls Exit(new top) on the old top, then Enter(old
// top) on the new one; a state changing state inside Enter sees the stack as left by the change
// in progress. An unknown name logs "Couldn't find state named: <name>" and changes nothing.

#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/states/GameStateBase.h"
#include "game/states/IGameState.h"

namespace game {

class GameStatesManager : public eng::Component {
 public:
  // Set by the content: the state entered before the first frame.
  void SetStartingState(GameStateBase* state) { _startingState = state; }

  void PushState(std::string_view gameStateName);
  // The state entered, or null when no state has that name.
  IGameState* SwitchState(std::string_view gameStateName);
  void PopState();

  // The first collected state whose run-time class is exactly `type` (a subclass does not match).
  GameStateBase* GetGameState(const std::type_info& type) const;
  template <typename T>
  T* GetGameState() const {
    return static_cast<T*>(GetGameState(typeid(T)));
  }

  // The top of the stack, or null when the stack is empty.
  IGameState* CurrentState() const {
    return _gameStatesStack.empty() ? nullptr : _gameStatesStack.back();
  }
  // The stack, bottom first.
  const std::vector<IGameState*>& Stack() const { return _gameStatesStack; }
  // The collected states, in scene order.
  const std::vector<GameStateBase*>& GameStates() const { return _gameStates; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  GameStateBase* FindByName(std::string_view name) const;
  void LogMissing(std::string_view name);

  eng::Ref<GameStateBase> _startingState;
  std::vector<GameStateBase*> _gameStates;
  std::vector<IGameState*> _gameStatesStack;
};

}  // namespace game
