/*
 * Turns the loader's assets into a list of borrowed ILevel pointers once, at construction, and
 * answers each lookup with a linear scan of that list.
 */
#include "game/levels/LevelsContainer.h"

#include <climits>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "game/levels/Level.h"
#include "game/levels/LevelTemplateAsset.h"

namespace game {

// Building _levels also fills _assets, so _assets must stay declared before _levels: members are
// constructed in declaration order, and the other way round the load would write to a vector not
// yet constructed.
LevelsContainer::LevelsContainer(eng::Log& log, const std::string& resourcesPath,
                                 const LevelAssetLoader& loader)
    : _levels(LoadLevelsFromResources(resourcesPath, loader)) {
  log.InfoF("Created {0} with {1} levels", "LevelsContainer", _levels.size());
}

std::vector<ILevel*> LevelsContainer::LoadLevelsFromResources(const std::string& path,
                                                              const LevelAssetLoader& loader) {
  std::vector<ILevel*> levels;
  if (!loader) return levels;
  _assets = loader(path);
  for (const auto& asset : _assets) {
    ILevel* level = nullptr;
    if (auto* templ = dynamic_cast<LevelTemplateAsset*>(asset.get()))
      level = templ->LevelComponent.get();
    else
      level = dynamic_cast<ILevel*>(asset.get());
    // The pointer belongs to the asset held in _assets, so it stays valid only while that vector
    // keeps the asset.
    if (level != nullptr) levels.push_back(level);
  }
  return levels;
}

ILevel* LevelsContainer::GetLevelByIndex(int index) const {
  if (index == Level::kUnparsedIndex) return nullptr;
  for (ILevel* level : _levels)
    if (level->Index() == index) return level;
  return nullptr;
}

ILevel* LevelsContainer::GetNextLevel(const ILevel& level) const {
  int index = level.Index();
  if (index == INT_MAX) return nullptr;  // nothing follows the highest possible index
  return GetLevelByIndex(index + 1);
}

}  // namespace game
