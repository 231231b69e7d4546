#pragma once
// The parameters of an analytics event: text keys to text values, in the order they were added.

#include <string>
#include <utility>
#include <vector>

namespace game {

using EventParams = std::vector<std::pair<std::string, std::string>>;

}  // namespace game
