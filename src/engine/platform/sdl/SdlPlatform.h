#pragma once
// The SDL2 backend: a portrait, resizable window (or a hidden one for headless runs) with an SDL
// renderer. Creation fails with a one-line reason (no display, no renderer).

#include <memory>
#include <string>

#include "engine/platform/Platform.h"

namespace eng {

std::unique_ptr<Platform> CreateSdlPlatform(const PlatformOptions& options, Log& log,
                                            std::string& error);

}  // namespace eng
