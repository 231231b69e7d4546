#include "engine/platform/headless/HeadlessPlatform.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/platform/sdl/SdlPlatform.h"

namespace eng {

std::unique_ptr<Platform> CreateHeadlessPlatform(const PlatformOptions& options,
                                                 std::string& error) {
  // The video driver is chosen when SDL video starts (once per process while it runs); a
  // driver named in the environment wins. Once video runs, a software run still gets the software
  // renderer, on whatever driver is up.
  const char* env = std::getenv("SDL_VIDEODRIVER");
#ifdef __EMSCRIPTEN__
  // In the browser the page's canvas is the only video there is: a headless run draws on it too.
  const bool chooseDriver = false;
#else
  const bool chooseDriver = (!env || !*env) && SDL_WasInit(SDL_INIT_VIDEO) == 0;
#endif
  if (chooseDriver) SDL_SetHint(SDL_HINT_VIDEODRIVER, options.software ? "dummy" : "offscreen");
  PlatformOptions o = options;
  o.headless = true;
  if (env && std::string_view(env) == "dummy") o.software = true;
  return CreateSdlPlatform(o, error);
}

}  // namespace eng
