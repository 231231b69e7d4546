// Coverage scoring against real renders of the scoring camera: a near-white target shape on the
// hidden layer, an invisible canvas over it that the brush paints opaque black, and the camera
// the game uses for it (half height 0.6 at (0, -0.25, -10), hidden layer only, transparent
// clear, rendered on demand). On a 1080 × 1920 screen the sample image is 432 × 768, 640 pixels
// per world unit.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "engine/core/Node.h"
#include "engine/paint/Brush.h"
#include "engine/paint/PaintSurface.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTestWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "game/levels/LevelResult.h"

namespace {

using eng::Color32;
using eng::Vector2;
using eng::Vector3;
using eng::test::RenderPath;
using eng::test::RenderTestWorld;
using game::LevelResult;

constexpr int kHiddenLayer = 9;
constexpr float kImagePixelsPerUnit = 640;  // 768 rows over 1.2 units
constexpr Vector3 kCentre{0, -0.25f, 0};

// Every field a sample may change, to compare before and after a call.
struct Snapshot {
  float score;
  int target, current, last, lastLast, renders;
  bool firstPending;
  bool operator==(const Snapshot&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Snapshot& s) {
  return os << "{score " << s.score << ", target " << s.target << ", current " << s.current
            << ", last " << s.last << ", lastLast " << s.lastLast << ", renders " << s.renders
            << (s.firstPending ? ", first pending}" : "}");
}
Snapshot Snap(const LevelResult& r) {
  return {r.Score,
          r.TargetPixels(),
          r.CurrentPixels(),
          r.LastPixels(),
          r.LastLastPixels(),
          r.RenderCounter(),
          r.FirstUpdatePending()};
}

struct ScoringScene {
  std::unique_ptr<RenderTestWorld> world;
  eng::Camera* camera = nullptr;
  LevelResult* result = nullptr;
  eng::PaintSurface* canvas = nullptr;
  eng::Brush* brush = nullptr;

  // nullptr when the render path is not available here.
  static std::unique_ptr<ScoringScene> Make(RenderPath path) {
    auto s = std::make_unique<ScoringScene>();
    s->world = RenderTestWorld::Make(path);
    if (!s->world) return nullptr;
    eng::Scene& scene = s->world->GetScene();
    eng::Node& camNode = scene.CreateNode("InvisibleCamera");
    camNode.SetPosition({0, -0.25f, -10});
    s->camera = &camNode.AddComponent<eng::Camera>();
    s->camera->SetOrthographicSize(0.6f);
    s->camera->SetCullingMask(1u << kHiddenLayer);
    s->camera->SetBackgroundColor(eng::Color::Clear());
    s->camera->SetRenderAutomatically(false);
    s->result = &scene.CreateNode("Level").AddComponent<LevelResult>();
    return s;
  }

  // The hidden target: a 0.2 × 0.2 near-white sprite on the camera's centre (128 × 128 image
  // pixels: sample columns 155..275 and rows 320..445, 25 × 26 = 650 samples), and the
  // invisible canvas over it, larger than the shape, painted black.
  void AddShapeAndCanvas() {
    eng::Scene& scene = world->GetScene();
    eng::Image paper(8, 8, {250, 250, 248, 255});
    auto tex = world->device->CreateTexture(paper);
    tex->SetFilter(eng::TextureFilter::Nearest);
    eng::Node& shape = scene.CreateNode("InvisibleShape");
    shape.SetPosition(kCentre);
    shape.SetLayer(kHiddenLayer);
    shape.AddComponent<eng::SpriteRenderer>(eng::Sprite::FromTexture(tex, 40));

    eng::Node& hidden = scene.CreateNode("InvisibleCanvas");
    hidden.SetPosition(kCentre);
    hidden.SetLayer(kHiddenLayer);
    hidden.AddComponent<eng::MeshRenderer>(Vector2{0.4f, 0.4f}).SetSortingOrder(1);
    canvas = &hidden.AddComponent<eng::PaintSurface>(Vector2{0.4f, 0.4f}, 128, 128);
    canvas->SetPaintColorOverride(eng::Color::Black());
    canvas->FlushUpload();
    brush = &scene.CreateNode("Brush").AddComponent<eng::Brush>(eng::Color{1, 0, 0, 1}, 0.05f);
    brush->SetHardness(1);
  }

