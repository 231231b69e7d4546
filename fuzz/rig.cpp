// The rig reader: the painter's rig.json as the level loader and the content check read it. Any
// text gives a rig or problems naming the file and field, never a crash or an exception.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ContentChecks.h"
#include "game/content/PainterRig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = "art/character/rig.json";
  auto r = game::ReadPainterRig(std::string_view(reinterpret_cast<const char*>(data), size), file);
  fuzz::CheckContentResult(r, file);
  return 0;
}
