// The rig reader: the painter's rig settings as the level builder and the content check read
// them. Any text gives settings or one error, never a crash.

#include "engine/anim/Rig.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "JsonText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nlohmann::json doc;
  if (!fuzz::ParseContentJson({reinterpret_cast<const char*>(data), size}, doc)) return 0;
  eng::RigSettings settings;
  std::string error;
  if (!eng::RigSettings::FromJson(doc, settings, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (!std::isfinite(settings.MaxAngle) || !std::isfinite(settings.MaxOffset)) std::abort();
  return 0;
}
