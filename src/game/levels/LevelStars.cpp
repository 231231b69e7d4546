/*
 * Takes the level's name, or for an imported level "picture_" plus its parent folder's name,
 * falling back to the level's name when the path has no folder.
 */
#include "game/levels/LevelStars.h"

#include <filesystem>

namespace game {

std::string LevelStarsId(const Level& level) {
  if (!level.Imported) return level.Name();
  const std::string folder = std::filesystem::path(level.File).parent_path().filename().string();
  return "picture_" + (folder.empty() ? level.Name() : folder);
}

}  // namespace game
