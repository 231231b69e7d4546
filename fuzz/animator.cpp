// The animator-graph reader: the painter's state graph, by the entry point the level loader uses.
// Any text gives a checked graph or the problem that stopped it, never a crash or a hang.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/anim/AnimatorGraph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = "art/character/painter_animator.json";
  auto result = eng::AnimatorGraph::Read({reinterpret_cast<const char*>(data), size}, file);
  if (result.Ok() != result.problems.empty()) std::abort();
  for (const auto& p : result.problems)
    if (p.file != file || p.field.empty() || p.message.empty()) std::abort();
  std::string error;
  if (result.Ok() && !result.value->Validate(error)) std::abort();
  return 0;
}
