#pragma once
// Spawns a copy of a prefab where its node was, when the node is destroyed.
//
// The copy is a new top-level node at the destroyed node's world position at that moment; it
// keeps the rotation and scale its prefab gives it. An empty prefab spawns nothing. Nothing is
// spawned while the whole scene is being unloaded: the copy would land in a scene that no longer
// exists.

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace game {

class InstantiateWhenDestroyed : public eng::Component {
 public:
  InstantiateWhenDestroyed() = default;
  explicit InstantiateWhenDestroyed(eng::Prefab prefab) : _prefab(std::move(prefab)) {}
  void SetPrefab(eng::Prefab prefab) { _prefab = std::move(prefab); }  // set by the content

 protected:
  void OnDestroy() override;

 private:
  eng::Prefab _prefab;
};

}  // namespace game
