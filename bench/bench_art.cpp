// Art check and SVG rasterising costs: how long the check takes on the costliest shipped art and
// on an 8 MiB path (the check reads every byte of every file the game loads), and how long the
// rasteriser really takes on those files at the largest size art is drawn at, next to the check's
// estimate of its work (SvgCost.h) and the units of it done per second.
//
//   bench_art
//   bench_art --benchmark_filter=Rasterise

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/app/App.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Image.h"
#include "engine/render/Svg.h"
#include "engine/resources/ArtCheck.h"
#include "engine/resources/SvgCost.h"

namespace {

using namespace eng;

std::string Shipped(const char* path) {
  std::ifstream in(std::string(BRUSHLINE_CONTENT_DIR) + "/" + path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Svg64(const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 "
         "64\">" +
         body + "</svg>";
}

// Just under 8 MiB: one stroked path of about 900,000 segments.
std::string BigPath() {
  std::string d = "M0 0";
  for (int i = 0; d.size() < kMaxArtFileBytes - 4096; ++i)
    d += "L" + std::to_string(i * 7 % 64) + " " + std::to_string(i * 13 % 64);
  return Svg64("<path d=\"" + d + "\" stroke=\"#000\"/>");
}

// Twenty full-canvas flat rectangles: near the budget, still within it.
std::string NearTheBudget() {
  std::string body;
  for (int i = 0; i < 20; ++i) body += "<rect width=\"64\" height=\"64\"/>";
  return Svg64(body);
}

std::string Sample(int which) {
  switch (which) {
    case 0:
      return Shipped("art/ui/icon_sound_off.svg");
    case 1:
      return Shipped("art/ui/panel.svg");
    case 2:
      return Shipped("art/env/background.svg");
    case 3:
      return NearTheBudget();
    default:
      return BigPath();
  }
}

void Check(benchmark::State& state) {
  const std::string svg = Sample(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string error;
    bool ok = CheckArt(svg, "a.svg", error);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * svg.size()));
}

void RasteriseLargest(benchmark::State& state) {
  const std::string svg = Sample(static_cast<int>(state.range(0)));
  App app;
  app.GetLog().SetEcho(false);
  PlatformOptions options;
  options.software = true;
  std::string error;
  auto platform = CreateHeadlessPlatform(options, app.GetLog(), error);
  if (!platform) {
    state.SkipWithError(error.c_str());
    return;
  }
  float w = 0, h = 0;
  SvgCost cost;
  if (!SvgDocumentSize(svg, w, h) || !EstimateSvgCost(svg, w, h, cost, error)) {
    state.SkipWithError("no estimate");
    return;
  }
  const std::string sized = SvgWithPixelSize(svg, cost.canvasWidth, cost.canvasHeight);
  for (auto _ : state) {
    Image out;
    if (!platform->Device().DecodeImage(sized, "art", out)) state.SkipWithError("no decode");
  }
  state.counters["work"] = cost.work;  // estimated units of work
  // Units of estimated work the rasteriser gets through per second (1e9 / ns per unit).
  state.counters["work_per_s"] =
      benchmark::Counter(cost.work, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

// 0 icon_sound_off (the costliest shipped estimate), 1 panel, 2 background, 3 near the budget,
// 4 the 8 MiB path.
BENCHMARK(Check)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(RasteriseLargest)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
