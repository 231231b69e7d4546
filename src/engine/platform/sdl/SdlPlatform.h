#pragma once
// The SDL2 backend: a portrait, resizable window (or a hidden one for headless runs) with an SDL
// renderer. Creation fails with a one-line reason (no display, no renderer).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/Platform.h"

namespace eng {

std::unique_ptr<Platform> CreateSdlPlatform(const PlatformOptions& options, Log& log,
                                            std::string& error);

// The drawing threads a CPU rasteriser (a GL driver that draws on the processor, as on machines
// without a GPU) should use on a machine with `cores` processors for a window of `windowPixels`
// pixels (0: not known yet). At most one fewer than the cores, so the game's own thread never
// waits for a core behind the rasteriser's threads (a frame that waits for the GPU's work and
// then has its own to do would lose several milliseconds). A thread per 128k pixels of the
// window, at least four: each thread costs every frame, however little it changes, so a small
// window on many cores would spend most of its time waking threads with nothing to draw, while
// four still draw a whole frame of a window made larger in a few milliseconds. Nothing on a single
// core, or when the player or the developer has chosen already (`alreadyChosen`).
std::optional<int> CpuRasteriserThreads(int cores, int64_t windowPixels, bool alreadyChosen);

// Applies CpuRasteriserThreads to this process through the driver's environment setting, for a
// window of the given size. A size of 0 × 0 becomes the size the platform gives a window or a
// headless run when none is asked for (for a window SDL video is started to learn it, and left
// running for the window to open on). It changes the environment: call it before any other
// thread starts or GL loads (PreparePlatform does).
void SizeCpuRasteriser(int& windowWidth, int& windowHeight, bool headless);

}  // namespace eng
