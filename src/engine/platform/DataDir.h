#pragma once
// Where the game keeps its saves when no --data-dir is given: the platform's per-user
// preference folder (created if needed), or "" when the platform has none.

#include <string>

namespace eng {

std::string DefaultDataDir(const char* organisation, const char* application);

}  // namespace eng
