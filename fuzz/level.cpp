// The level reader: a level file's text, read by the entry point the level loader and the content
// check use. Any text gives a definition or problems naming the file and a field, never a crash
// or a hang.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/content/LevelDefinition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = "Game/Levels/Level_1.json";
  auto result = game::ReadLevelFile({reinterpret_cast<const char*>(data), size}, file);
  if (result.Ok() != result.problems.empty()) std::abort();
  for (const auto& p : result.problems)
    if (p.file != file || p.field.empty() || p.message.empty()) std::abort();
  if (result.Ok()) {
    const game::LevelDefinition& def = *result.value;
    if (def.stages.empty() || def.stages.size() > game::kMaxStages || def.thresholds.size() != 3)
      std::abort();
  }
  return 0;
}
