#pragma once
// The scene component that owns the level catalogue and spawns the chosen level.
//
// On creation it forgets the shared level choice (GameData::CurrentLevel) and loads the catalogue
// from GameConstants::LevelResourcesPath through the loader the game set on its App with
// SetAssetLoader (no loader: an empty catalogue). The catalogue is built once and never reloaded.
//
// SpawnLevel destroys the previously spawned level's whole node (at once, before the new one is
// built, so two levels' art is never held together; for another level than the last it also runs
// the App's housekeeping, which drops the art nothing holds any more) and builds a fresh copy of
// the level's template at this node's world position, identity rotation, at the scene root, without
// injection. At most one spawned level is known at a time.
//
// PrepareArt starts making another level's own art (Level::ArtList) ahead of time, one picture a
// frame (TextureCache::Prepare: rasterised on a worker, uploaded a band a frame), while the end
// screen shows: the frame that spawns that level then finds its art ready instead of rasterising
// every picture there and then. The level shown so far keeps its art until the spawn, as before.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/levels/Level.h"
#include "game/levels/LevelPrefabBase.h"
#include "game/levels/LevelsContainer.h"

namespace eng {
class App;
class Container;
class Image;
class Node;
class TextureCache;
}  // namespace eng

namespace game {

class GameData;

class LevelController : public eng::Component {
 public:
  // Set once by the game at start-up, before the main scene is created. The loader belongs to that
  // App and goes with it, so a loader holding a destroyed App is never called. An empty loader
  // loads nothing.
  static void SetAssetLoader(eng::App& app, LevelAssetLoader loader);

  // Every level: the shipped ones, then the imported ones (Level::Imported).
  int LevelsCount() const { return _levelsContainer ? _levelsContainer->LevelsCount() : 0; }
  // The levels of the main road, which the progress counter walks: the shipped ones.
  int MainRoadCount() const;
  // A level PLAY and NEXT start instead of the one after the progress, until it is picked again
  // (null: the main road). A developer session picks an imported level this way.
  void PickLevel(Level* level) { _picked = level; }
  Level* PickedLevel() const { return _picked; }
  // The catalogue index played after the stored progress `levelIndex` (won levels minus one):
  // (levelIndex + 1) modulo `levelsCount`, wrapping to the first level after the last. Any stored
  // value, negative or INT_MAX, picks a level in 0..levelsCount-1 (the remainder is taken as a
  // floor, never negative). `levelsCount` must be above 0.
  static int LevelAfterProgress(int levelIndex, int levelsCount);
  // The Level asset whose index is `index`, or null.
  Level* GetLevel(int index) const;
  // Replaces the spawned level by a fresh copy of `level.Prefab` and returns the level object
  // on its root (null, logged, when the template is empty or its root has none).
  LevelPrefabBase* SpawnLevel(Level& level);
  // Builds the catalogue again through the loader (a picture was imported while the game runs).
  // Levels of the old catalogue are gone: a level choice or pick that named one reads as none.
  // Only while no level is spawned (the home screen, the gallery): false otherwise.
  bool ReloadLevels();
  // Destroys the spawned level (at once) and lets go of the art nothing holds any more: a level
  // left for the home screen. Nothing when none is spawned.
  void RemoveLevel();
  // Makes `level`'s own art ahead (see above); nothing for the level spawned last, whose art is
  // cached. A later call replaces what is left of an earlier one.
  void PrepareArt(const Level& level);
  // Pictures queued by PrepareArt and not handed to the texture cache yet.
  size_t ArtLeftToPrepare() const { return _artQueue.size() - _artNext; }

  // The level object spawned last, while it lives.
  LevelPrefabBase* CurrentLevel() const { return _currentLevel.Get(); }
  const LevelsContainer* Levels() const { return _levelsContainer.get(); }

  void Inject(eng::Container& container) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  // The catalogue, read through the App's level loader.
  void ReadCatalogue();

  GameData* _gameData = nullptr;
  eng::TextureCache* _cache = nullptr;  // the App's, taken at Awake
  eng::Ref<LevelPrefabBase> _currentLevel;
  eng::Ref<eng::Node> _currentLevelNode;
  const Level* _spawnedFrom = nullptr;  // the level the spawned copy was made from (compared only)
  std::unique_ptr<LevelsContainer> _levelsContainer;
  Level* _picked = nullptr;  // one of the container's levels, or null
  std::vector<Level::Art> _artQueue;
  size_t _artNext = 0;
  // Images made ahead, held until the level that asks for them is built (the housekeeping pass
  // before a build would drop them otherwise).
  std::vector<std::shared_ptr<const eng::Image>> _preparedImages;
};

}  // namespace game
