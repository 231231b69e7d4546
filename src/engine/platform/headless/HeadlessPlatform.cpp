#include "engine/platform/headless/HeadlessPlatform.h"

#include <cstdlib>
#include <string_view>

#include "engine/platform/sdl/SdlPlatform.h"

namespace eng {

std::unique_ptr<Platform> CreateHeadlessPlatform(const PlatformOptions& options, Log& log,
                                                 std::string& error) {
  PlatformOptions o = options;
  o.headless = true;
  const char* env = std::getenv("SDL_VIDEODRIVER");
  if (env && std::string_view(env) == "dummy") o.software = true;
  return CreateSdlPlatform(o, log, error);
}

}  // namespace eng
