#pragma once
// Tag-keyed pools of ready-made copies, so objects are shown and hidden instead of created and
// destroyed while the game runs.
//
// Before its first frame the pooler builds every pool of its list, in order: a holder node named
// with the pool's tag under the pooler's node, and Size copies of the pool's prefab under it, each
// switched off and injected through the scene's container. A copy is free while its own active
// flag is off and in use while it is on; nothing else is tracked.
//
// SpawnFromPool hands out the earliest-created free copy of the tag: it switches the copy on,
// places it at the world position and rotation given, and calls OnObjectSpawn on the first
// component of the copy that implements IPooledObject. When every copy is in use the pool grows
// by one copy (pools have no upper bound). A copy goes back simply by switching itself off, or
// through ResetPool / ResetAllPools (OnObjectDisable is not called).
//
// Failures, logged and otherwise harmless:
//   - an unknown tag in SpawnFromPool: "Can't find object of tag: <tag>. Please check inserted
//     tag." and nullptr; in ResetPool: false, without a message;
//   - two pools with the same tag: one error line; that pool and those after it are not built;
//   - a pool without a prefab: one error line; the pool exists but hands out nothing.
// A copy destroyed by someone else leaves its pool; the pool grows again when it needs to.
//
// The pooler of an App woken last is Instance(app) while it lives.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "game/tools/Pool.h"

namespace eng {
class App;
class Container;
class Node;
}  // namespace eng

namespace game {

class ObjectPooler : public eng::Component {
 public:
  // The pooler of `app` woken last, while it lives; null otherwise.
  static ObjectPooler* Instance(eng::App& app);

  // Set by the content before the first frame: the pools, in creation order.
  void SetPools(std::vector<std::shared_ptr<Pool>> pools) { _poolsList = std::move(pools); }
  const std::vector<std::shared_ptr<Pool>>& Pools() const { return _poolsList; }

  eng::Node* SpawnFromPool(std::string_view tag, eng::Vector3 position,
                           const eng::Quaternion& rotation = eng::Quaternion::Identity());
  bool ResetPool(std::string_view tag);
  void ResetAllPools();

  // Every copy of the pool that still exists, in creation order (empty for an unknown tag).
  std::vector<eng::Node*> Copies(std::string_view tag) const;
  bool PoolsCreated() const { return _created; }

  void Inject(eng::Container& container) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  using CopyList = std::vector<eng::Ref<eng::Node>>;
  void CreatePools();
  eng::Node* CreateNewObject(Pool& pool, CopyList& objectPool);
  struct Slot {
    eng::Ref<ObjectPooler> instance;
  };

  std::vector<std::shared_ptr<Pool>> _poolsList;
  std::map<std::string, CopyList, std::less<>> _poolDictionary;
  eng::Container* _injectionContainer = nullptr;
  bool _created = false;
};

}  // namespace game
