// The engine's frame without rendering: one App::Step(1/60) over a scene of 2,000 nodes (400
// roots, each with a small nested subtree), 1,000 endless tweens (moves and scales on 1,000 of
// the nodes) and 1,000 components, each with a trivial Update and one routine that waits forever
// in a loop (half on WaitSeconds with durations spread over 0.05–1 s, half on NextFrame).
//
// The scene is stepped for two simulated seconds before timing, so every routine has resumed
// several times and every tween has looped. Heap allocations are counted through the global
// operator new: steady-state frames are expected to report 0 allocs_per_frame.
//
// BM_CoreFrame is the whole frame; the other benchmarks time its parts on the same world
// (routine step only, tween step only, component Updates only).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "engine/app/App.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/TweenManager.h"

namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kRoots = 400;
constexpr int kNodesPerRoot = 5;  // root, two children, a grandchild, a great-grandchild
constexpr int kTweens = 1000;
constexpr int kRoutines = 1000;
constexpr int kWarmupFrames = 120;

long long g_updates = 0;
long long g_resumes = 0;

// A component whose Update does almost nothing and whose routine never ends.
class Ticker final : public eng::Component {
 public:
  Ticker(bool everyFrame, float wait) : _everyFrame(everyFrame), _wait(wait) {}

 protected:
  void Start() override { StartRoutine(Loop()); }
  void Update() override {
    ++_ticks;
    ++g_updates;
  }

 private:
  eng::Routine Loop() {
    for (;;) {
      if (_everyFrame)
        co_await eng::NextFrame();
      else
        co_await eng::WaitSeconds(_wait);
      ++g_resumes;
    }
  }

  bool _everyFrame;
  float _wait;
  long _ticks = 0;
};

void BuildScene(eng::Scene& scene, std::vector<eng::Node*>& nodes) {
  nodes.clear();
  nodes.reserve(kRoots * kNodesPerRoot);
  for (int r = 0; r < kRoots; ++r) {
    float f = static_cast<float>(r);
    eng::Node& root = scene.CreateNode("Root");
    root.SetLocalPosition({0.01f * f, -0.02f * f, 0});
    root.SetLocalEulerAngles({0, 0, 3.0f * f});
    eng::Node& a = root.CreateChild("A");
    a.SetLocalPosition({0.5f, 0, 0});
    eng::Node& b = root.CreateChild("B");
    b.SetLocalPosition({-0.5f, 0.25f, 0});
    b.SetLocalScale({1.5f, 1.5f, 1});
    eng::Node& c = b.CreateChild("C");
    c.SetLocalPosition({0, 0.3f, 0});
    eng::Node& d = c.CreateChild("D");
    d.SetLocalPosition({0.1f, 0.1f, 0});
    for (eng::Node* n : {&root, &a, &b, &c, &d}) nodes.push_back(n);
  }
  // Routines on every other node, starting with the roots' subtrees' first nodes.
  for (int i = 0; i < kRoutines; ++i) {
    eng::Node& n = *nodes[static_cast<size_t>(i) * 2];
    bool everyFrame = i % 2 == 0;
    float wait = 0.05f + 0.95f * static_cast<float>(i % 97) / 96.0f;
    n.AddComponent<Ticker>(everyFrame, wait);
  }
}

// Tweens on the other half of the nodes: world moves (nested nodes, so the parent chain is
// inverted each step) and local scales, endless yoyo loops.
void StartTweens(const std::vector<eng::Node*>& nodes) {
  for (int i = 0; i < kTweens; ++i) {
    eng::Node& n = *nodes[static_cast<size_t>(i) * 2 + 1];
    float f = static_cast<float>(i);
    eng::TweenHandle h = i % 2 == 0 ? eng::DoMove(n, {0.001f * f, 1.0f, 0}, 0.5f + 0.001f * f)
                                    : eng::DoScale(n, 1.2f + 0.0005f * f, 0.4f + 0.0007f * f);
    h.SetLoops(-1, eng::LoopType::Yoyo).SetEase(eng::Ease::InOutSine);
  }
}

struct World {
  World() {
    app.GetLog().SetEcho(false);
    app.RegisterScene("Core", [this](eng::Scene& s) { BuildScene(s, nodes); });
    app.Launch("Core");
    StartTweens(nodes);
    for (int i = 0; i < kWarmupFrames; ++i) app.Step(kDt);
  }
  eng::App app;
  std::vector<eng::Node*> nodes;
};

World& GetWorld() {
  static std::unique_ptr<World> world;
  if (!world) world = std::make_unique<World>();
  return *world;
}

void Report(benchmark::State& state, long long allocs) {
  World& w = GetWorld();
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.counters["nodes"] = static_cast<double>(w.nodes.size());
  state.counters["components"] = static_cast<double>(w.app.ActiveScene()->ComponentCount());
  state.counters["tweens"] = static_cast<double>(w.app.Tweens().ActiveCount());
  state.counters["routines"] = static_cast<double>(w.app.Routines().ActiveCount());
}

void BM_CoreFrame(benchmark::State& state) {
  World& w = GetWorld();
  const long long updates0 = g_updates, resumes0 = g_resumes;
  const long long before = bench::Allocations();
  for (auto _ : state) w.app.Step(kDt);
  const long long allocs = bench::Allocations() - before;
  Report(state, allocs);
  const double frames = static_cast<double>(state.iterations());
  state.counters["updates_per_frame"] = static_cast<double>(g_updates - updates0) / frames;
  state.counters["resumes_per_frame"] = static_cast<double>(g_resumes - resumes0) / frames;
}
BENCHMARK(BM_CoreFrame)->Unit(benchmark::kMicrosecond);

// The parts, each stepped alone on the same world. Time is advanced by hand so the routines and
// tweens see fresh frames, as inside App::Step.
void BM_CorePart(benchmark::State& state, int part) {
  World& w = GetWorld();
  eng::Scene& scene = *w.app.ActiveScene();
  const long long before = bench::Allocations();
  for (auto _ : state) {
    w.app.GetTime().BeginFrame(kDt);
    switch (part) {
      case 0:
        w.app.Routines().Step();
        break;
      case 1:
        w.app.Tweens().Step(kDt);
        break;
      case 2:
        scene.RunStarts();
        scene.RunUpdates();
        scene.RunLateUpdates();
        break;
    }
  }
  Report(state, bench::Allocations() - before);
}
BENCHMARK_CAPTURE(BM_CorePart, routines, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CorePart, tweens, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CorePart, scene_updates, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
