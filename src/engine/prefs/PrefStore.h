#pragma once
// A small key-value store of integers that outlives a run of the game (progress, settings).
//
// Contract shared by every store:
//   - Values are ints under string keys.
//   - GetInt on a key that was never set returns the given default and stores nothing.
//   - SetInt is visible to the very next GetInt/HasKey, whether or not the store could also
//     save it somewhere lasting.
// Stores are used from the game thread only; they are not thread-safe.

#include <string_view>

namespace eng {

class PrefStore {
 public:
  virtual ~PrefStore() = default;

  // The value under `key`, or `defaultValue` when the key is absent.
  virtual int GetInt(std::string_view key, int defaultValue) const = 0;
  // Sets (or replaces) the value under `key`.
  virtual void SetInt(std::string_view key, int value) = 0;
  // True once the key holds a value.
  virtual bool HasKey(std::string_view key) const = 0;

 protected:
  PrefStore() = default;
  PrefStore(const PrefStore&) = default;
  PrefStore& operator=(const PrefStore&) = default;
};

}  // namespace eng
