#pragma once
// Content text → JSON the way the game's resource loader reads it.

#include <nlohmann/json.hpp>
#include <string_view>

namespace fuzz {

inline bool ParseContentJson(std::string_view text, nlohmann::json& out) {
  try {
    out = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error&) {
    return false;
  }
  return true;
}

}  // namespace fuzz
