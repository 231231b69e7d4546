// Spawning short-lived effect objects (a popped star: a sprite that lives half a second) by
// building and destroying a copy each time, against handing out copies from an ObjectPooler.
//
// Each iteration spawns one object and steps one frame (1/60 s), so about 30 objects are alive at
// any time, as in a burst that keeps going. BM_BuildAndDestroy: Prefab::Instantiate, and an
// AutoDestuct destroys the copy 0.5 s later. BM_SpawnFromPool: ObjectPooler::SpawnFromPool, and the
// copy switches itself off 0.5 s later (the pool has 32 copies, so it never grows once warm).
//   allocs_per_spawn   operator new calls per iteration (the spawn and its frame)
//   live_objects       nodes alive under the effect's parent at the end
//
//   bench_pool

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "game/tools/AutoDestuct.h"
#include "game/tools/IPooledObject.h"
#include "game/tools/ObjectPooler.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kLife = 0.5f;

// Switches its pooled node off once its life is over.
class PooledLife : public eng::Component, public game::IPooledObject {
 public:
  void OnObjectSpawn() override { _left = kLife; }

 protected:
  void Update() override {
    _left -= GetApp().GetTime().DeltaTime();
    if (_left <= 0) GetNode().SetActive(false);
  }

 private:
  float _left = kLife;
};

eng::Prefab StarPrefab(bool pooled) {
  return eng::Prefab("Star", [pooled](eng::Scene& s) -> eng::Node& {
    eng::Node& n = s.CreateNode("Star");
    n.AddComponent<eng::SpriteRenderer>();
    if (pooled)
      n.AddComponent<PooledLife>();
    else
      n.AddComponent<game::AutoDestuct>(kLife);
    return n;
  });
}

struct World {
  eng::App app;
  eng::Node* parent = nullptr;
  game::ObjectPooler* pooler = nullptr;
  explicit World(bool pooled) {
    app.GetLog().SetEcho(false);
    app.RegisterScene("Bench", [this, pooled](eng::Scene& s) {
      parent = &s.CreateNode("Effects");
      if (pooled) {
        pooler = &parent->AddComponent<game::ObjectPooler>();
        pooler->SetPools({std::make_shared<game::Pool>("star", StarPrefab(true), 32)});
      }
    });
    app.Launch("Bench");
    app.Step(kDt);
  }
  size_t Live() const {
    if (!pooler) return parent->ChildCount();
    size_t n = 0;
    for (eng::Node* c : pooler->Copies("star")) n += c->ActiveSelf() ? 1 : 0;
    return n;
  }
};

void Run(benchmark::State& state, World& w, const std::function<void()>& spawn) {
  for (int i = 0; i < 120; ++i) {  // warm up: the pool and the scene's lists reach their size
    spawn();
    w.app.Step(kDt);
  }
  const long long before = bench::Allocations();
  for (auto _ : state) {
    spawn();
    w.app.Step(kDt);
  }
  state.counters["allocs_per_spawn"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
  state.counters["live_objects"] = static_cast<double>(w.Live());
}

void BM_BuildAndDestroy(benchmark::State& state) {
  World w(false);
  eng::Prefab star = StarPrefab(false);
  Run(state, w, [&] { star.Instantiate(*w.app.ActiveScene(), {1, 2, 0}, w.parent); });
}
BENCHMARK(BM_BuildAndDestroy)->Unit(benchmark::kMicrosecond);

void BM_SpawnFromPool(benchmark::State& state) {
  World w(true);
  Run(state, w, [&] { w.pooler->SpawnFromPool("star", {1, 2, 0}); });
}
BENCHMARK(BM_SpawnFromPool)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
