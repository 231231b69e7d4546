#pragma once
// The level catalogue: the levels loaded from one resource folder, looked up by index.
//
// The loader returns every asset under the folder, in its own order; the container keeps the
// levels in that order (it never sorts) and keeps the assets alive as long as it lives. An asset
// counts as a level when it is a LevelTemplateAsset with a LevelComponent (that component is
// taken) or when it implements ILevel itself (a Level); anything else is skipped silently.
// Lookups go by Index, first match wins. The unparsed-index marker Level::kUnparsedIndex is not
// an index: a level that carries it counts in LevelsCount but is never returned by a lookup.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/levels/ILevel.h"

namespace game {

// All assets stored under `resourcesPath`, in the loader's order. Must report its own failures
// in the log and return what it could load; it must not throw.
using LevelAssetLoader =
    std::function<std::vector<std::shared_ptr<eng::Object>>(const std::string& resourcesPath)>;

class LevelsContainer {
 public:
  // Loads the levels through `loader` (none when the loader is empty) and logs
  // "Created LevelsContainer with <n> levels" to `log`.
  LevelsContainer(eng::Log& log, const std::string& resourcesPath, const LevelAssetLoader& loader);

  int LevelsCount() const { return static_cast<int>(_levels.size()); }
  const std::vector<ILevel*>& Levels() const { return _levels; }

  // The first level whose Index is `index`, or null.
  ILevel* GetLevelByIndex(int index) const;
  // The first level whose Index is `index` if it is a T, else null (a first match of another
  // kind hides later matches of kind T).
  template <typename T>
  T* GetLevelByIndex(int index) const {
    return dynamic_cast<T*>(GetLevelByIndex(index));
  }
  // The level with the next index, or null; there is no wrap-around.
  ILevel* GetNextLevel(const ILevel& level) const;
  template <typename T>
  T* GetNextLevel(const T& level) const {
    return dynamic_cast<T*>(GetNextLevel(static_cast<const ILevel&>(level)));
  }

 private:
  std::vector<ILevel*> LoadLevelsFromResources(const std::string& path,
                                               const LevelAssetLoader& loader);

  std::vector<std::shared_ptr<eng::Object>> _assets;  // keeps the levels alive
  std::vector<ILevel*> _levels;
};

}  // namespace game
