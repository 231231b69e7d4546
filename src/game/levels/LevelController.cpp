#include "game/levels/LevelController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/di/Container.h"
#include "game/core/GameConstants.h"
#include "game/core/GameData.h"

namespace game {

void LevelController::Inject(eng::Container& container) {
  _gameData = &container.Resolve<GameData>("LevelController");
}

void LevelController::Awake() {
  if (_gameData != nullptr)
    _gameData->CurrentLevel = {};
  else
    eng::LogError("LevelController: no GameData was injected; the level choice is not cleared");
  _levelsContainer = std::make_unique<LevelsContainer>(
      std::string(GameConstants::LevelResourcesPath), AssetLoaderSlot());
}

int LevelController::LevelAfterProgress(int levelIndex, int levelsCount) {
  long long next = static_cast<long long>(levelIndex) + 1;  // INT_MAX + 1 does not overflow
  long long index = next % levelsCount;
  return static_cast<int>(index < 0 ? index + levelsCount : index);
}

Level* LevelController::GetLevel(int index) const {
  return _levelsContainer ? _levelsContainer->GetLevelByIndex<Level>(index) : nullptr;
}

LevelPrefabBase* LevelController::SpawnLevel(Level& level) {
  if (!level.Prefab.Valid()) {
    eng::LogError("LevelController: level " + level.Name() + " has no play-field template");
    return nullptr;
  }
  eng::Scene& scene = GetScene();
  if (eng::Node* previous = _currentLevelNode.Get()) scene.Destroy(*previous);
  eng::Node& root = level.Prefab.Instantiate(scene, GetNode().Position());
  _currentLevelNode = &root;
  _currentLevel = root.GetComponent<LevelPrefabBase>();
  if (!_currentLevel)
    eng::LogError("LevelController: the template of level " + level.Name() +
                  " has no level object on its root");
  return _currentLevel.Get();
}

}  // namespace game
