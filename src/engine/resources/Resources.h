#pragma once
// The content folder: path resolution, file reads, folder listings and JSON loading.
//
// Paths are relative to the content root, with '/' separators ("art/apple.svg"). Paths that
// could leave the root are refused: absolute paths, any ".." component, backslashes, empty.
// Failures log "RESOURCES: ..." and return an empty value.
//
// A folder outside the content can be mounted under a name that starts with '@' (content
// folders never do): Mount("@levels", "/home/me/.local/share/Brushline/levels") makes
// "@levels/pear/level.json" read that folder's pear/level.json, with the same refusals.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/App.h"

namespace eng {

class Resources : public AppSystem {
 public:
  // Empty root: the build's BRUSHLINE_CONTENT_DIR. Failures are logged to `log`, which must outlive
  // the folder (the App's log).
  explicit Resources(Log& log, std::string contentRoot = {});

  const std::string& Root() const { return _root; }

  // Serves `folder` under `name` ("@levels"); a second mount of the same name replaces the first.
  // False (nothing changes) when the name does not start with '@' or holds a '/'.
  bool Mount(const std::string& name, const std::string& folder);
  Log& GetLog() const { return _log; }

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
  // The folder a path lives in: the content root, or a mount's folder with the path's own part
  // after the mount's name in `rest`.
  const std::string* FolderOf(std::string_view rel, std::string_view& rest) const;

  Log& _log;
  std::string _root;
  std::vector<std::pair<std::string, std::string>> _mounts;  // name, folder
};

}  // namespace eng
