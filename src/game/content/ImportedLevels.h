#pragma once
// Levels the player imported from their own pictures. Each lives in a folder of its own in the
// data folder, <dataDir>/levels/<slug>/, holding level.json and every art file it names: the level
// file has the fields of the shipped level files (LevelDefinition.h), and its "art" is a folder
// relative to the one holding the level file ("." for that folder itself).
//
// The game reads them through its content folder, where <dataDir>/levels is mounted as "@levels"
// (MountImportedLevels), so "@levels/pear/level.json" is the pear's level file. Folders whose name
// starts with '.' are an import still being written (or one a crash cut short) and are never
// levels.

#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Log;
class Resources;
}  // namespace eng

namespace game {

struct ImportedLevelInfo {
  std::string slug;
  std::string title;
  std::string levelFile;  // the content path of its level file: "@levels/<slug>/level.json"
};

// Every importable level under <dataDir>/levels/, sorted by title; a broken one is skipped
// with one line naming it in `log`.
std::vector<ImportedLevelInfo> ListImportedLevels(eng::Log& log, const std::string& dataDir);

// The name <dataDir>/levels is mounted under in the content folder, and that folder.
inline constexpr std::string_view kImportedLevelsMount = "@levels";
std::string ImportedLevelsFolder(const std::string& dataDir);
// Mounts <dataDir>/levels as "@levels" on `resources`.
void MountImportedLevels(eng::Resources& resources, const std::string& dataDir);

// A folder name that can be a level's slug: 1 to 64 of a-z, 0-9 and '-', starting with a letter
// or a digit.
bool IsLevelSlug(std::string_view name);

}  // namespace game
