#pragma once
// A small scene for developers trying the render layer: a camera, SVG sprites, a mesh quad and a
// text label.   brushline --scene Example --headless --screenshot 5:/tmp/example.png

#include <functional>
#include <string>

#include "engine/app/App.h"

namespace eng {

// Registers the scene "Example". `artFolder` holds apple.svg and star.svg ("" = the repository's
// tests/data/svg next to the content folder). `more`, when given, adds to the scene after the
// engine's own example objects (the game adds a UI screen built with its framework this way).
void RegisterExampleScene(App& app, std::string artFolder = {},
                          std::function<void(Scene&)> more = {});

}  // namespace eng
