// The save reader: prefs.json as the game reads it at start.
//
// Whatever the text, reading it must return (no crash, no deep recursion, bounded memory), and
// what it accepts must be written back and read again to the same values, odd ones included.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/prefs/PrefsFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  eng::PrefsDocument doc;
  std::string problem;
  if (!eng::ParsePrefsText(text, doc, problem)) {
    // The problem is one short line, whatever the file held.
    if (problem.empty() || problem.size() > 400) std::abort();
    return 0;
  }
  for (const auto& [key, odd] : doc.others)
    if (odd.problem.empty() || odd.problem.size() > 400) std::abort();
  // Written back, the file reads to the same values and keeps every other value it had.
  eng::PrefsDocument again;
  if (!eng::ParsePrefsText(eng::FormatPrefsText(doc.values, doc.others), again, problem) ||
      again.values != doc.values || again.others.size() != doc.others.size())
    std::abort();
  for (const auto& [key, odd] : doc.others) {
    auto it = again.others.find(key);
    if (it == again.others.end() || it->second.json != odd.json) std::abort();
  }
  return 0;
}
