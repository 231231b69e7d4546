/*
 * Builds an ordered list of candidate folders from the program's folder and a build-time path,
 * then probes the disk for the first usable one.
 */
#include "engine/resources/ContentLocation.h"

#include <filesystem>

namespace eng {

namespace fs = std::filesystem;

std::string FindContentDir(const std::string& programDir, std::vector<std::string>* tried) {
  std::vector<std::string> candidates;
  if (!programDir.empty())
    candidates.push_back((fs::path(programDir) / ".." / "share" / "brushline").lexically_normal());
  candidates.push_back(fs::path(BRUSHLINE_CONTENT_DIR).lexically_normal());
  for (std::string& c : candidates)
    while (c.size() > 1 && c.back() == '/') c.pop_back();
  if (tried) *tried = candidates;
  for (const std::string& c : candidates) {
    // With an error_code, a candidate that can't be examined counts as a miss instead of throwing.
    std::error_code ec;
    if (fs::is_directory(fs::path(c) / "Game", ec)) return c;
  }
  return {};
}

}  // namespace eng
