#pragma once
// The screen size the UI framework adapts to: the UISystem's screen (the logical screen of the
// RenderSystem, 1080 wide and as tall as the window's shape makes it, or the size a test set),
// else the RenderSystem's, else the 1080 × 1920 reference. Only its shape matters to the
// framework's aspect tests.

#include "engine/app/App.h"

namespace game {

struct ScreenSize {
  int width = 1080;
  int height = 1920;
};

ScreenSize CurrentScreenSize(const eng::App& app);

}  // namespace game
