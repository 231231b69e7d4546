#pragma once
// The content folder: path resolution, file reads, folder listings and JSON loading.
//
// Paths are relative to the content root, with '/' separators ("art/apple.svg"). Paths that
// could leave the root are refused: absolute paths, any ".." component, backslashes, empty.
// Failures log "RESOURCES: ..." and return an empty value.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/App.h"

namespace eng {

class Resources : public AppSystem {
 public:
  // Empty root: the build's BRUSHLINE_CONTENT_DIR.
  explicit Resources(std::string contentRoot = {});

  const std::string& Root() const { return _root; }

  // The full path of `relative`, or nullopt (with the reason in `error` when given) for a path
  // that is not allowed. Does not check that the file exists.
  std::optional<std::string> Resolve(std::string_view relative, std::string* error = nullptr) const;
  bool Exists(std::string_view relative) const;

  // Whole file contents; false (logged, and the reason in `error` when given) when refused,
  // unreadable, not a regular file (a pipe, a device) or bigger than `maxBytes`.
  static constexpr size_t kMaxReadBytes = size_t{64} << 20;
  bool ReadFile(std::string_view relative, std::string& out, size_t maxBytes = kMaxReadBytes,
                std::string* error = nullptr) const;

  // Files under `folder` (relative paths, e.g. "Game/Levels/Level_1.json") whose names end with
  // `extension` ("" = any), sorted by file name, then by path. `recursive` includes sub-folders.
  std::vector<std::string> ListFiles(std::string_view folder, std::string_view extension = {},
                                     bool recursive = false) const;

  // Parses a JSON file through the content schema layer (Schema.h: size and nesting limits,
  // every JSON failure caught). On failure returns false, logs and sets `error` (when given) to a
  // message naming the file and what is wrong, e.g.
  //   "RESOURCES: Game/Levels/Level_3.json: parse error at line 4, column 9: ..."
  bool LoadJson(std::string_view relative, nlohmann::json& out, std::string* error = nullptr) const;

 private:
  std::string _root;
};

}  // namespace eng
