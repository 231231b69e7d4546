#pragma once
// A preference store that lives in memory only: nothing survives the process. Tests use it in
// place of the file store; it follows the PrefStore contract exactly.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/prefs/PrefStore.h"

namespace eng {

class MemoryPrefStore final : public PrefStore {
 public:
  MemoryPrefStore() = default;

  int GetInt(std::string_view key, int defaultValue) const override;
  void SetInt(std::string_view key, int value) override;
  bool HasKey(std::string_view key) const override;

  // Every value held, sorted by key.
  const std::map<std::string, int, std::less<>>& Values() const { return _values; }
  void Clear() { _values.clear(); }

 private:
  std::map<std::string, int, std::less<>> _values;
};

}  // namespace eng
