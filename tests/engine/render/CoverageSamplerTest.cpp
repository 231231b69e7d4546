// The coverage sampler: its grid, its near-white test, and samples of a real render, immediate
// and deferred, on both render paths.

#include <gtest/gtest.h>

#include <optional>

#include "engine/render/CoverageSampler.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTestWorld.h"

namespace eng::test {
namespace {

TEST(CoverageSamplerGrid, OneCountedPixelPerCellRoundedUp) {
  struct Case {
    int w, h;
    float cell;
    int gridW, gridH;
  };
  const Case cases[] = {
      {1080, 1920, 12.5f, 87, 154},                        // the game's screen
      {1000, 500, 12.5f, 80, 40},                          // exact multiples stay exact
      {1440, 2560, 12.5f, 116, 205}, {5, 5, 12.5f, 1, 1},  // smaller than a cell: one pixel
      {0, 1920, 12.5f, 0, 0},        {1080, 1920, 0.0f, 0, 0},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(testing::Message() << tc.w << " x " << tc.h << " / " << tc.cell);
    int w = -1, h = -1;
    CoverageSampler::GridSize(tc.w, tc.h, tc.cell, w, h);
    EXPECT_EQ(w, tc.gridW);
    EXPECT_EQ(h, tc.gridH);
  }
}

TEST(CoverageSamplerCount, ChannelLimits) {
  struct Case {
    Color32 pixel;
    int counted;
  };
  const Case cases[] = {
      {{217, 217, 217, 192}, 1}, {{255, 255, 255, 255}, 1}, {{216, 255, 255, 255}, 0},
      {{255, 216, 255, 255}, 0}, {{255, 255, 216, 255}, 0}, {{255, 255, 255, 191}, 0},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(testing::Message() << int(tc.pixel.r) << "," << int(tc.pixel.g) << ","
                                    << int(tc.pixel.b) << "," << int(tc.pixel.a));
    EXPECT_EQ(CoverageSampler::CountNearWhite(Image(3, 2, tc.pixel)), 6 * tc.counted);
  }
}

class CoverageSamplerRender : public ::testing::TestWithParam<RenderPath> {
 protected:
  void SetUp() override {
    world = RenderTestWorld::Make(GetParam());
    if (!world) GTEST_SKIP() << RenderTestWorld::SkipReason();
    camera = &world->AddCamera(8);  // 16 units over 1920 px: a grid of 12 px cells, 10 a unit
    camera->SetRenderAutomatically(false);
    // A white quad of 3 × 2 units with its edges on cell edges: 30 × 20 grid pixels.
    Node& quad = world->GetScene().CreateNode("Quad");
    quad.SetLocalPosition({1.5f, 1, 0});
    quad.AddComponent<MeshRenderer>(Vector2{3, 2});
  }
  std::unique_ptr<RenderTestWorld> world;
  Camera* camera = nullptr;
};

TEST_P(CoverageSamplerRender, CountsTheGridImmediatelyAndAfterTheFrame) {
  struct Case {
    const char* name;
    Color background;
    int count;
  };
  // The grid is 90 × 160; a near-white clear counts where nothing was drawn, unread.
  const Case cases[] = {{"transparent clear", Color::Clear(), 600},
                        {"near-white clear", Color{0.9f, 0.9f, 0.9f, 1}, 90 * 160},
                        {"dark clear", Color{0.2f, 0.2f, 0.2f, 1}, 600}};
  CoverageSampler sampler(12);
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    camera->SetBackgroundColor(tc.background);
    EXPECT_EQ(sampler.Sample(world->render, *camera), std::optional<int>(tc.count));
    EXPECT_TRUE(sampler.Failure().empty());
    EXPECT_EQ(sampler.LastImage().Width(), 90);
    EXPECT_EQ(sampler.LastImage().Height(), 160);
    EXPECT_EQ(CoverageSampler::CountNearWhite(sampler.LastImage()), tc.count)
        << "the image is the whole grid";
    EXPECT_EQ(camera->TargetTexture(), nullptr) << "the camera's output goes back to none";

    std::optional<int> deferred;
    int calls = 0;
    ASSERT_TRUE(sampler.Request(world->render, *camera, [&](std::optional<int> c) {
      deferred = c;
      ++calls;
    }));
    EXPECT_TRUE(sampler.Pending());
    EXPECT_EQ(calls, 0) << "nothing counted within the call";
    world->app.Step(1.0f / 60);
    EXPECT_FALSE(sampler.Pending());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(deferred, std::optional<int>(tc.count));
  }

  // A sample dropped before its frame ends is never counted.
  int calls = 0;
  ASSERT_TRUE(sampler.Request(world->render, *camera, [&](std::optional<int>) { ++calls; }));
  sampler.Forget();
  world->app.Step(1.0f / 60);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(sampler.Pending());
}

TEST_P(CoverageSamplerRender, FailsWithAReasonAndWorksAgain) {
  CoverageSampler sampler(12);
  EXPECT_EQ(sampler.Sample(nullptr, *camera), std::nullopt);
  EXPECT_EQ(sampler.Failure(), "there is no renderer");
  EXPECT_FALSE(sampler.Request(nullptr, *camera, [](std::optional<int>) {}));
  EXPECT_FALSE(sampler.Pending());
  EXPECT_TRUE(sampler.LastImage().Empty()) << "no good sample yet";

  // A 108,000 × 192,000 target, beyond what a GPU holds (the software renderer might try to
  // allocate it, so only the GPU path asks).
  if (GetParam() == RenderPath::Gpu) {
    CoverageSampler huge(0.01f, "huge");
    EXPECT_EQ(huge.Sample(world->render, *camera), std::nullopt);
    EXPECT_NE(huge.Failure().find("render target could not be made"), std::string::npos)
        << huge.Failure();
  }

  EXPECT_EQ(sampler.Sample(world->render, *camera), std::optional<int>(600));
  EXPECT_TRUE(sampler.Failure().empty());
}

INSTANTIATE_TEST_SUITE_P(BothPaths, CoverageSamplerRender,
                         ::testing::Values(RenderPath::Gpu, RenderPath::Software), PathParamName);

}  // namespace
}  // namespace eng::test
