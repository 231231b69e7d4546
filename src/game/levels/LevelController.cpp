#include "game/levels/LevelController.h"

#include <string>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/di/Container.h"
#include "engine/resources/TextureCache.h"
#include "game/core/GameConstants.h"
#include "game/levels/GameData.h"

namespace game {

namespace {
// The loader the game set on an App, kept by that App.
struct LevelAssetLoaderSlot : eng::AppSystem {
  LevelAssetLoader loader;
};
}  // namespace

void LevelController::SetAssetLoader(eng::App& app, LevelAssetLoader loader) {
  auto* slot = app.GetSystem<LevelAssetLoaderSlot>();
  if (!slot) slot = &app.AddSystem<LevelAssetLoaderSlot>();
  slot->loader = std::move(loader);
}

void LevelController::Inject(eng::Container& container) {
  _gameData = &container.Resolve<GameData>("LevelController");
}

void LevelController::Awake() {
  _cache = GetApp().GetSystem<eng::TextureCache>();
  if (_gameData != nullptr)
    _gameData->CurrentLevel = {};
  else
    GetApp().GetLog().Error(
        "LevelController: no GameData was injected; the level choice is not cleared");
  ReadCatalogue();
}

void LevelController::ReadCatalogue() {
  static const LevelAssetLoader kNoLoader;
  auto* slot = GetApp().GetSystem<LevelAssetLoaderSlot>();
  _levelsContainer = std::make_unique<LevelsContainer>(
      GetApp().GetLog(), std::string(GameConstants::LevelResourcesPath),
      slot ? slot->loader : kNoLoader);
}

int LevelController::LevelAfterProgress(int levelIndex, int levelsCount) {
  long long next = static_cast<long long>(levelIndex) + 1;  // INT_MAX + 1 does not overflow
  long long index = next % levelsCount;
  return static_cast<int>(index < 0 ? index + levelsCount : index);
}

int LevelController::MainRoadCount() const {
  if (!_levelsContainer) return 0;
  int count = 0;
  for (ILevel* level : _levelsContainer->Levels())
    if (auto* asset = dynamic_cast<Level*>(level); !asset || !asset->Imported) ++count;
  return count;
}

Level* LevelController::GetLevel(int index) const {
  return _levelsContainer ? _levelsContainer->GetLevelByIndex<Level>(index) : nullptr;
}

void LevelController::PrepareArt(const Level& level) {
  _artQueue.clear();
  _artNext = 0;
  _preparedImages.clear();
  if (&level == _spawnedFrom || !level.ArtList) return;
  _artQueue = level.ArtList();
}

void LevelController::Update() {
  if (_artNext >= _artQueue.size()) return;
  if (eng::TextureCache* cache = _cache) {
    const Level::Art& art = _artQueue[_artNext];
    if (art.maskPixels > 0) {
      if (auto image = cache->GetImage(art.path, art.maskPixels, art.maskPixels))
        _preparedImages.push_back(std::move(image));
    } else {
      cache->Prepare(art.path, art.worldSize, art.scoring ? cache->PixelsPerUnit() : 0);
    }
  }
  if (++_artNext >= _artQueue.size()) {
    _artQueue.clear();
    _artNext = 0;
  }
}

LevelPrefabBase* LevelController::SpawnLevel(Level& level) {
  if (!level.Prefab.Valid()) {
    GetApp().GetLog().Error("LevelController: level " + level.Name() +
                            " has no play-field template");
    return nullptr;
  }
  eng::Scene& scene = GetScene();
  // The level shown so far goes first, at once, so the new level's art and canvases never sit in
  // memory beside the old one's. For another level the cache's art that nothing holds any more
  // goes too (the housekeeping pass); the same level again finds its art cached.
  if (eng::Node* previous = _currentLevelNode.Get()) {
    scene.DestroyNow(*previous);
    if (_spawnedFrom != &level) GetApp().RunHousekeeping();
  }
  _artQueue.clear();  // what is left is made at the spawn, as it is asked for
  _artNext = 0;
  eng::Node& root = level.Prefab.Instantiate(scene, GetNode().Position());
  _currentLevelNode = &root;
  _spawnedFrom = &level;
  _currentLevel = root.GetComponent<LevelPrefabBase>();
  _preparedImages.clear();  // the level holds what it took
  if (!_currentLevel)
    GetApp().GetLog().Error("LevelController: the template of level " + level.Name() +
                            " has no level object on its root");
  return _currentLevel.Get();
}

bool LevelController::ReloadLevels() {
  if (_currentLevelNode.Get()) return false;
  _picked = nullptr;
  _spawnedFrom = nullptr;
  _artQueue.clear();
  _artNext = 0;
  ReadCatalogue();
  return true;
}

void LevelController::RemoveLevel() {
  eng::Node* previous = _currentLevelNode.Get();
  if (!previous) return;
  GetScene().DestroyNow(*previous);
  _currentLevelNode = {};
  _currentLevel = {};
  _spawnedFrom = nullptr;
  GetApp().RunHousekeeping();
}

}  // namespace game
