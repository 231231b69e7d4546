// The animator-graph reader: the painter's state graph as the level loader and the content check
// read it. Any text gives a checked graph or problems naming the file, never a crash, a hang or
// an exception.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ContentChecks.h"
#include "engine/anim/AnimatorGraph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = "art/character/painter_animator.json";
  auto r =
      eng::AnimatorGraph::Read(std::string_view(reinterpret_cast<const char*>(data), size), file);
  fuzz::CheckContentResult(r, file);
  return 0;
}
