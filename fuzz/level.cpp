// The level reader: a level file's text, read the way the level catalogue and the content check
// read it. Any text gives a definition or problems naming the file, never a crash or a hang.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "JsonText.h"
#include "game/content/LevelDefinition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nlohmann::json doc;
  if (!fuzz::ParseContentJson({reinterpret_cast<const char*>(data), size}, doc)) return 0;
  game::LevelDefinition def;
  std::vector<game::ContentProblem> problems;
  bool ok = game::ParseLevelDefinition(doc, "Game/Levels/Level_1.json", def, problems);
  if (ok != problems.empty()) std::abort();
  for (const auto& p : problems)
    if (p.file != "Game/Levels/Level_1.json" || p.message.empty()) std::abort();
  return 0;
}
