// The UI pass: a screen of 200 UI elements (ten panels of twenty: nine-slice SVG panels, buttons
// with captions, icons, stars, bars, labels), 50 of them animating without end (pulsing buttons,
// punching stars, bars filling back and forth) and 5 time labels fed every frame whose text
// changes once a second. One benchmark iteration is one App frame with no camera: tweens and
// routines step, then the UI is laid out and drawn on the GL path.
//
// UIFrame/NoPresent: each frame from an idle GPU to the end of its drawing commands (layout,
// update, draw); UIFrame/Present: frames presented back to back, as the game runs them.
// Frames are split into quiet frames (no label's text changed) and text frames (the time labels
// changed); for each: <kind>_frames, wall time <kind>_us (mean) and <kind>_max_us (worst), the
// main thread's CPU time <kind>_cpu_us and <kind>_cpu_max_us, heap allocations per frame
// <kind>_allocs (mean) and <kind>_allocs_max. The GL path here is Mesa's llvmpipe (the GPU is the
// CPU), so wall and main-thread time differ by the rasterising the driver's threads do.
//   build/release/bench/bench_ui

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureCache.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenCanvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITweens.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/game/TimeDisplay.h"

namespace {

using namespace eng;

// Feeds its TimeDisplay the elapsed seconds every frame, as the gameplay screen does.
class Clock : public Component {
 public:
  game::TimeDisplay* display = nullptr;
  void Update() override {
    _t += GetApp().GetTime().DeltaTime();
    int s = static_cast<int>(_t);
    if (display) display->UpdateTimeText(s / 60, s % 60);
  }

