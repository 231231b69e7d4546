#pragma once
// A level data asset: its name ("Level_<index>") and the play-field template cloned when it is
// played.
//
// Index is read from the name on every read: "Level_" (case-sensitive) followed by a signed
// decimal that fits 32 bits — an optional '-' and at least one digit, nothing else ("Level_007"
// is 7). A name outside that rule leaves the index at kUnparsedIndex (the smallest 32-bit
// integer, which no real level uses); an index parsed earlier is kept.

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"
#include "game/levels/LevelAssetBase.h"

namespace game {

class Level : public LevelAssetBase {
 public:
  static constexpr int kUnparsedIndex = INT_MIN;

  Level() = default;
  explicit Level(std::string name, eng::Prefab prefab = {})
      : Prefab(std::move(prefab)), _name(std::move(name)) {}

  // Set by the content: the level's play-field template. Its root carries the level object.
  eng::Prefab Prefab;

  // Art a copy of the level shows that is its own (the stages' pictures, the end picture), as the
  // template asks the texture cache for it: `scoring` art at the cache's PixelsPerUnit, the rest
  // at its DisplayPixelsPerUnit. Set by the content; empty, nothing is known ahead.
  struct Art {
    std::string path;
    eng::Vector2 worldSize;
    bool scoring = false;
    // When above 0: a CPU image of maskPixels × maskPixels (what the strokes are judged against),
    // not a texture.
    int maskPixels = 0;
  };
  std::function<std::vector<Art>()> ArtList;

  // Set by the content: the level file it was made from (content path), and whether it is one the
  // player imported (ImportedLevels.h). Imported levels come after the shipped ones and are never
  // part of the main road the progress counter walks.
  std::string File;
  bool Imported = false;
  // Set by the content: the level file's "title" (the gallery names the player's pictures by it).
  std::string Title;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

  int Index() const override;

  // The index that `name` names, or nullopt when it does not follow the rule above.
  static std::optional<int> ParseIndex(std::string_view name);

 private:
  std::string _name;
  mutable int _index = kUnparsedIndex;  // cache of the last index parsed from the name
};

}  // namespace game
