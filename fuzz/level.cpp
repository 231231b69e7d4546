// The level reader: a level file's text, read the way the level catalogue and the content check
// read it. Any text gives a definition or problems naming the file and field, never a crash, a
// hang or an exception.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ContentChecks.h"
#include "game/content/LevelDefinition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = "Game/Levels/Level_1.json";
  auto r = game::ReadLevelFile(std::string_view(reinterpret_cast<const char*>(data), size), file);
  fuzz::CheckContentResult(r, file);
  return 0;
}