 private:
  float _t = 0;
};

struct World {
  App app;
  RenderSystem* render = nullptr;
  UISystem* ui = nullptr;
  int elements = 0;
  int animating = 0;
  std::vector<UILabel*> clocks;  // the labels whose text changes each second
};

Node& Element(World& w, Scene& s, const char* name, Node& parent, Vector2 pos, Vector2 size) {
  Node& n = s.CreateNode(name, &parent);
  auto& rt = n.AddComponent<RectTransform>();
  rt.SetAnchoredPosition(pos);
  rt.SetSizeDelta(size);
  ++w.elements;
  return n;
}

void BuildScreen(World& w, Scene& s) {
  Node& root = s.CreateNode("Canvas");
  root.AddComponent<ScreenCanvas>();
  for (int p = 0; p < 10; ++p) {
    float px = (p % 2 ? 270.0f : -270.0f), py = 760.0f - 380.0f * static_cast<float>(p / 2);
    Node& panel = Element(w, s, "Panel", root, {px, py}, {520, 360});
    auto& card = panel.AddComponent<UIImage>("art/ui/panel.svg");
    card.SetType(ImageType::Sliced);
    card.SetBorder(72);
    card.SetBorderScale(0.5f);
    Node& title = Element(w, s, "Title", panel, {0, 140}, {440, 60});
    auto& titleLabel = title.AddComponent<UILabel>("Panel " + std::to_string(p + 1), 44);
    titleLabel.SetOutlineWidth(4);
    for (int b = 0; b < 3; ++b) {
      Node& button = Element(w, s, "Button", panel, {-150.0f + 150.0f * b, 60}, {140, 70});
      auto& face = button.AddComponent<UIImage>("art/ui/button_green.svg");
      face.SetType(ImageType::Sliced);
      face.SetBorder({64, 64, 64, 56});
      face.SetBorderScale(0.4f);
      button.AddComponent<game::UIButton>();
      Node& caption = Element(w, s, "Caption", button, {0, 4}, {120, 50});
      caption.AddComponent<UILabel>("GO", 36).SetOutlineWidth(3);
      // Pulsing without end.
      DoScale(*button.GetComponent<RectTransform>(), Vector3{1.08f, 1.08f, 1}, 0.4f)
          .SetLoops(-1, LoopType::Yoyo);
      ++w.animating;
    }
    for (int k = 0; k < 3; ++k) {
      Node& star = Element(w, s, "Star", panel, {-120.0f + 120.0f * k, -30}, {70, 70});
      star.AddComponent<UIImage>("art/env/star_full.svg").SetPreserveAspect(true);
      if (k == 1) {
        DoPunchScale(*star.GetComponent<RectTransform>(), {0.2f, 0.2f, 0.2f}, 0.6f)
            .SetLoops(-1, LoopType::Restart);
        ++w.animating;
      }
    }
    Node& back = Element(w, s, "Bar", panel, {0, -95}, {400, 30});
    auto& track = back.AddComponent<UIImage>("art/ui/bar_back.svg");
    track.SetType(ImageType::Sliced);
    track.SetBorder(30);
    track.SetBorderScale(0.5f);
    Node& fillNode = Element(w, s, "Fill", back, {0, 0}, {0, 0});
    fillNode.GetComponent<RectTransform>()->Stretch();
    auto& fill = fillNode.AddComponent<UIImage>("art/ui/bar_fill.svg");
    fill.SetType(ImageType::Filled);
    fill.SetFillAmount(0);
    DoFillAmount(fill, 1, 1.5f).SetLoops(-1, LoopType::Yoyo);
    ++w.animating;
    for (int i = 0; i < 4; ++i) {
      const char* icons[] = {"art/ui/icon_play.svg", "art/ui/icon_pause.svg",
                             "art/ui/icon_settings.svg", "art/ui/icon_music.svg"};
      Node& icon = Element(w, s, "Icon", panel, {-195.0f + 130.0f * i, -145}, {50, 50});
      icon.AddComponent<UIImage>(icons[i]);
    }
    Node& time = Element(w, s, "Time", panel, {-60, 100}, {300, 40});
    auto& timeLabel = time.AddComponent<UILabel>("TIME: 00:00", 30);
    if (p < 5) {
      auto& display = time.AddComponent<game::TimeDisplay>();
      display.SetLabel(&timeLabel);
      time.AddComponent<Clock>().display = &display;
      w.clocks.push_back(&timeLabel);
    }
    Node& chip = Element(w, s, "Chip", panel, {170, 100}, {80, 40});
    chip.AddComponent<UIImage>("art/ui/chip.svg").SetColor({1, 0.42f, 0.42f, 1});
    Node& toggle = Element(w, s, "Toggle", panel, {200, 140}, {70, 40});
    toggle.AddComponent<UIImage>("art/ui/toggle_on.svg");
  }
}

std::unique_ptr<World> MakeWorld(std::string& error, bool present = false) {
  auto w = std::make_unique<World>();
  w->app.GetLog().SetEcho(false);
  PlatformOptions o;
  auto platform = CreateHeadlessPlatform(o, w->app.GetLog(), error);
  if (!platform) return nullptr;
  if (platform->Device().IsSoftware()) {
    error = "no GPU renderer through the offscreen driver";
    return nullptr;
  }
  RenderDevice& device = platform->Device();
  w->app.AddSystem<PlatformSystem>(std::move(platform));
  auto& resources = w->app.AddSystem<Resources>(w->app.GetLog());
  w->app.AddSystem<TextureCache>(device, resources, w->app.GetJobs());
  w->render = &w->app.AddSystem<RenderSystem>(device);
  w->render->SetPresentEnabled(present);
  w->ui = &w->app.AddSystem<UISystem>(w->app);
  World* raw = w.get();
  w->app.RegisterScene("Bench", [raw](Scene& s) { BuildScreen(*raw, s); });
  if (!w->app.Launch("Bench")) {
    error = "the scene did not launch";
    return nullptr;
  }
  for (int i = 0; i < 120; ++i) w->app.Step(1.0f / 60);  // art rasterised, labels made
  return w;
}

// A kind of frame: its count, wall and main-thread time (mean and worst) and allocations.
struct FrameClass {
  long long frames = 0, allocs = 0, maxAllocs = 0;
  double wall = 0, wallMax = 0, cpu = 0, cpuMax = 0;
  void Add(double w, double c, long long a) {
    ++frames;
    wall += w;
    cpu += c;
    allocs += a;
    wallMax = std::max(wallMax, w);
    cpuMax = std::max(cpuMax, c);
    maxAllocs = std::max(maxAllocs, a);
  }
  void Report(benchmark::State& state, const std::string& name) const {
    double n = frames ? static_cast<double>(frames) : 1.0;
    state.counters[name + "_frames"] = static_cast<double>(frames);
    state.counters[name + "_us"] = wall * 1e6 / n;
    state.counters[name + "_max_us"] = wallMax * 1e6;
    state.counters[name + "_cpu_us"] = cpu * 1e6 / n;
    state.counters[name + "_cpu_max_us"] = cpuMax * 1e6;
    state.counters[name + "_allocs"] = static_cast<double>(allocs) / n;
    state.counters[name + "_allocs_max"] = static_cast<double>(maxAllocs);
  }
};

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// present false: each frame is timed from an idle GPU (the work of the frame before drawn,
// untimed) to the end of its drawing commands: what layout, update and draw cost the main thread.
// present true: frames presented one after another as the game runs them, the device keeping
// the GPU at most a frame behind: the whole cost of a frame, GPU included.
void UIFrame(benchmark::State& state, bool present) {
  std::string error;
  static std::unique_ptr<World> worlds[2];
  auto& world = worlds[present ? 1 : 0];
  if (!world) world = MakeWorld(error, present);
  if (!world) {
    state.SkipWithError(error.c_str());
    return;
  }
  World& w = *world;
  RenderDevice& device = w.render->Device();
  FrameClass quiet, text;
  std::vector<std::string> texts(w.clocks.size());
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t i = 0; i < texts.size(); ++i) texts[i] = w.clocks[i]->Text();
    if (!present) device.Finish();
    state.ResumeTiming();
    long long a = bench::Allocations();
    auto t0 = std::chrono::steady_clock::now();
    double c0 = ThreadCpuSeconds();
    w.app.Step(1.0f / 60);
    double cpu = ThreadCpuSeconds() - c0;
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    long long made = bench::Allocations() - a;
    bool changed = false;
    for (size_t i = 0; i < texts.size(); ++i) changed = changed || texts[i] != w.clocks[i]->Text();
    (changed ? text : quiet).Add(took, cpu, made);
  }
  state.counters["elements"] = w.elements;
  state.counters["animating"] = w.animating;
  state.counters["drawn"] = w.ui->DrawnCount();
  quiet.Report(state, "quiet");
  text.Report(state, "text");
}

// The parts of a frame: the layout alone, and the UI pass alone (layout, then drawing).
void UILayoutOnly(benchmark::State& state) {
  std::string error;
  static std::unique_ptr<World> world = MakeWorld(error);
  if (!world) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) world->ui->Layout();
}

void UIPassOnly(benchmark::State& state) {
  std::string error;
  static std::unique_ptr<World> world = MakeWorld(error);
  if (!world) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) world->render->RenderFrame(world->app.ActiveScene());
  state.counters["draw_calls"] = world->render->Device().Stats().drawCalls;
}

// A text change comes once a second (every 60th frame): enough frames for a few dozen of them.
BENCHMARK_CAPTURE(UIFrame, NoPresent, false)->Iterations(2400)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(UIFrame, Present, true)->Iterations(1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(UILayoutOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(UIPassOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