  // A flat white quad covering exactly `columns` × `rows` samples: its edges lie 2.5 image pixels
  // from the nearest sampled pixel, so every renderer rounds them the same way.
  void AddExactQuad(int columns, int rows) {
    // Samples from column 220 and row 385 on; edges at 218 | 218 + 5·columns, 383 | 383 + 5·rows.
    float w = 5.0f * static_cast<float>(columns), h = 5.0f * static_cast<float>(rows);
    float cx = 218 + w / 2, cy = 383 + h / 2;
    eng::Node& quad = world->GetScene().CreateNode("ExactTarget");
    quad.SetPosition(
        {(cx - 216) / kImagePixelsPerUnit, -0.25f - (cy - 384) / kImagePixelsPerUnit, 0});
    quad.SetLayer(kHiddenLayer);
    quad.AddComponent<eng::MeshRenderer>(Vector2{w / kImagePixelsPerUnit, h / kImagePixelsPerUnit});
  }

  void PaintLine(Vector3 from, Vector3 to, float radius) {
    brush->SetRadius(radius);
    canvas->PaintLine(from, to, *brush);
    canvas->EndStroke();
    canvas->FlushUpload();
  }
  // Covers the left half of the shape (x from -0.1 to 0), beyond it at top and bottom.
  void PaintLeftHalf() { PaintLine({-0.05f, -0.40f, 0}, {-0.05f, -0.10f, 0}, 0.05f); }

