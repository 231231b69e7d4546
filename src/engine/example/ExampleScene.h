#pragma once
// A small scene for developers trying the render layer: a camera, SVG sprites, a mesh quad and a
// text label.   brushline --scene Example --headless --screenshot 5:/tmp/example.png

#include <string>

#include "engine/app/App.h"

namespace eng {

// Registers the scene "Example". `artFolder` holds apple.svg and star.svg ("" = the repository's
// tests/data/svg next to the content folder).
void RegisterExampleScene(App& app, std::string artFolder = {});

}  // namespace eng
