// Render layer costs: one coverage sample as the game takes it (eng::CoverageSampler: a hidden
// camera rendered at the counted grid, 87 × 154 for the 1080 × 1920 screen, read back and
// counted), a canvas dirty-rectangle upload, and a whole screen frame — each on the GPU
// renderer (SDL's offscreen GL driver) and on the software renderer, in one process. Every
// iteration waits until the GPU has done its work (RenderDevice::Finish), so the GPU figures are
// whole costs, not the time to queue the work.
//
//   bench_render                       # both paths
//   bench_render --benchmark_filter=Gpu

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/CoverageSampler.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace eng;

struct World {
  App app;
  RenderDevice* device = nullptr;
  RenderSystem* render = nullptr;
  Camera* scoring = nullptr;
  std::shared_ptr<Texture> canvas;
  Image canvasPixels;
};

// The play field: a few sprites, a 512 × 512 streaming canvas quad, a screen camera and a hidden
// scoring camera.
std::unique_ptr<World> MakeWorld(bool software, std::string& error) {
  auto w = std::make_unique<World>();
  w->app.GetLog().SetEcho(false);
  PlatformOptions o;
  o.software = software;
  auto platform = CreateHeadlessPlatform(o, w->app.GetLog(), error);
  if (!platform) return nullptr;
  if (!software && platform->Device().IsSoftware()) {
    error = "no GPU renderer through the offscreen driver";
    return nullptr;
  }
  w->device = &platform->Device();
  w->app.AddSystem<PlatformSystem>(std::move(platform));
  w->render = &w->app.AddSystem<RenderSystem>(*w->device);
  World* raw = w.get();
  w->app.RegisterScene("Bench", [raw](Scene& s) {
    RenderDevice& dev = *raw->device;
    Node& camNode = s.CreateNode("Main Camera");
    camNode.SetLocalPosition({0, 0, -10});
    camNode.AddComponent<Camera>().SetBackgroundColor({0.93f, 0.96f, 0.90f, 1});

    Node& scoreNode = s.CreateNode("Scoring Camera");
    scoreNode.SetLocalPosition({0, 0, -10});
    Camera& scoring = scoreNode.AddComponent<Camera>();
    scoring.SetRenderAutomatically(false);
    scoring.SetBackgroundColor(Color::Clear());
    raw->scoring = &scoring;

    Image art(128, 128, {250, 250, 250, 255});
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x)
        if ((x - 64) * (x - 64) + (y - 64) * (y - 64) > 60 * 60) art.SetPixel32(x, y, {0, 0, 0, 0});
    auto artTex = dev.CreateTexture(art);
    artTex->SetFilter(TextureFilter::Nearest);
    for (int i = 0; i < 6; ++i) {
      Node& n = s.CreateNode("Sprite");
      n.SetLocalPosition({-2.0f + 0.8f * i, 2.5f - 0.9f * i, 0});
      n.SetLocalEulerAngles({0, 0, 15.0f * i});
      n.AddComponent<SpriteRenderer>(Sprite::FromTexture(artTex, 64));
    }
    raw->canvasPixels.Resize(512, 512, {0, 0, 0, 0});
    raw->canvas = dev.CreateTexture(512, 512, TextureKind::Streaming);
    raw->canvas->SetFilter(TextureFilter::Nearest);
    raw->canvas->Upload(raw->canvasPixels);
    Node& canvasNode = s.CreateNode("Canvas");
    canvasNode.SetLocalPosition({0, 0, -1});
    auto& mesh = canvasNode.AddComponent<MeshRenderer>(Vector2{5, 5});
    mesh.SetTexture(raw->canvas);
  });
  w->app.Launch("Bench");
  return w;
}

// Worlds and errors outlive a single call, since the library may run a benchmark function several
// times. A failed setup is remembered by its message and not tried again; the caller must return
// on null, as the state is already marked skipped.
World* Get(bool software, benchmark::State& state) {
  static std::unique_ptr<World> worlds[2];
  static std::string errors[2];
  auto& w = worlds[software ? 1 : 0];
  if (!w && errors[software ? 1 : 0].empty()) w = MakeWorld(software, errors[software ? 1 : 0]);
  if (!w) state.SkipWithError(errors[software ? 1 : 0].c_str());
  return w.get();
}

// One counted pixel per 12.5 screen pixels, as the game counts.
void CoverageSample(benchmark::State& state, bool software) {
  World* w = Get(software, state);
  if (!w) return;
  CoverageSampler sampler(12.5f);
  int count = 0;
  for (auto _ : state) {
    std::optional<int> c = sampler.Sample(w->render, *w->scoring);  // waits for the draw
    if (!c) {
      state.SkipWithError(("the sample failed: " + sampler.Failure()).c_str());
      break;
    }
    count = *c;
    benchmark::DoNotOptimize(count);
  }
  state.counters["bright"] = count;
  state.counters["grid_pixels"] = sampler.GridWidth() * sampler.GridHeight();
}

void CanvasUpload(benchmark::State& state, bool software) {
  World* w = Get(software, state);
  if (!w) return;
  int i = 0;
  for (auto _ : state) {
    // 448 is 512 - 64, so the rectangle stays inside the canvas: i = 13 gives x = 481 % 448 = 33
    // and y = 689 % 448 = 241. The pixel changed at offset 10 lies within the uploaded 64 × 64.
    int x = (i * 37) % 448, y = (i * 53) % 448;
    w->canvasPixels.SetPixel32(x + 10, y + 10, {255, 107, 107, 255});
    w->canvas->Upload(w->canvasPixels, {x, y, 64, 64});
    w->device->Finish();
    ++i;
  }
}

void ScreenFrame(benchmark::State& state, bool software) {
  World* w = Get(software, state);
  if (!w) return;
  for (auto _ : state) {
    w->app.Step(1.0f / 60);
    w->device->Finish();
  }
}

// The flag picks the world in Get, so the three benchmarks of one renderer share a scene and its
// canvas.
BENCHMARK_CAPTURE(CoverageSample, Gpu, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CoverageSample, Software, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CanvasUpload, Gpu, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CanvasUpload, Software, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ScreenFrame, Gpu, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScreenFrame, Software, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
