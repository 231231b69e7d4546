// Tween stepping cost: 1000 running tweens on 1000 nodes, one manager Step per iteration.
// Heap allocations are counted by replacing the global operator new; steady-state stepping is
// expected to report 0 allocs_per_frame.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/TweenManager.h"

namespace {
std::atomic<long long> g_allocations{0};
}

// Out of line, so the compiler never pairs an inlined malloc with an inlined free across them.
[[gnu::noinline]] void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
  return ::operator new(size);
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return ::operator new(size, tag);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

constexpr float kDt = 1.0f / 60;

struct World {
  World() {
    app.GetLog().SetEcho(false);
    app.RegisterScene("Bench", [](eng::Scene&) {});
    app.Launch("Bench");
  }
  eng::Scene& Scene() { return *app.ActiveScene(); }
  eng::App app;
};

// Every node gets one endless yoyo tween, so the count never drops while timing.
void BM_TweenStep(benchmark::State& state, int kind) {
  World w;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    eng::Node& n = w.Scene().CreateNode("n");
    float f = static_cast<float>(i);
    eng::TweenHandle h;
    switch (kind) {
      case 0:
        h = eng::DoMove(n, {f, 10, 0}, 0.5f + 0.001f * f);
        break;
      case 1:
        h = eng::DoPunchScale(n, {0.2f, 0.2f, 0}, 0.4f);
        break;
      case 2:
        h = eng::DoPath(n, {{1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 3, 0}}, 0.7f);
        break;
    }
    h.SetLoops(-1, eng::LoopType::Yoyo).SetEase(eng::Ease::InOutSine);
  }
  eng::TweenManager& tweens = w.app.Tweens();
  tweens.Step(kDt);  // starts every tween (reads the start values)

  long long before = g_allocations.load();
  for (auto _ : state) tweens.Step(kDt);
  long long allocs = g_allocations.load() - before;

  state.counters["allocs_per_frame"] =
      static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.counters["tweens"] = static_cast<double>(tweens.ActiveCount());
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK_CAPTURE(BM_TweenStep, move, 0)->Arg(1000);
BENCHMARK_CAPTURE(BM_TweenStep, punch, 1)->Arg(1000);
BENCHMARK_CAPTURE(BM_TweenStep, path, 2)->Arg(1000);

// Churn: every frame 100 short tweens are created and 100 finish; the pool is reused, so the
// allocations per tween are only its std::function objects (none for small captures).
void BM_TweenChurn(benchmark::State& state) {
  World w;
  std::vector<eng::Node*> nodes;
  for (int i = 0; i < 100; ++i) nodes.push_back(&w.Scene().CreateNode("n"));
  eng::TweenManager& tweens = w.app.Tweens();
  int done = 0;
  auto frame = [&] {
    for (eng::Node* n : nodes) eng::DoScale(*n, 2.0f, 0).OnComplete([&done] { ++done; });
    tweens.Step(kDt);
  };
  frame();  // grows the pool
  long long before = g_allocations.load();
  for (auto _ : state) frame();
  long long allocs = g_allocations.load() - before;
  state.counters["allocs_per_tween"] =
      static_cast<double>(allocs) / static_cast<double>(state.iterations() * 100);
  state.SetItemsProcessed(state.iterations() * 100);
  benchmark::DoNotOptimize(done);
}
BENCHMARK(BM_TweenChurn);

}  // namespace

BENCHMARK_MAIN();
