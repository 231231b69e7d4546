#pragma once
// A developer screen built with the UI toolkit and the game's UI framework, shown over the
// engine's Example scene (brushline --scene Example): a panel, a title, an animated button that
// replays the screen, a plain button that counts taps and changes a swatch's colour, a toggle, a
// progress bar filling, a star row animating in and a timer.

#include "engine/core/Scene.h"

namespace game {

// Adds the screen to `scene` (a ScreenCanvas root named "Example UI").
void BuildExampleScreen(eng::Scene& scene);

// The swatch colours the plain button cycles through, in order (the first shows before any tap).
inline constexpr int kExampleSwatchColors = 4;
eng::Color ExampleSwatchColor(int taps);

}  // namespace game
