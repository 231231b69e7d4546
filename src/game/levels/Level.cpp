#include "game/levels/Level.h"

#include <charconv>

namespace game {

namespace {
constexpr std::string_view kPrefix = "Level_";
}

std::optional<int> Level::ParseIndex(std::string_view name) {
  if (!name.starts_with(kPrefix)) return std::nullopt;
  std::string_view rest = name.substr(kPrefix.size());
  int value = 0;
  // from_chars takes an optional '-' and digits only: no '+', no spaces; it reports overflow.
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (ec != std::errc{} || end != rest.data() + rest.size()) return std::nullopt;
  return value;
}

int Level::Index() const {
  if (auto parsed = ParseIndex(_name)) _index = *parsed;
  return _index;
}

}  // namespace game
