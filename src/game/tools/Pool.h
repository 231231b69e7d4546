#pragma once
// One pool of the ObjectPooler, authored with the content: a tag, what each copy is made from,
// and how many copies exist from the start. The pooler writes Parent, the holder node under which
// the copies live, when it creates the pool.

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace game {

class Pool {
 public:
  Pool(std::string tag, eng::Prefab prefab, int size)
      : _tag(std::move(tag)), _prefab(std::move(prefab)), _size(size) {}

  const std::string& Tag() const { return _tag; }
  const eng::Prefab& Prefab() const { return _prefab; }
  int Size() const { return _size; }

  // Set at run time by the pooler; null before the pools exist or once the holder is gone.
  eng::Ref<eng::Node> Parent;

 private:
  std::string _tag;
  eng::Prefab _prefab;
  int _size;
};

}  // namespace game
