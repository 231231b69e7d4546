#pragma once
// Headless runs: the SDL backend with no visible window. By default SDL's offscreen video driver
// (the same GL renderer as a window, through EGL, no X server needed); with options.software, or
// SDL_VIDEODRIVER=dummy in the environment, the software renderer. When the offscreen driver gives
// no GL renderer it falls back to the software renderer with one log line. An SDL_VIDEODRIVER set
// in the environment wins. SDL video starts once per process and stays up until exit, on the driver
// the first platform chose; a later software platform gets the software renderer on that driver.

#include <memory>
#include <string>

#include "engine/platform/Platform.h"

namespace eng {

std::unique_ptr<Platform> CreateHeadlessPlatform(const PlatformOptions& options,
                                                 std::string& error);

}  // namespace eng
