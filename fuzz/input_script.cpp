// The input-script reader (--input-script FILE).
//
// Any text parses or fails with one message naming the file and line; accepted events have
// frames from 1 that never go backwards and finite coordinates.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/input/ScriptedPointer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  eng::ScriptParseResult r = eng::ParseInputScript(text, "fuzz.txt");
  if (!r.Ok()) {
    if (r.error.rfind("INPUT: fuzz.txt:", 0) != 0 || !r.events.empty()) std::abort();
    return 0;
  }
  int64_t last = 1;
  for (const eng::ScriptedEvent& e : r.events) {
    if (e.frame < last) std::abort();
    if (!std::isfinite(e.event.position.x) || !std::isfinite(e.event.position.y)) std::abort();
    last = e.frame;
  }
  return 0;
}
