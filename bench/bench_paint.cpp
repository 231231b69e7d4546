// One frame of painting during a drag: one brush over two 512 × 512 canvases lying under the same
// point (a visible one in the stage colour and an invisible one with a black colour override),
// the pointer moving about 30 screen pixels per frame, then the upload of each canvas's changed
// rectangle to its streaming texture.
//
// Uploads need a render device: the headless platform's (SDL's offscreen GL driver by default;
// SDL_VIDEODRIVER=dummy gives the software renderer). Without one, BM_PaintFrame/upload reports
// the CPU part only and says so in its label. BM_PaintFrame/cpu measures painting without
// textures in any case.
//
// The drag follows a closed curve over the canvas; every 60 frames the finger lifts and presses
// again, so a new stroke paints over the old paint (a stroke repainting its own pixels would
// skip them and flatter the numbers). Heap allocations are counted by replacing the global
// operator new: painting frames are expected to report 0 allocs_per_frame.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/paint/Brush.h"
#include "engine/paint/PaintSurface.h"
#include "engine/paint/PaintSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Camera.h"

namespace {
std::atomic<long long> g_allocations{0};
}

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return ::operator new(size, tag);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

constexpr int kCanvasPixels = 512;
constexpr float kCanvasWorld = 5.0f;        // 960 screen px across at 192 px per unit
constexpr float kScreenPxPerUnit = 192.0f;  // orthographic size 5 on a 1920 px high screen
constexpr float kStepScreenPx = 30.0f;      // pointer travel per frame
constexpr int kFramesPerStroke = 60;

struct PaintBench {
  explicit PaintBench(bool withTextures) {
    app.GetLog().SetEcho(false);
    if (withTextures) {
      eng::PlatformOptions options;
      options.headless = true;
      options.windowWidth = 1080;
      options.windowHeight = 1920;
      platform = eng::CreateHeadlessPlatform(options, platformError);
    }
    paint = &app.AddSystem<eng::PaintSystem>();
    app.RegisterScene("Bench", [](eng::Scene&) {});
    app.Launch("Bench");
    eng::Scene& scene = *app.ActiveScene();

    eng::Node& camNode = scene.CreateNode("PaintCamera");
    camNode.SetLocalPosition({0, 0, -10});
    auto& camera = camNode.AddComponent<eng::Camera>();
    camera.SetOrthographicSize(5);
    paint->SetCamera(&camera);
    paint->SetPointerOffset({0, -200});

    visible = &scene.CreateNode("Visible").AddComponent<eng::PaintSurface>(
        eng::Vector2{kCanvasWorld, kCanvasWorld}, kCanvasPixels, kCanvasPixels);
    eng::Node& hiddenNode = scene.CreateNode("Hidden");
    hiddenNode.SetLocalPosition({0, 0, 1});
    hidden = &hiddenNode.AddComponent<eng::PaintSurface>(eng::Vector2{kCanvasWorld, kCanvasWorld},
                                                         kCanvasPixels, kCanvasPixels);
    hidden->SetPaintColorOverride(eng::Color::Black());
    if (platform) {
      visible->SetTexture(platform->Device().CreateTexture(kCanvasPixels, kCanvasPixels,
                                                           eng::TextureKind::Streaming));
      hidden->SetTexture(platform->Device().CreateTexture(kCanvasPixels, kCanvasPixels,
                                                          eng::TextureKind::Streaming));
    }
    brush = &scene.CreateNode("Brush").AddComponent<eng::Brush>(eng::Color{1.0f, 0.42f, 0.42f, 1},
                                                                0.2f);
  }
  ~PaintBench() {
    // Textures go before their device.
    if (visible) visible->SetTexture(nullptr);
    if (hidden) hidden->SetTexture(nullptr);
  }

  // The finger position of frame `i`: a Lissajous curve over the middle of the canvas, sampled so
  // consecutive frames are about kStepScreenPx apart.
  eng::Vector2 Finger(int64_t i) const {
    float halfSpan = kCanvasWorld * 0.4f * kScreenPxPerUnit;  // 384 px
    // The curve's speed is about halfSpan × 2.2 × ω per unit parameter; pick ω for the step.
    float omega = kStepScreenPx / (halfSpan * 2.2f);
    float t = static_cast<float>(i) * omega;
    return {540 + halfSpan * std::sin(2 * t), 960 + halfSpan * std::sin(3 * t + 0.5f) + 200};
  }

  void Frame() {
    bool pressed = frame % kFramesPerStroke == 0;
    paint->PaintPass(true, pressed, Finger(frame));
    ++frame;
  }

  eng::App app;
  std::unique_ptr<eng::Platform> platform;
  std::string platformError;
  eng::PaintSystem* paint = nullptr;
  eng::PaintSurface* visible = nullptr;
  eng::PaintSurface* hidden = nullptr;
  eng::Brush* brush = nullptr;
  int64_t frame = 0;
};

void BM_PaintFrame(benchmark::State& state, bool withTextures) {
  PaintBench bench(withTextures);
  bench.brush->SetRadius(static_cast<float>(state.range(0)) / kScreenPxPerUnit);  // screen px
  for (int i = 0; i < 2 * kFramesPerStroke; ++i) bench.Frame();  // warm up: buffers grown
  const int uploadsBefore = bench.visible->UploadCount() + bench.hidden->UploadCount();
  const long long allocsBefore = g_allocations.load();
  // With textures, each frame waits until the GPU has taken its uploads, so the figure is the
  // upload's whole cost, not just its submission.
  eng::RenderDevice* device = withTextures && bench.platform ? &bench.platform->Device() : nullptr;
  for (auto _ : state) {
    bench.Frame();
    if (device) device->Finish();
  }
  const long long allocs = g_allocations.load() - allocsBefore;
  const int uploads = bench.visible->UploadCount() + bench.hidden->UploadCount() - uploadsBefore;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.counters["uploads_per_frame"] =
      static_cast<double>(uploads) / static_cast<double>(state.iterations());
  if (withTextures) {
    state.SetLabel(bench.platform ? "device " + std::string(bench.platform->Device().Name())
                                  : "CPU only: no render device (" + bench.platformError + ")");
  } else {
    state.SetLabel("CPU only");
  }
}

}  // namespace

// Argument: brush radius in screen pixels (the canvas shows 512 px over 960 screen px).
BENCHMARK_CAPTURE(BM_PaintFrame, upload, true)
    ->Arg(24)
    ->Arg(48)
    ->Arg(96)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PaintFrame, cpu, false)
    ->Arg(24)
    ->Arg(48)
    ->Arg(96)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
