#pragma once
// Ready-made particle settings. Each preset configures a ParticleSystem and switches its emission
// off; the game switches it on (SetEmitting(true)) when the effect should play.
//
// BrushLights — small glowing sparkles around the brush point: a steady trickle that drifts
//   outward and a little upward, slows down, twinkles in and shrinks while fading out. Put the
//   system on a node the game moves to the brush point each frame and switch emission on while
//   painting. `light` is the sparkle sprite (content/art/env/light.svg); `scale` is the world size
//   of the effect (1 = sparkles about 0.14 world units wide, drifting about half a unit).
// Confetti — colourful pieces falling over an area `width` × `height` world units centred on the
//   node (put the node at the screen centre and pass the visible world size): pieces start just
//   above the top edge across the whole width, fall with gravity and air drag, spin, wobble
//   sideways and tumble, and fade at the end of their fall. One burst when emission starts,
//   then a steady rain while it stays on. `pieces` are the confetti sprites (rectangle, circle,
//   star); the palette gives each piece one of the game's stage colours.

#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/render/Sprite.h"

namespace eng {

struct ParticlePresets {
  static void BrushLights(ParticleSystem& system, const Sprite& light = {}, float scale = 1.0f);
  static void Confetti(ParticleSystem& system, float width, float height,
                       const std::vector<Sprite>& pieces = {});
};

}  // namespace eng
