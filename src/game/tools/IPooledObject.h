#pragma once
// Implemented by components of pooled objects that want to know when they are handed out.

namespace game {

class IPooledObject {
 public:
  virtual ~IPooledObject() = default;
  // Each time the object is handed out by ObjectPooler::SpawnFromPool, after it has been
  // activated and placed.
  virtual void OnObjectSpawn() = 0;
  // For the object's own use (for instance before it switches itself off); the pooler never
  // calls it.
  virtual void OnObjectDisable() {}
};

}  // namespace game
