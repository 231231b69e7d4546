// Opening the gallery: the frame in which the home screen's gallery button switches to the
// gallery, on the GL path of a headless window at 540 x 960 with the shipped levels and a save
// with five of them won. The rows are built then, and the cards in view have their pictures
// rasterised at their size as that frame draws them (the texture cache keeps them afterwards).
//   GalleryOpen/0 — the first opening in a run (nothing of the cards made yet);
//   GalleryOpen/1 — opening it again after going home (the rows are kept, the art is cached).
// The time of an iteration is the longest of the 40 frames from the press on (the home screen
// goes out, then the gallery comes in): the hitch a player would see. The world is built before
// it, untimed.
//   build/release/bench/bench_gallery

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "engine/app/App.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureCache.h"
#include "engine/ui/UISystem.h"
#include "game/core/GameServices.h"
#include "game/levels/LevelController.h"
#include "game/program/Game.h"
#include "game/scene/LevelBuilder.h"
#include "game/scene/MainScene.h"
#include "game/states/GameStatesManager.h"

namespace {

constexpr float kDt = 1.0f / 60;

struct World {
  eng::App app;
  eng::MemoryPrefStore prefs;
  game::GameStatesManager* states = nullptr;
  ~World() { game::GameServices::Of(app).SetPrefStore(nullptr); }
};

std::unique_ptr<World> MakeWorld(std::string& error) {
  auto w = std::make_unique<World>();
  w->app.GetLog().SetEcho(false);
  game::GameServices::Of(w->app).SetPrefStore(&w->prefs);
  w->prefs.SetInt("level_index", 4);
  eng::PlatformOptions o;
  o.windowWidth = 540;
  o.windowHeight = 960;
  auto platform = eng::CreateHeadlessPlatform(o, w->app.GetLog(), error);
  if (!platform) return nullptr;
  if (platform->Device().IsSoftware()) {
    error = "no GPU renderer through the offscreen driver";
    return nullptr;
  }
  eng::RenderDevice& device = platform->Device();
  w->app.AddSystem<eng::PlatformSystem>(std::move(platform));
  auto& resources = w->app.AddSystem<eng::Resources>(w->app.GetLog());
  w->app.AddSystem<eng::TextureCache>(device, resources, w->app.GetJobs());
  w->app.AddSystem<eng::RenderSystem>(device).SetPresentEnabled(false);
  w->app.AddSystem<eng::UISystem>(w->app);
  game::Game::ConfigureLayers(w->app);
  game::Game::AddPlayFieldSystems(w->app);
  game::LevelController::SetAssetLoader(w->app, game::MakeLevelAssetLoader(w->app));
  w->app.RegisterScene("Main", [](eng::Scene& s) { game::BuildMainScene(s, {}); });
  if (!w->app.Launch("Main")) {
    error = "the main scene did not launch";
    return nullptr;
  }
  w->states = w->app.ActiveScene()->FindComponent<game::GameStatesManager>(true);
  for (int i = 0; i < 240; ++i) w->app.Step(kDt);  // the home screen in, its art made ahead
  return w;
}

void GalleryOpen(benchmark::State& state) {
  const bool again = state.range(0) == 1;
  for (auto _ : state) {
    std::string error;
    std::unique_ptr<World> w = MakeWorld(error);
    if (!w || !w->states) {
      state.SkipWithError(error.empty() ? "no state machine" : error.c_str());
      return;
    }
    if (again) {
      w->states->SwitchState("GalleryState");
      for (int i = 0; i < 60; ++i) w->app.Step(kDt);
      w->states->SwitchState("HomeState");
      for (int i = 0; i < 60; ++i) w->app.Step(kDt);
    }
    double worst = 0;
    w->states->SwitchState("GalleryState");
    for (int i = 0; i < 40; ++i) {
      const auto start = std::chrono::steady_clock::now();
      w->app.Step(kDt);
      worst = std::max(
          worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetIterationTime(worst);
    w.reset();
  }
}

}  // namespace

BENCHMARK(GalleryOpen)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_MAIN();
