// Particles reach the screen: position, size, colour and fade as drawn by a camera.

#include <gtest/gtest.h>

#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTestWorld.h"

namespace eng::test {
namespace {

class ParticleDraw : public ::testing::TestWithParam<RenderPath> {};

TEST_P(ParticleDraw, DrawsEachParticleWithItsColourSizeAndFade) {
  auto world = RenderTestWorld::Make(GetParam());
  if (!world) GTEST_SKIP() << RenderTestWorld::SkipReason();
  Camera& cam = world->AddCamera(5, Color::Clear());
  cam.SetTargetTexture(world->device->CreateTexture(108, 192, TextureKind::Target));
  cam.SetRenderAutomatically(false);

  Node& n = world->GetScene().CreateNode("particles");
  auto& ps = n.AddComponent<ParticleSystem>(8, false);
  ParticleSettings& s = ps.Settings();
  s.speed = 0;
  s.lifetime = 1;
  s.startSize = 2;         // 2 world units wide: 38 target pixels
  s.endSizeFactor = 0.5f;  // 1.5 wide at half life
  s.fadeOut = 1;           // alpha falls linearly over the whole life
  s.palette = {{0, 1, 0, 1}};
  ps.Emit(1);
  ps.Simulate(0.5f);

  cam.Render();
  Image img;
  ASSERT_TRUE(world->device->ReadPixels(cam.TargetTexture().get(), {0, 0, 108, 192}, img));
  auto at = [&](float x, float y) {
    Vector3 p = cam.WorldToScreenPoint({x, y, 0});
    return img.GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  Color32 centre = at(0, 0);
  EXPECT_NEAR(centre.g, 128, 3) << "green at half alpha (over a transparent clear)";
  EXPECT_NEAR(centre.a, 128, 3);
  EXPECT_GT(at(0.6f, 0).a, 0) << "inside the 1.5 wide particle";
  EXPECT_EQ(at(0.9f, 0).a, 0) << "beyond it: the size shrank from 2";
}

// The GPU path first: the first headless platform of the process picks SDL's video driver.
INSTANTIATE_TEST_SUITE_P(BothPaths, ParticleDraw,
                         ::testing::Values(RenderPath::Gpu, RenderPath::Software), PathParamName);

}  // namespace
}  // namespace eng::test
