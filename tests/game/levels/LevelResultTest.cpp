// Coverage scoring against real renders of the scoring camera: a near-white target shape on the
// hidden layer, an invisible canvas over it that the brush paints opaque black, and the camera
// the game uses for it (half height 0.6 at (0, -0.25, -10), hidden layer only, transparent
// clear, rendered on demand). On a 1080 × 1920 screen the sample is the counted grid, 87 × 154
// pixels, 154 / 1.2 pixels per world unit.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

#include "engine/core/Node.h"
#include "engine/paint/Brush.h"
#include "engine/paint/PaintSurface.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTestWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "game/levels/LevelResult.h"
#include "support/FlakyDevice.h"

namespace {

using eng::Color32;
using eng::Vector2;
using eng::Vector3;
using eng::test::RenderPath;
using eng::test::RenderTestWorld;
using game::LevelResult;

constexpr int kHiddenLayer = 9;
constexpr int kGridW = 87, kGridH = 154;
constexpr float kGridPixelsPerUnit = kGridH / 1.2f;
constexpr Vector3 kCentre{0, -0.25f, 0};

// Every field a sample may change, to compare before and after a call.
struct Snapshot {
  float score;
  int target, current, last, lastLast, renders, stageSamples;
  bool firstPending, better;
  bool operator==(const Snapshot&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Snapshot& s) {
  return os << "{score " << s.score << ", target " << s.target << ", current " << s.current
            << ", last " << s.last << ", lastLast " << s.lastLast << ", renders " << s.renders
            << ", stage samples " << s.stageSamples << (s.better ? ", better" : ", not better")
            << (s.firstPending ? ", first pending}" : "}");
}
Snapshot Snap(const LevelResult& r) {
  return {r.Score,          r.TargetPixels(),       r.CurrentPixels(),
          r.LastPixels(),   r.LastLastPixels(),     r.RenderCounter(),
          r.StageSamples(), r.FirstUpdatePending(), r.NextScoreIsBetterThanPrevious()};
}

using FlakyDevice = testing_support::FlakyDevice;

struct ScoringScene {
  std::unique_ptr<RenderTestWorld> world;
  FlakyDevice* flaky = nullptr;  // set when made with a flaky device
  eng::Camera* camera = nullptr;
  LevelResult* result = nullptr;
  eng::PaintSurface* canvas = nullptr;
  eng::Brush* brush = nullptr;

