// Particle emission, lifetime, space, pool and the two presets, stepped with fixed 1/60 s frames.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Node.h"
#include "engine/particles/ParticlePresets.h"
#include "engine/particles/ParticleSystem.h"
#include "support/TestApp.h"

namespace {

using eng::ParticleSystem;
using eng::Vector3;
using testing_support::kDt;

// A system with long-lived, motionless particles unless a test says otherwise.
ParticleSystem& MakeSystem(testing_support::TestWorld& world, float rate, int maxParticles = 256,
                           float lifetime = 100) {
  eng::Node& n = world.scene().CreateNode("particles");
  auto& ps = n.AddComponent<ParticleSystem>(maxParticles);
  ps.Settings().ratePerSecond = rate;
  ps.Settings().lifetime = lifetime;
  ps.Settings().speed = 0;
  return ps;
}

// Sixty frames of 1/60 s make one second, so the count should equal the rate. The tolerance of 1
// allows for a fraction still pending and for rounding: 7.5 per second is 0.125 a frame and may
// end at 7 or 8.
TEST(ParticleEmission, RateOverOneSecondGivesThatManyParticles) {
  for (float rate : {60.0f, 30.0f, 7.5f, 0.0f}) {
    SCOPED_TRACE(rate);
    testing_support::TestWorld world;
    world.app.GetRandom().Seed(7);
    ParticleSystem& ps = MakeSystem(world, rate);
    world.Frames(60);
    EXPECT_NEAR(static_cast<double>(ps.EmittedCount()), rate, 1.0);
    // The 100 s lifetime and the cap of 256 keep deaths and dropped emissions out of this run, so
    // the living and the emitted counts must agree.
    EXPECT_EQ(ps.ParticleCount(), ps.EmittedCount());
  }
}

TEST(ParticleEmission, SwitchingOffStopsNewOnesAndLetsTheLivingFinish) {
  testing_support::TestWorld world;
  // At 60 per second and a lifetime of 0.5 s the pool settles at about 30 living particles, which
  // is why more than 25 are expected below.
  ParticleSystem& ps = MakeSystem(world, 60, 256, 0.5f);
  world.Frames(40);  // past one lifetime: the oldest are about to die
  ASSERT_GT(ps.ParticleCount(), 25);
  const int64_t emitted = ps.EmittedCount();
  const int alive = ps.ParticleCount();
  ps.SetEmitting(false);
  EXPECT_FALSE(ps.IsEmitting());
  // Five frames are about 0.08 s: long enough for the oldest to die, far too short for the whole
  // 0.5 s population to go.
  world.Frames(5);
  EXPECT_EQ(ps.EmittedCount(), emitted);
  EXPECT_GT(ps.ParticleCount(), 0) << "emitted particles live on";
  EXPECT_LT(ps.ParticleCount(), alive) << "the oldest reach their lifetime";
  world.Frames(31);  // everything emitted is now older than 0.5 s
  EXPECT_EQ(ps.ParticleCount(), 0);
  EXPECT_EQ(ps.EmittedCount(), emitted);
}

TEST(ParticleEmission, BurstComesWhenEmissionStarts) {
  testing_support::TestWorld world;
  // The rate is 0, so whatever appears here comes from the burst.
  ParticleSystem& ps = MakeSystem(world, 0);
  ps.Settings().burstCount = 12;
  world.Frames(1);
  EXPECT_EQ(ps.ParticleCount(), 12);
  world.Frames(10);
  EXPECT_EQ(ps.ParticleCount(), 12) << "one burst per start, not per frame";
  ps.SetEmitting(true);  // already on: no new burst
  world.Frames(1);
  EXPECT_EQ(ps.ParticleCount(), 12);
  // Off and on again with no frame in between still counts as a new start. The burst shows after
  // the next frame and adds to the first twelve, which live for 100 s: 12 + 12 = 24.
  ps.SetEmitting(false);
  ps.SetEmitting(true);
  world.Frames(1);
  EXPECT_EQ(ps.ParticleCount(), 24);
}

TEST(ParticleEmission, PoolNeverHoldsMoreThanItsCap) {
  testing_support::TestWorld world;
  // About 17 particles a frame plus a burst of 50 press against a cap of 20. With a lifetime of
  // 100 s no slot comes free during the 30 frames, so the emitted count stays at 20 as well.
  ParticleSystem& ps = MakeSystem(world, 1000, 20);
  ps.Settings().burstCount = 50;
  for (int i = 0; i < 30; ++i) {
    world.Frames(1);
    ASSERT_LE(ps.ParticleCount(), 20);
  }
  EXPECT_EQ(ps.ParticleCount(), 20);
  EXPECT_EQ(ps.EmittedCount(), 20) << "dropped emissions are not counted";
  ps.Emit(10);
  EXPECT_EQ(ps.ParticleCount(), 20);
  // Lowering the cap below the living count removes the surplus at once, without waiting for a
  // frame.
  ps.SetMaxParticles(5);
  EXPECT_EQ(ps.ParticleCount(), 5);
  EXPECT_EQ(ps.MaxParticles(), 5);
}

TEST(ParticleSpace, WorldSpaceParticlesStayWhereEmittedWhenTheNodeMoves) {
  struct Case {
    bool worldSpace;
    Vector3 expected;  // where the particle emitted at (1, 2) is after the node moved to (4, 3)
  };
  for (const Case& c : {Case{true, {1, 2, 0}}, Case{false, {4, 3, 0}}}) {
    SCOPED_TRACE(c.worldSpace);
    testing_support::TestWorld world;
    ParticleSystem& ps = MakeSystem(world, 0);
    // The space is chosen before the particle is emitted. Speed is 0, so a change in the drawn
    // position can come only from the node's move.
    ps.Settings().worldSpace = c.worldSpace;
    ps.GetNode().SetLocalPosition({1, 2, 0});
    ps.Emit(1);
    ps.GetNode().SetLocalPosition({4, 3, 0});
    world.Frames(3);
    ASSERT_EQ(ps.ParticleCount(), 1);
    Vector3 at = ps.DrawPosition(0);
    EXPECT_NEAR(at.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(at.y, c.expected.y, 1e-5f);
  }
}

TEST(ParticleSpace, ParticlesOfOneFrameSpreadAlongTheEmittersPath) {
  testing_support::TestWorld world;
  ParticleSystem& ps = MakeSystem(world, 600);  // 10 per frame
  world.Frames(1);
  // The first frame's count is read, not assumed. New particles are appended after the old ones,
  // so those of the second frame start at this index.
  const int first = ps.ParticleCount();
  ps.GetNode().SetLocalPosition({1, 0, 0});
  world.Frames(1);
  ASSERT_EQ(ps.ParticleCount(), first + 10);
  // Both start values lie outside the expected range of 0.1 to 1, so the first particle looked at
  // replaces them.
  float minX = 10, maxX = -10;
  for (int i = first; i < ps.ParticleCount(); ++i) {
    minX = std::min(minX, ps.GetParticle(i).position.x);
    maxX = std::max(maxX, ps.GetParticle(i).position.x);
  }
  // Ten emissions share the move from x = 0 to x = 1. They sit at 0.1, 0.2 and so on up to 1.0:
  // the first is one step along the path and the last is at the node's new place.
  EXPECT_NEAR(minX, 0.1f, 1e-4f);
  EXPECT_NEAR(maxX, 1.0f, 1e-4f);
}

TEST(ParticleMotion, GravityDragAndSpinMoveParticles) {
  testing_support::TestWorld world;
  ParticleSystem& ps = MakeSystem(world, 0);
  // This is a reference to the live settings. The changes further down therefore act on the
  // particle that is already flying.
  auto& s = ps.Settings();
  s.speed = 2;
  s.direction = {1, 0};
  s.gravity = {0, -10};
  s.rotationSpeed = 90;
  ps.Emit(1);
  world.Frames(60);
  const eng::Particle& p = ps.GetParticle(0);
  EXPECT_NEAR(p.position.x, 2.0f, 1e-3f);
  // Velocity is updated before position, so 60 steps give -10 × (1/60)² × (1 + 2 + … + 60), about
  // -5.08. The tolerance of 0.1 covers the gap to the exact -5.
  EXPECT_NEAR(p.position.y, -5.0f, 0.1f);  // ½ g t² with semi-implicit steps
  EXPECT_NEAR(p.velocity.y, -10.0f, 1e-3f);
  EXPECT_NEAR(p.rotation, 90.0f, 1e-2f);

  s.gravity = {0, 0};
  s.drag = 3;
  // The speed is copied before the next frame because p refers to the particle itself. Drag then
  // scales it by 1 - 3/60, from 2 to 1.9.
  const float vx = p.velocity.x;
  world.Frames(1);
  EXPECT_NEAR(ps.GetParticle(0).velocity.x, vx * (1 - 3 * kDt), 1e-4f);
}

TEST(ParticleRandom, SeededAppsEmitTheSameParticles) {
  auto run = [](uint64_t seed) {
    testing_support::TestWorld world;
    world.app.GetRandom().Seed(seed);
    ParticleSystem& ps = MakeSystem(world, 30);
    eng::ParticlePresets::Confetti(ps, 6, 10);
    // The preset leaves emission off, so it has to be switched on after the preset is applied.
    // Seeding comes earlier still, before anything can draw a random number.
    ps.SetEmitting(true);
    world.Frames(10);
    std::string trace;
    for (int i = 0; i < ps.ParticleCount(); ++i) {
      const eng::Particle& p = ps.GetParticle(i);
      trace += std::to_string(p.position.x) + "," + std::to_string(p.position.y) + "," +
               std::to_string(p.color.r) + ";";
    }
    return trace;
  };
  EXPECT_EQ(run(42), run(42));
  EXPECT_NE(run(42), run(43));
}

TEST(ParticlePresets, ConfigureTheEffectsWithEmissionOff) {
  struct Case {
    const char* name;
    // Plain function pointers are enough here because the lambdas in the table capture nothing.
    void (*apply)(ParticleSystem&);
    // Checks on every particle alive after `frames` of emission, the node at the origin.
    bool (*valid)(const eng::Particle&);
    int frames;
  };
  const Case cases[] = {
      {"brush lights", [](ParticleSystem& ps) { eng::ParticlePresets::BrushLights(ps); },
       [](const eng::Particle& p) {
         // Sparkles: small, short-lived, near the brush point.
         return p.size < 0.25f && p.lifetime < 1.0f &&
                std::hypot(p.position.x, p.position.y) < 0.5f;
       },
       20},
      {"confetti", [](ParticleSystem& ps) { eng::ParticlePresets::Confetti(ps, 6, 10); },
       [](const eng::Particle& p) {
         // Pieces: across the width, above the visible top edge when they start, falling.
         return std::fabs(p.position.x) <= 3.0f && p.position.y > 4.5f && p.velocity.y < 0 &&
                p.lifetime > 3.5f;
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestWorld world;
    ParticleSystem& ps = MakeSystem(world, 0);
    c.apply(ps);
    // MakeSystem returns a system that is already emitting, so this shows that the preset itself
    // switches emission off.
    EXPECT_FALSE(ps.IsEmitting());
    world.Frames(5);
    EXPECT_EQ(ps.ParticleCount(), 0);
    ps.SetEmitting(true);
    world.Frames(c.frames);
    ASSERT_GT(ps.ParticleCount(), 0);
    for (int i = 0; i < ps.ParticleCount(); ++i)
      EXPECT_TRUE(c.valid(ps.GetParticle(i))) << "particle " << i;
  }
}

TEST(ParticlePresets, ConfettiFallsThroughTheWholeScreen) {
  testing_support::TestWorld world;
  ParticleSystem& ps = MakeSystem(world, 0);
  eng::ParticlePresets::Confetti(ps, 6, 10);
  ps.SetEmitting(true);
  world.Frames(1);
  // With emission off the count can only fall, which is what lets the loop below end once half of
  // the pieces have died.
  ps.SetEmitting(false);
  const int count = ps.ParticleCount();
  ASSERT_GT(count, 20);
  // Each piece should get below the bottom edge (y = -5) before it dies.
  float lowest = 0;
  while (ps.ParticleCount() > count / 2) {
    world.Frames(1);
    for (int i = 0; i < ps.ParticleCount(); ++i)
      lowest = std::min(lowest, ps.GetParticle(i).position.y);
  }
  EXPECT_LT(lowest, -5.0f);
}

}  // namespace
