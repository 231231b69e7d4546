/*
 * Keeps integer preferences in a map whose transparent comparison looks up a string_view directly,
 * so a std::string is built only when SetInt adds a new key.
 */
#include "engine/prefs/MemoryPrefStore.h"

namespace eng {

int MemoryPrefStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = _values.find(key);
  return it == _values.end() ? defaultValue : it->second;
}

void MemoryPrefStore::SetInt(std::string_view key, int value) {
  auto it = _values.find(key);
  if (it == _values.end())
    _values.emplace(std::string(key), value);
  else
    it->second = value;
}

bool MemoryPrefStore::HasKey(std::string_view key) const {
  return _values.find(key) != _values.end();
}

}  // namespace eng
