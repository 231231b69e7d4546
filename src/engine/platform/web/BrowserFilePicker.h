#pragma once
// The browser's file picker, for one picture the player imports (the browser build only).
//
//   Available() — true in the browser build; elsewhere the game has no picker (pictures are
//                 imported from the command line or dropped into the data folder).
//   Open(folder) — shows the page's file picker for an SVG file. Must run within a press (the
//                 browser opens pickers only right after a gesture). The chosen file's bytes are
//                 written to <folder>/<name>.svg in the page's file system (a free name:
//                 "pear.svg", then "pear-2.svg", ...); under the data folder the page keeps them in
//                 its storage (IndexedDB) like the saves. Choosing nothing leaves nothing to take.
//   Take(path, problem) — once per chosen file: true with the written file's path, or true with
//                 `path` empty and `problem` saying what went wrong (too large, unreadable, not
//                 kept). False while nothing (more) was chosen.

#include <string>

namespace eng {

class BrowserFilePicker {
 public:
  static constexpr size_t kMaxBytes = 4 * 1024 * 1024;

  static bool Available();
  static void Open(const std::string& folder);
  static bool Take(std::string& path, std::string& problem);
};

}  // namespace eng
