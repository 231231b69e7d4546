/*
 * Keeps the live particles packed in the first _alive slots of a fixed pool, so emitting fills the
 * next slot and dying only shrinks the count. Simulate ages and moves the living first, then
 * emits, so a new particle is drawn once at its birth state before it moves. Draw derives size,
 * fading, wobble and tumbling from age each time and stores none of it. Emitting needs the node
 * for its position and the App for its random numbers.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/render/RenderContext.h"

namespace eng {

namespace {

constexpr float kTwoPi = 2.0f * kPi;

float Pick(Random& random, FloatRange r) {
  return random.Range(r.min, r.max);
}

}  // namespace

ParticleSystem::ParticleSystem(int maxParticles, bool emitting)
    : _pool(static_cast<size_t>(std::max(maxParticles, 0))),
      _emitting(emitting),
      _burstPending(emitting) {}

void ParticleSystem::SetEmitting(bool on) {
  // Only a real change from off to on arms the burst; repeating true while emitting changes
  // nothing.
  if (on && !_emitting) {
    _burstPending = true;
    _hasLastPosition = false;  // no trail from wherever the emitter was when it stopped
    _carry = 0;
  }
  // Switching off before the next Simulate cancels a burst that has not come out yet.
  if (!on) _burstPending = false;
  _emitting = on;
}

void ParticleSystem::SetMaxParticles(int count) {
  _pool.resize(static_cast<size_t>(std::max(count, 0)));
  // Shrinking cuts the slots at the end of the pool, so the count must follow or the loops would
  // run past it.
  _alive = std::min(_alive, static_cast<int>(_pool.size()));
}

Vector3 ParticleSystem::EmitterPosition() const {
  return GetNode().Position();
}

void ParticleSystem::Emit(int count) {
  Vector3 at = EmitterPosition();
  for (int i = 0; i < count && _alive < MaxParticles(); ++i) EmitOne(at);
}

void ParticleSystem::EmitOne(Vector3 at) {
  // The loops in Simulate do not look at the room left, so the limit is enforced here.
  if (_alive >= MaxParticles()) return;
  const ParticleSettings& s = _settings;
  Random& random = GetApp().GetRandom();
  Particle& p = _pool[static_cast<size_t>(_alive)];
  Vector3 offset{s.emissionOffset.x + random.Range(-0.5f, 0.5f) * s.emissionBox.x,
                 s.emissionOffset.y + random.Range(-0.5f, 0.5f) * s.emissionBox.y, 0};
  p.position = s.worldSpace ? at + offset : offset;
  // A zero direction has no angle, so it falls back to straight up (90 degrees).
  float base = (s.direction.x == 0 && s.direction.y == 0)
                   ? kPi * 0.5f
                   : std::atan2(s.direction.y, s.direction.x);
  float angle = base + random.Range(-s.spreadDegrees, s.spreadDegrees) * kDeg2Rad;
  float speed = Pick(random, s.speed);
  p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
  p.age = 0;
  // The lower bound keeps Draw from dividing by a zero lifetime.
  p.lifetime = std::max(Pick(random, s.lifetime), 1e-4f);
  p.size = Pick(random, s.startSize);
  p.rotation = Pick(random, s.startRotation);
  p.rotationSpeed = Pick(random, s.rotationSpeed);
  p.wobblePhase = random.Range(0.0f, kTwoPi);
  p.wobbleFrequency = Pick(random, s.wobbleFrequency);
  p.flipFrequency = Pick(random, s.flipFrequency);
  // The colour is copied but the sprite is kept as an index, so a later palette change leaves live
  // particles alone while a new sprite list changes them too.
  p.color =
      s.palette.empty()
          ? Color::White()
          : s.palette[static_cast<size_t>(random.Range(0, static_cast<int>(s.palette.size())))];
  p.sprite = s.sprites.empty() ? -1 : random.Range(0, static_cast<int>(s.sprites.size()));
  ++_alive;
  ++_emitted;
}

void ParticleSystem::Update() {
  Simulate(GetApp().GetTime().DeltaTime());
}

void ParticleSystem::Simulate(float dt) {
  const ParticleSettings& s = _settings;
  // Age and move the living; the dead swap with the last living one.
  const float damp = std::max(0.0f, 1.0f - s.drag * dt);
  for (int i = 0; i < _alive;) {
    Particle& p = _pool[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The slot now holds a particle not yet advanced this step, so i stays where it is.
      p = _pool[static_cast<size_t>(_alive - 1)];
      --_alive;
      continue;
    }
    p.velocity += s.gravity * dt;
    p.velocity = p.velocity * damp;
    p.position.x += p.velocity.x * dt;
    p.position.y += p.velocity.y * dt;
    p.rotation += p.rotationSpeed * dt;
    ++i;
  }

  Vector3 now = EmitterPosition();
  Vector3 before = _hasLastPosition ? _lastPosition : now;
  // The burst does not depend on dt, so it comes out even in a step of zero length.
  if (_burstPending) {
    _burstPending = false;
    for (int i = 0; i < s.burstCount; ++i) EmitOne(now);
  }
  if (_emitting && s.ratePerSecond > 0 && dt > 0) {
    // At 24 per second and 1/60 s frames 0.4 is added each time: 0.4, 0.8, then 1.2 emits one and
    // carries 0.2. Particles the full pool refuses are not owed later.
    _carry += static_cast<double>(s.ratePerSecond) * dt;
    int count = static_cast<int>(_carry);
    _carry -= count;
    for (int i = 0; i < count; ++i)
      EmitOne(Vector3::Lerp(before, now, static_cast<float>(i + 1) / static_cast<float>(count)));
  }
  // Recorded while emission is off as well, which is why SetEmitting discards it on switching on.
  _lastPosition = now;
  _hasLastPosition = true;
}

Vector3 ParticleSystem::DrawPosition(int index) const {
  const Particle& p = _pool[static_cast<size_t>(index)];
  Vector3 at = _settings.worldSpace ? p.position : EmitterPosition() + p.position;
  if (_settings.wobbleAmplitude != 0)
    at.x +=
        _settings.wobbleAmplitude * std::sin(p.wobblePhase + kTwoPi * p.wobbleFrequency * p.age);
  return at;
}

void ParticleSystem::Draw(RenderContext& context) {
  const ParticleSettings& s = _settings;
  for (int i = 0; i < _alive; ++i) {
    const Particle& p = _pool[static_cast<size_t>(i)];
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    float alpha = p.color.a;
    // With fadeIn 0.15, t = 0.075 gives half the alpha; with fadeOut 0.6, t = 0.7 gives 0.3 / 0.6,
    // also half.
    if (s.fadeIn > 0 && t < s.fadeIn) alpha *= t / s.fadeIn;
    if (s.fadeOut > 0 && t > 1 - s.fadeOut) alpha *= (1 - t) / s.fadeOut;
    if (alpha <= 0) continue;
    float size = p.size * Lerp(1.0f, s.endSizeFactor, t);
    // The index is checked again because the sprite list may have shrunk since the particle was
    // emitted; it is then drawn without a texture.
    const Sprite* sprite = p.sprite >= 0 && p.sprite < static_cast<int>(s.sprites.size())
                               ? &s.sprites[static_cast<size_t>(p.sprite)]
                               : nullptr;
    float aspect = 1;
    const Texture* texture = nullptr;
    IntRect src{};
    if (sprite && sprite->Valid()) {
      texture = sprite->GetTexture().get();
      src = sprite->GetRect();
      aspect = static_cast<float>(src.h) / static_cast<float>(src.w);
    }
    float width = size;
    if (p.flipFrequency > 0)
      width *= std::fabs(std::cos(p.wobblePhase + kTwoPi * p.flipFrequency * p.age));
    Color color{p.color.r, p.color.g, p.color.b, alpha};
    // The height comes from size, not from the narrowed width, so a tumbling piece keeps its
    // height as it turns.
    context.DrawSprite(texture, src, DrawPosition(i), {width, size * aspect}, p.rotation, color);
  }
}

}  // namespace eng
