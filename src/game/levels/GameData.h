#pragma once
// The shared data asset that carries the choice of the level to play next between the game
// states. One instance, authored with the content and registered in the main scene's container.
//
// CurrentLevel is a weak reference: the Level assets belong to the LevelController that loaded
// them (they die with its scene), while GameData may outlive that scene. A Level that is gone
// reads as none instead of dangling. Memory only; never persisted.

#include "engine/core/Object.h"
#include "game/levels/Level.h"

namespace game {

class GameData : public eng::Object {
 public:
  // The level the gameplay state plays when it is entered; may be none. Cleared by the level
  // controller when it is created, set by the home and win states.
  eng::Ref<Level> CurrentLevel;
  // True while CurrentLevel was picked in the gallery off the main road (a level already won):
  // its win leaves the progress counter as it was. Set by the gallery, cleared by the home
  // screen's PLAY and the win screen's NEXT, which go back to the main road.
  bool Replay = false;

  // Forgets the level choice. Nothing in the game calls it.
  void Init() {
    CurrentLevel = {};
    Replay = false;
  }
};

}  // namespace game
