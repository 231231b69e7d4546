// The animator-graph reader: the painter's state graph as the level builder and the content check
// read it. Any text gives a checked graph or one error, never a crash or a hang.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "JsonText.h"
#include "engine/anim/AnimatorGraph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nlohmann::json doc;
  if (!fuzz::ParseContentJson({reinterpret_cast<const char*>(data), size}, doc)) return 0;
  eng::AnimatorGraph graph;
  std::string error;
  if (!eng::AnimatorGraph::FromJson(doc, graph, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  return 0;
}
