#pragma once
// Where the game's content is when the command line names no folder (--content DIR always wins):
//   1. <the program's folder>/../share/brushline — an installed game (cmake --install, the .deb),
//      so the installed program finds its own content whatever the working folder;
//   2. the content/ folder of the source tree the program was built from — a developer build
//      run from build/..., which has no share/ folder beside it.
// The first candidate that holds a Game/ folder wins.

#include <string>
#include <vector>

namespace eng {

// The content folder for a program living in `programDir` (the runner passes the running
// program's folder, PlatformProgramDir()), or "" when no candidate holds
// content; `tried` (when given) receives the candidates in the order they were looked at.
std::string FindContentDir(const std::string& programDir,
                           std::vector<std::string>* tried = nullptr);

}  // namespace eng
