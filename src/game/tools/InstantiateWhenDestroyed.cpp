/*
 * On destruction, reads the dying node's position while it is still available and instantiates the
 * prefab there.
 */
#include "game/tools/InstantiateWhenDestroyed.h"

#include "engine/core/Node.h"

namespace game {

void InstantiateWhenDestroyed::OnDestroy() {
  if (!_prefab.Valid()) return;
  eng::Scene& scene = GetScene();
  if (scene.TearingDown()) return;
  _prefab.InstantiateAsBuilt(scene, GetNode().Position());
}

}  // namespace game
