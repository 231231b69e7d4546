/*
 * Finds the levels a player imported and lists those that can be played. Each candidate folder
 * passes through a name check, the level file's own reader and a check of each art file it names,
 * all read directly from disk. The paths handed out, however, go through the "@levels" mount, so
 * MountImportedLevels must have run on the resources before a listed level is loaded by its path.
 * A folder that fails is logged and left out without affecting the others.
 */
#include "game/content/ImportedLevels.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/Schema.h"
#include "engine/core/Log.h"
#include "engine/resources/ArtCheck.h"
#include "engine/resources/Resources.h"
#include "game/content/LevelDefinition.h"

namespace game {

namespace fs = std::filesystem;

// Dots and slashes fail the character test, so an accepted name is a single path component and can
// be joined into a path as it is.
bool IsLevelSlug(std::string_view name) {
  if (name.empty() || name.size() > 64 || name.front() == '-') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

std::string ImportedLevelsFolder(const std::string& dataDir) {
  return (fs::path(dataDir) / "levels").string();
}

void MountImportedLevels(eng::Resources& resources, const std::string& dataDir) {
  resources.Mount(std::string(kImportedLevelsMount), ImportedLevelsFolder(dataDir));
}

namespace {

// The whole of a regular file of at most `maxBytes`; "" with the reason in `why` otherwise.
bool ReadSmallFile(const fs::path& path, size_t maxBytes, std::string& out, std::string& why) {
  // The error_code overload reports failure without throwing, so one unreadable folder can't end
  // the whole listing.
  std::error_code ec;
  auto status = fs::status(path, ec);
  if (ec || !fs::exists(status)) {
    why = "there is no " + path.filename().string();
    return false;
  }
  if (!fs::is_regular_file(status)) {
    why = path.filename().string() + " is not a regular file";
    return false;
  }
  // The size is tested before reading, so an oversized file is never pulled into memory.
  auto size = fs::file_size(path, ec);
  if (ec || size > maxBytes) {
    why = path.filename().string() + " is larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Catches a file that could not be opened. An empty file is no failure: it gives an empty `out`
  // and true.
  if (!in && !in.eof()) {
    why = path.filename().string() + " can't be read";
    return false;
  }
  out = text.str();
  return true;
}

// What is wrong with the level in `folder` ("" when nothing): its level file and the art it names.
std::string CheckFolder(const fs::path& folder, const std::string& levelFile, std::string& title) {
  std::string text, why;
  if (!ReadSmallFile(folder / "level.json", eng::kMaxContentJsonBytes, text, why)) return why;
  auto result = ReadLevelFile(text, levelFile);
  if (!result.value) {
    std::string what;
    // Joins the reader's problems into one log line, in the form "title: ...; art: ...".
    for (const auto& p : result.problems)
      what += (what.empty() ? "" : "; ") + p.field + ": " + p.message;
    return what;
  }
  LevelDefinition& def = *result.value;
  // The art is looked up by bare file name in this folder, which is right only when "art" means
  // the folder itself.
  if (def.art != ".") return "art: must be \".\" (the level's own folder), got '" + def.art + "'";
  for (const auto& [field, path] : def.ArtFiles()) {
    const std::string name = fs::path(path).filename().string();
    std::string bytes;
    if (!ReadSmallFile(folder / name, eng::kMaxArtFileBytes, bytes, why)) return field + ": " + why;
    eng::ArtInfo info;
    if (!eng::CheckArt(bytes, name, 0, 0, info, why)) return field + ": " + name + " " + why;
    if (info.format != eng::ArtFormat::Svg) return field + ": " + name + " is not an SVG file";
  }
  // Set last, so `title` stays untouched for a level that is refused.
  title = def.title;
  return {};
}

}  // namespace

std::vector<ImportedLevelInfo> ListImportedLevels(eng::Log& log, const std::string& dataDir) {
  std::vector<ImportedLevelInfo> levels;
  const fs::path root = ImportedLevelsFolder(dataDir);
  std::error_code ec;
  // No folder just means nothing was imported yet, so it is not logged.
  if (!fs::is_directory(root, ec)) return levels;
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(root, ec))
    if (entry.is_directory(ec)) folders.push_back(entry.path());
  // Directory order is unspecified; sorting keeps the log lines in the same order from run to run.
  std::sort(folders.begin(), folders.end());
  for (const fs::path& folder : folders) {
    const std::string slug = folder.filename().string();
    // Must come before the slug test, which would log an error for such a folder.
    if (!slug.empty() && slug.front() == '.') continue;  // an import being written
    if (!IsLevelSlug(slug)) {
      log.Error("LEVELS: skipped the imported level folder " + folder.string() +
                ": its name is not a level name (a-z, 0-9 and '-')");
      continue;
    }
    ImportedLevelInfo info;
    info.slug = slug;
    info.levelFile = std::string(kImportedLevelsMount) + "/" + slug + "/level.json";
    if (std::string why = CheckFolder(folder, info.levelFile, info.title); !why.empty()) {
      log.Error("LEVELS: skipped the imported level " + folder.string() + ": " + why);
      continue;
    }
    levels.push_back(std::move(info));
  }
  std::stable_sort(levels.begin(), levels.end(),
                   [](const ImportedLevelInfo& a, const ImportedLevelInfo& b) {
                     // Equal titles fall back to the slug, so two levels titled "Pear" keep a
                     // fixed order, "pear" before "pear-2". Titles compare byte by byte: "Zebra"
                     // sorts before "apple".
                     return a.title != b.title ? a.title < b.title : a.slug < b.slug;
                   });
  return levels;
}

}  // namespace game
