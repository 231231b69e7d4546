// The rig readers: the painter's layout (rig.json) and the head's follow settings of a level
// file, by the entry points the level loader uses. Any text gives a result or problems naming the
// file and a field, never a crash.

#include "engine/anim/Rig.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/content/Schema.h"
#include "game/content/PainterRig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto rig = game::ReadPainterRig(text, game::kPainterRigFile);
  if (rig.Ok() != rig.problems.empty()) std::abort();
  for (const auto& p : rig.problems)
    if (p.file != game::kPainterRigFile || p.field.empty() || p.message.empty()) std::abort();
  if (rig.Ok())
    for (const game::PainterPart* part :
         {&rig.value->body, &rig.value->head, &rig.value->arm, &rig.value->brush})
      if (!(part->size.x >= 1 && part->size.y >= 1) || part->file.empty()) std::abort();

  std::vector<eng::ContentProblem> problems;
  eng::SchemaReader reader("Game/Levels/Level_1.json", problems);
  nlohmann::json doc;
  if (!reader.Parse(text, doc)) return 0;
  eng::RigSettings settings;
  if (!eng::RigSettings::Read(doc, "character.rig", reader, settings)) {
    if (problems.empty()) std::abort();
    return 0;
  }
  if (!std::isfinite(settings.MaxAngle) || !std::isfinite(settings.MaxOffset)) std::abort();
  return 0;
}
