// The coverage sample the game scores with must count the same on the GPU and the software
// renderer. Edges are made deterministic by sampling the art with nearest filtering (the scoring
// camera does the same).

#include <gtest/gtest.h>

#include "engine/render/CoverageSampler.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTestWorld.h"
#include "engine/render/SpriteRenderer.h"

namespace eng::test {
namespace {

// A near-white 5 × 8 unit sprite with a dark 4 × 3 quad over its lower part, seen by a hidden
// camera and sampled as the game samples (one counted pixel per 12.5 screen pixels: 87 × 154);
// returns the near-white count, or -1.
int CoverageCount(RenderTestWorld& w, float quadRotation) {
  Node& camNode = w.GetScene().CreateNode("Scoring Camera");
  camNode.SetLocalPosition({0, 0, -10});
  Camera& cam = camNode.AddComponent<Camera>();
  cam.SetOrthographicSize(5);
  cam.SetBackgroundColor(Color::Clear());
  cam.SetRenderAutomatically(false);

  Image paper(50, 80, {250, 250, 248, 255});
  auto tex = w.device->CreateTexture(paper);
  tex->SetFilter(TextureFilter::Nearest);
  Node& sprite = w.GetScene().CreateNode("Paper");
  sprite.AddComponent<SpriteRenderer>(Sprite::FromTexture(tex, 10));

  Node& cover = w.GetScene().CreateNode("Cover");
  cover.SetLocalPosition({0.3f, -1.7f, -1});
  cover.SetLocalEulerAngles({0, 0, quadRotation});
  cover.AddComponent<MeshRenderer>(Vector2{4, 3}).SetColor({0.17f, 0.18f, 0.26f, 1});

  CoverageSampler sampler(12.5f);
  return sampler.Sample(w.render, cam).value_or(-1);
}

TEST(CrossPathCoverage, GpuAndSoftwareCountTheSame) {
  auto gpu = RenderTestWorld::Make(RenderPath::Gpu);
  if (!gpu) GTEST_SKIP() << RenderTestWorld::SkipReason();
  auto soft = RenderTestWorld::Make(RenderPath::Software);
  ASSERT_TRUE(soft) << RenderTestWorld::SkipReason();
  ASSERT_FALSE(gpu->device->IsSoftware());
  ASSERT_TRUE(soft->device->IsSoftware());

  // The sprite covers 5 × 8 units; the quad hides 4 × 3 units of it. At 15.4 grid pixels a unit
  // that is about (5·8 − 4·3) · 15.4² ≈ 6640 samples.
  for (float rotation : {0.0f, 17.0f}) {
    int g = CoverageCount(*gpu, rotation);
    int s = CoverageCount(*soft, rotation);
    if (rotation == 0) {
      EXPECT_NEAR(g, 6640, 100);
    }
    EXPECT_GT(g, 5000) << "rotation " << rotation;
    // The rasterisers may round a slanted edge's pixels differently: a few of the 200 or so
    // pixels along the quad's edges.
    const int tolerance = rotation == 0 ? 2 : 6;
    EXPECT_NEAR(g, s, tolerance) << "rotation " << rotation << ": gpu " << g << ", software " << s;
  }
}

}  // namespace
}  // namespace eng::test
