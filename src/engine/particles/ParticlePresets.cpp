/*
 * Fills a fresh ParticleSettings for each effect and hands it to the system whole, so nothing of
 * the earlier settings survives. Lengths and speeds are multiples of the caller's scale or area,
 * which keeps the look the same at any size. Each preset then sizes the pool and switches emission
 * off.
 */
#include "engine/particles/ParticlePresets.h"

namespace eng {

void ParticlePresets::BrushLights(ParticleSystem& system, const Sprite& light, float scale) {
  ParticleSettings s;
  s.ratePerSecond = 24;
  s.burstCount = 6;
  s.lifetime = {0.5f, 0.9f};
  s.speed = {0.15f * scale, 0.45f * scale};
  s.direction = {0, 1};
  s.spreadDegrees = 180;  // every way
  s.emissionBox = {0.12f * scale, 0.12f * scale};
  s.gravity = {0, 0.25f * scale};  // light: drifts up
  s.drag = 2.5f;
  s.startSize = {0.08f * scale, 0.2f * scale};
  s.endSizeFactor = 0.2f;
  s.fadeIn = 0.15f;
  s.fadeOut = 0.6f;
  s.startRotation = {0, 360};
  s.rotationSpeed = {-180, 180};
  s.palette = {Color::White(),
               {1.0f, 0.965f, 0.784f, 1},
               {1.0f, 0.898f, 0.541f, 1},
               {1.0f, 1.0f, 1.0f, 0.8f}};
  s.sprites.clear();
  if (light.Valid()) s.sprites.push_back(light);
  s.worldSpace = true;
  system.SetSettings(std::move(s));
  // Room for one burst and the trickle: 6 + 24 × 0.9 s is about 28 alive at most.
  system.SetMaxParticles(64);
  // This also cancels the burst still pending in a system created emitting; the next
  // SetEmitting(true) brings it.
  system.SetEmitting(false);
}

void ParticlePresets::Confetti(ParticleSystem& system, float width, float height,
                               const std::vector<Sprite>& pieces) {
  ParticleSettings s;
  s.ratePerSecond = 45;
  s.burstCount = 60;
  s.lifetime = {4.2f, 5.5f};
  s.speed = {0.05f * height, 0.2f * height};
  s.direction = {0, -1};
  s.spreadDegrees = 25;
  s.emissionOffset = {0, height * 0.54f};  // just above the top edge
  // Pieces start between 0.52 and 0.56 × height above the node, while the top edge is at 0.5.
  s.emissionBox = {width, height * 0.04f};
  s.gravity = {0, -0.35f * height};
  s.drag = 1.2f;  // air: pieces settle near 0.29 × height per second
  s.startSize = {0.022f * width, 0.04f * width};
  s.endSizeFactor = 1;
  s.fadeIn = 0;
  s.fadeOut = 0.12f;
  s.startRotation = {0, 360};
  s.rotationSpeed = {-270, 270};
  s.wobbleAmplitude = 0.015f * width;
  s.wobbleFrequency = {0.4f, 1.0f};
  s.flipFrequency = {0.3f, 1.2f};
  // The stage colours of the art direction.
  s.palette.clear();
  for (const char* hex :
       {"#FF6B6B", "#FFD93D", "#6BCB77", "#4D96FF", "#9B5DE5", "#FF9F68", "#F15BB5"})
    s.palette.push_back(Color::Hex(hex));
  s.sprites.clear();
  for (const Sprite& piece : pieces)
    if (piece.Valid()) s.sprites.push_back(piece);
  s.worldSpace = true;
  system.SetSettings(std::move(s));
  // One burst plus the rain at the longest lifetime is 60 + 45 × 5.5, about 308, so the pool drops
  // none.
  system.SetMaxParticles(320);
  system.SetEmitting(false);
}

}  // namespace eng
