/*
 * Drives the game's flow by finding states by name in a collected list and changing a stack of
 * them. Awake fills that list; until it has run, lookups fail and a requested change only logs.
 * Push, switch and pop each remember the old top, edit the stack, then notify the old and new top
 * where there is one.
 */
#include "game/states/GameStatesManager.h"

#include <string>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace game {

void GameStatesManager::Awake() {
  _gameStates.clear();
  GetNode().GetComponentsInChildren(_gameStates, false);
  for (GameStateBase* state : _gameStates) state->SetManager(this);
}

void GameStatesManager::Start() {
  GameStateBase* starting = _startingState.Get();
  if (starting == nullptr) {
    // A machine that holds no states at all has nothing to enter; one that holds states but
    // names none to start with is a content mistake.
    if (_gameStates.empty())
      GetApp().GetLog().Info("GameStatesManager: no game states; nothing is entered");
    else
      GetApp().GetLog().Error("GameStatesManager: no starting state is set; nothing is entered");
    return;
  }
  // The start goes through the name lookup too, so a starting state that Awake did not collect is
  // logged as missing and not entered.
  PushState(starting->Name());
}

void GameStatesManager::Update() {
  // The top is read once, so a state pushed during this Tick gets its first Tick next frame.
  if (!_gameStatesStack.empty()) _gameStatesStack.back()->Tick();
}

GameStateBase* GameStatesManager::FindByName(std::string_view name) const {
  for (GameStateBase* state : _gameStates)
    if (state->Name() == name) return state;
  return nullptr;
}

void GameStatesManager::LogMissing(std::string_view name) {
  GetApp().GetLog().Error("Couldn't find state named: " + std::string(name));
}

void GameStatesManager::PushState(std::string_view gameStateName) {
  GameStateBase* state = FindByName(gameStateName);
  if (state == nullptr) {
    LogMissing(gameStateName);
    return;
  }
  IGameState* from = CurrentState();
  _gameStatesStack.push_back(state);
  if (from != nullptr) from->Exit(state);
  state->Enter(from);
}

IGameState* GameStatesManager::SwitchState(std::string_view gameStateName) {
  GameStateBase* state = FindByName(gameStateName);
  if (state == nullptr) {
    LogMissing(gameStateName);
    return nullptr;
  }
  // Read before the stack is cleared, or the old top would be lost. Switching from [A, B] to A
  // leaves [A]: B gets Exit, then A gets Enter.
  IGameState* from = CurrentState();
  _gameStatesStack.clear();
  _gameStatesStack.push_back(state);
  if (from != nullptr) from->Exit(state);
  state->Enter(from);
  return state;
}

void GameStatesManager::PopState() {
  if (_gameStatesStack.empty()) return;
  IGameState* from = _gameStatesStack.back();
  _gameStatesStack.pop_back();
  IGameState* to = CurrentState();
  from->Exit(to);
  if (to != nullptr) to->Enter(from);
}

GameStateBase* GameStatesManager::GetGameState(const std::type_info& type) const {
  for (GameStateBase* state : _gameStates)
    if (typeid(*state) == type) return state;
  return nullptr;
}

}  // namespace game
