// The save reader: prefs.json as the game reads it at start.
//
// Whatever the text, reading it must return (no crash, no deep recursion, bounded memory), and
// what it accepts must be written back and read again to the same values.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/prefs/PrefsFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  eng::PrefValues values;
  std::string problem;
  if (!eng::ParsePrefsText(text, values, problem)) {
    // The problem is one short line, whatever the file held.
    if (problem.empty() || problem.size() > 400) std::abort();
    return 0;
  }
  eng::PrefValues again;
  if (!eng::ParsePrefsText(eng::FormatPrefsText(values), again, problem) || again != values)
    std::abort();
  return 0;
}
