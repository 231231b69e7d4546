#pragma once
// A particle system: a Renderer that emits, simulates and draws sprites from a fixed pool.
//
// Emission. While IsEmitting(), new particles appear at RatePerSecond (fractions carry over from
// frame to frame, so 60/s at 1/60 s frames gives one per frame), at a random point of the emission
// box: EmissionBox wide and high, centred EmissionOffset from the node's position (world-aligned).
// Particles emitted in one frame are spread along the path the node moved since the previous
// frame (not across a switch-on), so a fast-moving emitter leaves a trail, not clumps.
// When emission switches on (SetEmitting(true) after being off, or the first frame of a system
// created emitting) BurstCount particles come at once. Switching emission off stops new particles
// only: those alive live on until their lifetime ends. The pool never holds more than
// MaxParticles; emissions beyond that are dropped.
//
// Each particle picks, uniformly from its range (see FloatRange) and from the App's shared Random
// (GetApp().GetRandom(), so a seeded App repeats): lifetime, speed, direction (Direction turned
// by a random angle within ±SpreadDegrees), size, rotation and rotation speed, wobble phase and
// a colour from the palette and a sprite from the sprite list (flat-colour quads when the list is
// empty).
//
// Simulation (scaled time, each Update): velocity += Gravity·dt, then drag
// (velocity ×= max(0, 1 − Drag·dt)), position += velocity·dt, rotation += rotation speed·dt.
// Over life t (0 at birth, 1 at death):
//   size   = start size × Lerp(1, EndSizeFactor, t)      (< 1 shrinks, > 1 grows)
//   alpha  = colour alpha × fade-in ramp over the first FadeIn of life
//                         × fade-out ramp over the last FadeOut of life
//   drawn x offset = WobbleAmplitude × sin(phase + 2π·WobbleFrequency·age)  (not integrated)
//   drawn width ×= |cos(phase + 2π·FlipFrequency·age)| when FlipFrequency > 0 (a tumbling piece)
// Size is the sprite's width in world units; the height follows the sprite's aspect.
//
// Space. With WorldSpace (the default) particles keep their world position when the node moves
// afterwards (lights that follow the brush leave their sparkles behind). Otherwise positions are
// relative to the node's position (not its rotation or scale) and move with it.
//
// Settings may be changed at any time; SetMaxParticles resizes the pool (kept particles stay,
// the excess is dropped). Nothing is allocated per frame.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace eng {

// A closed range [min, max]; a random pick is uniform between the two (min when max <= min).
struct FloatRange {
  float min = 0, max = 0;
  constexpr FloatRange() = default;
  constexpr FloatRange(float value) : min(value), max(value) {}  // NOLINT: a constant is a range
  constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleSettings {
  float ratePerSecond = 10;
  int burstCount = 0;
  FloatRange lifetime{1.0f};     // seconds
  FloatRange speed{1.0f};        // world units / s
  Vector2 direction{0, 1};       // emission direction (normalised when used)
  float spreadDegrees = 0;       // half-angle of the emission cone
  Vector2 emissionOffset{0, 0};  // centre of the emission box relative to the node
  Vector2 emissionBox{0, 0};     // size of the box particles start in
  Vector2 gravity{0, 0};         // world units / s²
  float drag = 0;                // 1/s
  FloatRange startSize{0.1f};    // world units (sprite width)
  float endSizeFactor = 1;
  float fadeIn = 0;                  // fraction of life
  float fadeOut = 0;                 // fraction of life
  FloatRange startRotation{0.0f};    // degrees
  FloatRange rotationSpeed{0.0f};    // degrees / s
  float wobbleAmplitude = 0;         // world units
  FloatRange wobbleFrequency{0.0f};  // Hz
  FloatRange flipFrequency{0.0f};    // Hz, 0 = no tumbling
  std::vector<Color> palette{Color::White()};
  std::vector<Sprite> sprites;
  bool worldSpace = true;
};

struct Particle {
  Vector3 position;  // world, or relative to the node without world space
  Vector2 velocity;
  float age = 0, lifetime = 1;
  float size = 0.1f;
  float rotation = 0, rotationSpeed = 0;
  float wobblePhase = 0, wobbleFrequency = 0, flipFrequency = 0;
  Color color;
  int sprite = -1;  // index in the sprite list, -1 = flat colour
};

class ParticleSystem : public Renderer {
 public:
  static constexpr int kDefaultMaxParticles = 128;

  explicit ParticleSystem(int maxParticles = kDefaultMaxParticles, bool emitting = true);

  // Emission switch.
  bool IsEmitting() const { return _emitting; }
  void SetEmitting(bool on);

  ParticleSettings& Settings() { return _settings; }
  const ParticleSettings& Settings() const { return _settings; }
  void SetSettings(ParticleSettings settings) { _settings = std::move(settings); }

  int MaxParticles() const { return static_cast<int>(_pool.size()); }
  void SetMaxParticles(int count);

  // Emits `count` particles now (within the pool's room), whatever the switch says.
  void Emit(int count);
  // Removes every live particle.
  void Clear() { _alive = 0; }

  int ParticleCount() const { return _alive; }
  const Particle& GetParticle(int index) const { return _pool[static_cast<size_t>(index)]; }
  // Particles emitted since creation (dropped ones not counted).
  int64_t EmittedCount() const { return _emitted; }
  // Where particle i is drawn now, in world space (wobble included).
  Vector3 DrawPosition(int index) const;

  // Advances the simulation by dt seconds (what Update does with the scaled frame time).
  void Simulate(float dt);

  void Draw(RenderContext& context) override;

 protected:
  void Update() override;

 private:
  void EmitOne(Vector3 at);
  Vector3 EmitterPosition() const;

  ParticleSettings _settings;
  std::vector<Particle> _pool;
  int _alive = 0;
  int64_t _emitted = 0;
  double _carry = 0;  // fractional particles owed by the rate
  bool _emitting;
  bool _burstPending;
  bool _hasLastPosition = false;
  Vector3 _lastPosition{};  // emitter position at the previous Simulate
};

}  // namespace eng