  // nullptr when the render path is not available here.
  static std::unique_ptr<ScoringScene> Make(RenderPath path, bool flaky = false) {
    auto s = std::make_unique<ScoringScene>();
    RenderTestWorld::DeviceWrap wrap;
    if (flaky) {
      wrap = [&s](eng::RenderDevice& real) {
        auto device = std::make_unique<FlakyDevice>(real);
        s->flaky = device.get();
        return device;
      };
    }
    s->world = RenderTestWorld::Make(path, 1080, 1920, wrap);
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

  // The hidden target: a 0.2 × 0.2 near-white sprite on the camera's centre (25.7 × 25.7 grid
  // pixels, about 650 counted), and the invisible canvas over it, larger than the shape, painted
  // black.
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

  // A flat white quad covering exactly `columns` × `rows` grid pixels from column 44 and row 77
  // on: its edges lie on pixel edges, half a pixel from the nearest pixel centre, so every
  // renderer rounds them the same way.
  void AddExactQuad(int columns, int rows) {
    const float w = static_cast<float>(columns), h = static_cast<float>(rows);
    const float cx = 44 + w / 2, cy = 77 + h / 2;
    eng::Node& quad = world->GetScene().CreateNode("ExactTarget");
    quad.SetPosition({(cx - kGridW / 2.0f) / kGridPixelsPerUnit,
                      -0.25f - (cy - kGridH / 2.0f) / kGridPixelsPerUnit, 0});
    quad.SetLayer(kHiddenLayer);
    quad.AddComponent<eng::MeshRenderer>(Vector2{w / kGridPixelsPerUnit, h / kGridPixelsPerUnit});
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
  EXPECT_EQ(result().texture().Width(), kGridW) << "one rendered pixel per counted pixel";
  EXPECT_EQ(result().texture().Height(), kGridH);
  EXPECT_EQ(scene->camera->TargetTexture(), nullptr) << "the camera's output goes back to none";
}

TEST_P(LevelResultRender, CountsExactlyTheSampledPixelsOfTheTarget) {
  // 8 × 10 grid pixels: a wrong grid size moves this count.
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
  EXPECT_TRUE(result().NextScoreIsBetterThanPrevious())
      << "two counts of this stage: below the reference is better (the zeros of a fresh scorer "
         "are not compared)";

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

TEST_P(LevelResultRender, ANewStageIsJudgedOnItsOwnCountsOnly) {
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
  EXPECT_TRUE(result().NextScoreIsBetterThanPrevious())
      << "no count of the new stage yet: nothing to judge a stroke by";

  // The new stage's first count is already below the old target: still no score.
  scene->PaintLine({0.05f, -0.2f, 0}, {0.05f, -0.1f, 0}, 0.05f);
  scene->Update();
  EXPECT_EQ(result().Score, 0.0f);
  EXPECT_LT(result().TargetPixels(), lastOfStage);
  EXPECT_EQ(result().LastPixels(), lastOfStage);
  EXPECT_EQ(result().LastLastPixels(), firstTarget);
  EXPECT_TRUE(result().NextScoreIsBetterThanPrevious())
      << "only the stage's reference so far: the previous stage's counts are not compared";

  // Nothing painted: the second count equals the reference, which is no improvement, even though
  // it lies below the previous stage's counts.
  scene->Update(5);
  ASSERT_EQ(result().CurrentPixels(), result().TargetPixels());
  EXPECT_FALSE(result().NextScoreIsBetterThanPrevious());
  // A dab lowers the count below both of this stage's samples.
  scene->PaintLine({0.05f, -0.3f, 0}, {0.05f, -0.3f, 0}, 0.03f);
  scene->Update(5);
  EXPECT_TRUE(result().NextScoreIsBetterThanPrevious());
}

// A sample whose render target can't be made or whose read-back fails changes nothing: no jump to
// a full score with nothing painted, no reference of 0 that would make the stage unfinishable.
TEST_P(LevelResultRender, AFailedSampleChangesNothingAndIsLoggedOnce) {
  scene = ScoringScene::Make(GetParam(), true);
  ASSERT_TRUE(scene && scene->flaky);
  scene->AddShapeAndCanvas();
  eng::Log& log = scene->world->app.GetLog();
  auto errors = [&log] {
    int n = 0;
    for (const auto& line : log.Lines())
      n += line.level == eng::LogLevel::Error &&
                   line.text.find("RENDER: a coverage sample failed") == 0
               ? 1
               : 0;
    return n;
  };
  log.Clear();

  // The stage's first sample fails (no render target can be made), then the next one: the
  // reference stays pending.
  result().Init();
  scene->flaky->fail = true;
  Snapshot before = Snap(result());
  scene->Update(10);
  Snapshot after = Snap(result());
  before.renders = after.renders;
  EXPECT_EQ(after, before);
  EXPECT_TRUE(result().FirstUpdatePending());
  EXPECT_EQ(errors(), 1) << "one line for the failing streak";

  // It works again: the next sampling call takes the reference.
  scene->flaky->fail = false;
  scene->Update();
  EXPECT_FALSE(result().FirstUpdatePending());
  EXPECT_NEAR(result().TargetPixels(), 650, 30);
  scene->PaintLeftHalf();
  scene->Update(5);
  ASSERT_NEAR(result().Score, 0.5f, 0.05f);
  const eng::Image image = result().texture();

  // Mid-stage, with more painted: failing read-backs leave the score, the counts, the stroke
  // judgement and the last image as they were.
  scene->PaintLine({0.05f, -0.2f, 0}, {0.05f, -0.1f, 0}, 0.05f);
  scene->flaky->fail = true;
  before = Snap(result());
  for (int i = 0; i < 4; ++i) {
    scene->Update(5);
    after = Snap(result());
    before.renders = after.renders;
    EXPECT_EQ(after, before) << "failed sample " << i;
  }
  EXPECT_EQ(scene->flaky->failedReads, 4);
  ASSERT_EQ(result().texture().Width(), image.Width());
  ASSERT_EQ(result().texture().Height(), image.Height());
  EXPECT_TRUE(std::equal(image.Data(), image.Data() + image.Pitch() * image.Height(),
                         result().texture().Data()))
      << "the last good image is kept";
  EXPECT_EQ(errors(), 2) << "a new streak after a good sample logs once more";

  scene->flaky->fail = false;
  scene->Update(5);
  EXPECT_NEAR(result().Score, 0.75f, 0.06f) << "the painting done meanwhile counts now";
  EXPECT_TRUE(result().NextScoreIsBetterThanPrevious());
  EXPECT_EQ(errors(), 2);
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

// Deferred read-back: a sample is counted at the end of its frame (or when the scorer is next
// used), and every count and score comes out as with the immediate read, from the same calls.
TEST_P(LevelResultRender, DeferredSamplesCountLikeImmediateOnesAtTheEndOfTheirFrame) {
  auto immediate = ScoringScene::Make(GetParam());
  ASSERT_TRUE(immediate);
  immediate->AddShapeAndCanvas();
  scene->AddShapeAndCanvas();
  result().SetDeferredReadBack(true);
  immediate->result->Init();
  result().Init();

  // The first sample: pending until the frame ends.
  immediate->Update();
  scene->Update();
  EXPECT_TRUE(result().SamplePending());
  EXPECT_TRUE(result().FirstUpdatePending()) << "nothing counted within the call";
  scene->world->app.Step(1.0f / 60);
  EXPECT_FALSE(result().SamplePending()) << "collected after the frame was presented";
  EXPECT_EQ(Snap(result()), Snap(*immediate->result));

  // Painting between samples; the next call collects a pending sample first when no frame ended.
  const Vector3 strokes[][2] = {{{-0.05f, -0.40f, 0}, {-0.05f, -0.10f, 0}},
                                {{0.05f, -0.2f, 0}, {0.05f, -0.1f, 0}},
                                {{0.05f, -0.4f, 0}, {0.05f, -0.2f, 0}}};
  for (const auto& stroke : strokes) {
    immediate->PaintLine(stroke[0], stroke[1], 0.05f);
    scene->PaintLine(stroke[0], stroke[1], 0.05f);
    immediate->Update(5);
    scene->Update(5);
    scene->Update();  // collects the sample of the call before
    immediate->Update();
    EXPECT_FALSE(result().SamplePending());
    EXPECT_EQ(Snap(result()), Snap(*immediate->result));
  }
  EXPECT_GT(result().Score, 0.5f);

  // A new stage counts the sample still pending for the stage before it first.
  immediate->Update(2);
  scene->Update(2);  // calls 19 and 20: the last one samples
  ASSERT_TRUE(result().SamplePending()) << "call " << result().UpdateCounter();
  immediate->result->Init();
  result().Init();
  EXPECT_FALSE(result().SamplePending());
  EXPECT_EQ(Snap(result()), Snap(*immediate->result));
}

TEST_P(LevelResultRender, AFailedDeferredSampleChangesNothingAndIsLoggedOnce) {
  scene = ScoringScene::Make(GetParam(), true);
  ASSERT_TRUE(scene && scene->flaky);
  scene->AddShapeAndCanvas();
  result().SetDeferredReadBack(true);
  eng::Log& log = scene->world->app.GetLog();
  log.Clear();
  result().Init();
  scene->Update();
  scene->world->app.Step(1.0f / 60);
  ASSERT_FALSE(result().FirstUpdatePending());
  scene->PaintLeftHalf();

  scene->flaky->failReadsOnly = true;
  scene->flaky->fail = true;
  Snapshot before = Snap(result());
  for (int i = 0; i < 3; ++i) {
    scene->Update(5);
    scene->world->app.Step(1.0f / 60);
    Snapshot after = Snap(result());
    before.renders = after.renders;
    EXPECT_EQ(after, before) << "failed sample " << i;
  }
  int errors = 0;
  for (const auto& line : log.Lines())
    errors += line.level == eng::LogLevel::Error &&
                      line.text.find("RENDER: a coverage sample failed") == 0
                  ? 1
                  : 0;
  EXPECT_EQ(errors, 1);

  scene->flaky->fail = false;
  scene->Update(5);
  scene->world->app.Step(1.0f / 60);
  EXPECT_NEAR(result().Score, 0.5f, 0.05f) << "the painting counts once a read works";
}

// A sample reads back only the part of the target the camera drew over; its image and count must
// be those of the whole target, read in full: on a transparent clear and on a near-white one
// (which counts outside the drawn part too), with the shape off the centre, immediate and
// deferred.
TEST_P(LevelResultRender, ReadingTheDrawnPartGivesTheWholeTargetsImageAndCount) {
  struct Case {
    const char* name;
    eng::Color background;
    bool deferred;
  };
  const Case cases[] = {
      {"transparent, immediate", eng::Color::Clear(), false},
      {"transparent, deferred", eng::Color::Clear(), true},
      {"near-white, immediate", eng::Color{0.9f, 0.9f, 0.9f, 1}, false},
      {"near-white, deferred", eng::Color{0.9f, 0.9f, 0.9f, 1}, true},
  };
  scene->AddShapeAndCanvas();
  scene->PaintLeftHalf();
  // A flat near-white band wider than the canvas, off the centre: the drawn part ends on its
  // edges (white up to them).
  eng::Node& band = scene->world->GetScene().CreateNode("Band");
  band.SetPosition(kCentre + Vector3{0.0123f, 0.0311f, 0});
  band.SetLayer(kHiddenLayer);
  band.AddComponent<eng::MeshRenderer>(Vector2{0.5f, 0.05f}).SetSortingOrder(2);
  auto full = scene->world->device->CreateTexture(kGridW, kGridH, eng::TextureKind::Target, true);
  ASSERT_TRUE(full);
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    scene->camera->SetBackgroundColor(tc.background);
    result().SetDeferredReadBack(tc.deferred);
    result().Init();
    scene->Update();
    result().CollectPendingSample();
    ASSERT_FALSE(result().FirstUpdatePending());

    scene->camera->SetTargetTexture(full);
    scene->camera->Render();
    scene->camera->SetTargetTexture(nullptr);
    eng::Image whole;
    ASSERT_TRUE(scene->world->device->ReadPixels(full.get(), {0, 0, kGridW, kGridH}, whole));
    EXPECT_EQ(result().CurrentPixels(), eng::CoverageSampler::CountNearWhite(whole));
    EXPECT_GT(result().CurrentPixels(), 0);
    ASSERT_EQ(result().texture().Width(), whole.Width());
    ASSERT_EQ(result().texture().Height(), whole.Height());
    EXPECT_TRUE(std::equal(whole.Data(), whole.Data() + whole.Pitch() * whole.Height(),
                           result().texture().Data()));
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
  auto measure = [](RenderPath path, bool deferred, Counts& out) {
    auto s = ScoringScene::Make(path);
    if (!s) return false;
    s->AddShapeAndCanvas();
    s->result->SetDeferredReadBack(deferred);
    s->result->Init();
    s->Update();
    s->PaintLeftHalf();
    s->Update(5);
    s->result->CollectPendingSample();
    out = {s->result->TargetPixels(), s->result->CurrentPixels()};
    return true;
  };
  for (bool deferred : {false, true}) {
    SCOPED_TRACE(deferred ? "deferred read-back" : "immediate read-back");
    Counts gpu{}, soft{};
    if (!measure(RenderPath::Gpu, deferred, gpu)) GTEST_SKIP() << RenderTestWorld::SkipReason();
    ASSERT_TRUE(measure(RenderPath::Software, deferred, soft)) << RenderTestWorld::SkipReason();
    EXPECT_NEAR(gpu.target, soft.target, 2);
    EXPECT_NEAR(gpu.half, soft.half, 2);
  }
}

}  // namespace
