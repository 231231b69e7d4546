#pragma once
// Headless runs: the SDL backend with no visible window, on SDL's offscreen video driver (the same
// GL renderer as a window, through EGL, no X server needed); with options.software, or
// SDL_VIDEODRIVER=dummy in the environment, the software renderer. When the offscreen driver gives
// no GL renderer it falls back to the software renderer with one log line. An SDL_VIDEODRIVER set
// in the environment wins. Headless platforms of one process share SDL video, GPU and software
// ones alike, in any order.

#include <memory>
#include <string>

#include "engine/platform/Platform.h"

namespace eng {

std::unique_ptr<Platform> CreateHeadlessPlatform(const PlatformOptions& options, Log& log,
                                                 std::string& error);

}  // namespace eng