  void Update(int calls = 1) {
    for (int i = 0; i < calls; ++i) result->UpdateScore(*camera);
  }
};

class LevelResultRender : public ::testing::TestWithParam<RenderPath> {
 protected:
  void SetUp() override {
    scene = ScoringScene::Make(GetParam());
    if (!scene) GTEST_SKIP() << RenderTestWorld::SkipReason();
  }
  LevelResult& result() { return *scene->result; }
  std::unique_ptr<ScoringScene> scene;
};

TEST_P(LevelResultRender, FirstSampleCountsTheWholeShape) {
  scene->AddShapeAndCanvas();
  result().Init();
  scene->Update();

  EXPECT_NEAR(result().TargetPixels(), 650, 30);
  EXPECT_EQ(result().CurrentPixels(), result().TargetPixels());
  EXPECT_EQ(result().Score, 0.0f) << "the first sample only sets the target";
  EXPECT_FALSE(result().FirstUpdatePending());
  EXPECT_EQ(result().texture().Width(), 432);
  EXPECT_EQ(result().texture().Height(), 768);
  EXPECT_EQ(scene->camera->TargetTexture(), nullptr) << "the camera's output goes back to none";
}

TEST_P(LevelResultRender, CountsExactlyTheSampledPixelsOfTheTarget) {
  // 8 × 10 samples: a wrong image size or stride moves this count.
  scene->AddExactQuad(8, 10);
  result().Init();
  scene->Update();
  EXPECT_EQ(result().TargetPixels(), 80);
}

// The score is 1 − remaining / target, clamped to 0 when more is left than at the start.
TEST_P(LevelResultRender, ScoreIsTheShareOfTheTargetNoLongerWhite) {
  scene->AddExactQuad(8, 10);  // every sample counts 80
  struct Case {
    int target;
    float score;
  };
  for (Case tc : {Case{1000, 0.92f}, Case{80, 0.0f}, Case{60, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << "target " << tc.target);
    result().Init();
    scene->Update();
    result().SetCountsForTest(tc.target, 80, 80, 80);
    scene->Update(5);
    ASSERT_EQ(result().CurrentPixels(), 80);
    EXPECT_FLOAT_EQ(result().Score, tc.score);
  }
}

TEST_P(LevelResultRender, PaintingHalfTheShapeScoresAboutHalf) {
  scene->AddShapeAndCanvas();
  result().Init();
  scene->Update();
  const int target = result().TargetPixels();
  ASSERT_GT(target, 0);

  scene->PaintLeftHalf();
  scene->Update(5);
  // 13 of the 25 sampled columns lie left of the centre.
  EXPECT_NEAR(result().Score, 0.5f, 0.05f);
  EXPECT_NEAR(result().CurrentPixels(), target / 2, 30);
  EXPECT_FALSE(result().NextScoreIsBetterThanPrevious())
      << "a fresh scorer compares with a count of 0 two samples back";

  // The top right quarter too: fewer left than both earlier samples.
  scene->PaintLine({0.05f, -0.2f, 0}, {0.05f, -0.1f, 0}, 0.05f);
  scene->Update(5);
  EXPECT_NEAR(result().Score, 0.75f, 0.06f);
  EXPECT_TRUE(result().NextScoreIsBetterThanPrevious());

  // Nothing painted since: the same count is not an improvement.
  scene->Update(5);
  EXPECT_EQ(result().CurrentPixels(), result().LastPixels());
  EXPECT_FALSE(result().NextScoreIsBetterThanPrevious());
}

TEST_P(LevelResultRender, MoreWhiteThanAtTheStartScoresZeroAndIsNoImprovement) {
  scene->AddShapeAndCanvas();
  scene->PaintLeftHalf();
  result().Init();
  scene->Update();
  scene->canvas->Clear();
  scene->canvas->FlushUpload();
  scene->Update(5);
  EXPECT_GT(result().CurrentPixels(), result().TargetPixels());
  EXPECT_EQ(result().Score, 0.0f);

  // Painted again as at the start: below the last sample, but only level with the one before.
  scene->PaintLeftHalf();
  scene->Update(5);
  ASSERT_EQ(result().CurrentPixels(), result().LastLastPixels());
  EXPECT_LT(result().CurrentPixels(), result().LastPixels());
  EXPECT_FALSE(result().NextScoreIsBetterThanPrevious());
}

TEST_P(LevelResultRender, SamplesOnCallsZeroFiveAndTenOnly) {
  scene->AddShapeAndCanvas();
  result().Init();
  for (int call = 0; call < 12; ++call) {
    SCOPED_TRACE(testing::Message() << "call " << call);
    // A fresh dab before every call, so a sample taken out of turn would see a new count.
    Vector3 dab{-0.075f + 0.05f * static_cast<float>(call % 4),
                -0.3f + 0.05f * static_cast<float>(call / 4), 0};
    scene->PaintLine(dab, dab, 0.015f);
    Snapshot before = Snap(result());
    scene->Update();
    Snapshot after = Snap(result());
    EXPECT_EQ(result().UpdateCounter(), call + 1);
    if (call % 5 == 0) {
      EXPECT_EQ(after.renders, before.renders + 1);
      EXPECT_EQ(after.last, before.current);
      EXPECT_EQ(after.lastLast, before.last);
      if (call > 0) {
        EXPECT_LT(after.current, before.current) << "the new dabs show";
      }
    } else {
      EXPECT_EQ(after, before);
    }
  }
}

TEST_P(LevelResultRender, FirstSampleOfANewStageOnlySetsItsTarget) {
  scene->AddShapeAndCanvas();
  result().Init();
  scene->Update();
  const int firstTarget = result().TargetPixels();
  scene->PaintLeftHalf();
  scene->Update(5);
  ASSERT_GT(result().Score, 0.4f);
  const int lastOfStage = result().CurrentPixels();

  result().Time = 12;
  result().Init();
  EXPECT_EQ(result().Score, 0.0f);
  EXPECT_EQ(result().Time, 0.0f);
  EXPECT_EQ(result().UpdateCounter(), 0);
  EXPECT_EQ(result().CurrentPixels(), lastOfStage) << "counts run on across stages";

  // The new stage's first count is already below the old target: still no score.
  scene->PaintLine({0.05f, -0.2f, 0}, {0.05f, -0.1f, 0}, 0.05f);
  scene->Update();
  EXPECT_EQ(result().Score, 0.0f);
  EXPECT_LT(result().TargetPixels(), lastOfStage);
  EXPECT_EQ(result().LastPixels(), lastOfStage);
  EXPECT_EQ(result().LastLastPixels(), firstTarget);
  EXPECT_TRUE(result().NextScoreIsBetterThanPrevious())
      << "compared with the previous stage's counts";
}

TEST_P(LevelResultRender, HousekeepingOnEveryFifthRenderSinceInit) {
  scene->AddShapeAndCanvas();
  eng::App& app = scene->world->app;
  const int base = app.HousekeepingRuns();
  result().Init();
  // Renders 1..3, then a new stage: its renders count from 1 again.
  scene->Update(15);
  EXPECT_EQ(app.HousekeepingRuns(), base);
  result().Init();
  const int expected[] = {0, 0, 0, 0, 1, 1, 1, 1, 1, 2};  // after renders 1..10 since Init
  for (int render = 1; render <= 10; ++render) {
    scene->Update(5);
    EXPECT_EQ(result().RenderCounter(), render);
    EXPECT_EQ(app.HousekeepingRuns() - base, expected[render - 1]) << "after render " << render;
  }
}

INSTANTIATE_TEST_SUITE_P(BothPaths, LevelResultRender,
                         ::testing::Values(RenderPath::Gpu, RenderPath::Software),
                         eng::test::PathParamName);

// The GPU and the software renderer must give the same counts for the same scene.
TEST(LevelResultPaths, GpuAndSoftwareCountTheSame) {
  struct Counts {
    int target, half;
  };
  auto measure = [](RenderPath path, Counts& out) {
    auto s = ScoringScene::Make(path);
    if (!s) return false;
    s->AddShapeAndCanvas();
    s->result->Init();
    s->Update();
    s->PaintLeftHalf();
    s->Update(5);
    out = {s->result->TargetPixels(), s->result->CurrentPixels()};
    return true;
  };
  Counts gpu{}, soft{};
  if (!measure(RenderPath::Gpu, gpu)) GTEST_SKIP() << RenderTestWorld::SkipReason();
  ASSERT_TRUE(measure(RenderPath::Software, soft)) << RenderTestWorld::SkipReason();
  EXPECT_NEAR(gpu.target, soft.target, 2);
  EXPECT_NEAR(gpu.half, soft.half, 2);
}

// The near-white test on single pixels, and the stride.
TEST(LevelResultCount, ChannelLimits) {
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
    EXPECT_EQ(LevelResult::CountTargetPixels(eng::Image(1, 1, tc.pixel), 5), tc.counted);
  }
}

TEST(LevelResultCount, CountsEveryFifthColumnAndRow) {
  // 7 wide, 12 high: columns 0 and 5, rows 0, 5 and 10.
  eng::Image white(7, 12, {255, 255, 255, 255});
  EXPECT_EQ(LevelResult::CountTargetPixels(white, 5), 6);

  eng::Image offGrid(7, 12, {255, 255, 255, 255});
  for (int x = 0; x < 7; x += 5)
    for (int y = 0; y < 12; y += 5) offGrid.SetPixel32(x, y, {0, 0, 0, 255});
  EXPECT_EQ(LevelResult::CountTargetPixels(offGrid, 5), 0)
      << "pixels between the samples never count";
}

}  // namespace
