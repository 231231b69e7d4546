// One stroke sample's judgement: the game's invisible canvas (256 × 256 over 0.4 world units, as a
// level builds it) painted by a brush of radius 0.02 moving about 18 screen pixels a frame along
// rows over a disc-shaped part, then StrokeJudge::Judge on that frame's changed rectangle. The
// painting itself is outside the timing (bench_paint measures it); BM_StrokeJudgeBegin is the
// judge's set-up at a stage start (the part's zones from its fill).
//
//   bench_stroke_judge

#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/paint/Brush.h"
#include "engine/paint/PaintSurface.h"
#include "engine/render/Image.h"
#include "game/levels/StrokeJudge.h"

namespace {

constexpr int kPixels = 256;
constexpr float kWorld = 0.4f;

struct JudgeBench {
  JudgeBench() {
    app.GetLog().SetEcho(false);
    app.RegisterScene("Bench", [](eng::Scene&) {});
    app.Launch("Bench");
    eng::Scene& scene = *app.ActiveScene();
    surface = &scene.CreateNode("Invisible")
                   .AddComponent<eng::PaintSurface>(eng::Vector2{kWorld, kWorld}, kPixels, kPixels);
    surface->SetPaintColorOverride(eng::Color::Black());
    brush = &scene.CreateNode("Brush").AddComponent<eng::Brush>(eng::Color::Black(), 0.02f);
    fill.Resize(kPixels, kPixels);
    for (int y = 0; y < kPixels; ++y)
      for (int x = 0; x < kPixels; ++x)
        if (std::hypot(x - 128.0f, y - 128.0f) < 100.0f)
          fill.SetPixel32(x, y, {255, 255, 255, 255});
    judge.Begin(surface, &fill, brush->Radius());
  }
  // Rows 0.012 apart over the disc, 0.011 world units (18 screen pixels) a frame.
  eng::Vector3 Point(int64_t i) const {
    const int perRow = 30;
    const int row = static_cast<int>((i / perRow) % 24);
    const float t = static_cast<float>(i % perRow) / perRow;
    const float x = (row % 2 == 0 ? t : 1 - t) * 0.32f - 0.16f;
    return {x, 0.15f - 0.0125f * static_cast<float>(row), 0};
  }

  eng::App app;
  eng::PaintSurface* surface = nullptr;
  eng::Brush* brush = nullptr;
  eng::Image fill;
  game::StrokeJudge judge;
};

void BM_StrokeJudge(benchmark::State& state) {
  JudgeBench b;
  int64_t i = 0;
  eng::Vector3 last = b.Point(0);
  int good = 0, judged = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (i % (30 * 24) == 0) {
      b.surface->Clear();
      b.surface->FlushUpload();
      b.judge.Begin(b.surface, &b.fill, b.brush->Radius());
    }
    const eng::Vector3 at = b.Point(++i);
    b.surface->PaintLine(last, at, *b.brush);
    b.surface->FlushUpload();
    state.ResumeTiming();
    auto verdict = b.judge.Judge(at, (at - last).Magnitude());
    benchmark::DoNotOptimize(verdict);
    good += verdict == game::StrokeJudge::Verdict::Good;
    ++judged;
    last = at;
  }
  state.counters["good_frac"] = judged ? static_cast<double>(good) / judged : 0;
}
BENCHMARK(BM_StrokeJudge)->Unit(benchmark::kMicrosecond);

void BM_StrokeJudgeBegin(benchmark::State& state) {
  JudgeBench b;
  for (auto _ : state) b.judge.Begin(b.surface, &b.fill, b.brush->Radius());
}
BENCHMARK(BM_StrokeJudgeBegin)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
