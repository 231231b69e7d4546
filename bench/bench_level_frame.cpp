// One frame of the painting loop at 1080 × 1920 (and 1440 × 2560), headless on the GL path (SDL's
// offscreen video driver): the game's systems as eng::RunApp adds them (platform, resources,
// texture cache, pointer input, render system, UI), the play-field layers and systems, the Main
// scene with the gameplay state playing level 0 as --play-level 0 does, under the real gameplay
// screen
// ("LEVEL 1", the stage progress bar, the time display counting the seconds, the pause button;
// `ui_drawn` counts its graphics drawn in the last frame), in-memory preferences. A scripted
// drag moves the finger about 15 logical pixels per frame back and forth over the first stage's
// shape (drifting slowly up and down), so every held frame paints, adds a stroke sample and (every
// 5th held frame) takes a coverage sample: the invisible camera rendered at the counted grid
// (87 × 154 at 1080 × 1920), read back and counted.
//
// BM_DragFrame: one iteration is one App::Step(1/60), rendering and presenting included, timed
// alone (manual time), as the game steps headless: a frame's GL work is still being drawn while
// the next frame runs (the device lets the GPU fall at most one frame behind), and whatever waits
// for the GPU (the frame bound, read-backs) pays for it. Arguments: the window's width and height.
// BM_DragFrameFinished: the same, each frame timed until the GL pipeline has drawn it (the
// whole cost of a frame, nothing overlapped). BM_IdleFrameFinished: finger up, drawn to the end
// (also at 540 × 960, the window the idle CPU is measured in); process_cpu_ms is every thread's
// CPU time per frame, the GL driver's rasteriser threads included (on llvmpipe GPU work is CPU).
//
// Frames are split by whether a coverage sample ran in them (the level's render counter moved):
//   mean_ms / p50_ms / p99_ms / max_ms   all timed frames
//   sampling_mean_ms / sampling_max_ms   frames with a coverage sample
//   other_mean_ms / other_max_ms         the others
//   sampling_extra_ms / sampling_extra_cpu_ms   what a sampling frame costs over an ordinary one
//                                        (mean wall time, and every thread's CPU time)
//   counting_mean_ms / counting_max_ms   frames without a sample of their own in which the count
//                                        of an earlier sample came in (the read-back made and
//                                        counted: on the GL path the frame after the sample)
//   counting_extra_ms / counting_extra_cpu_ms   what such a frame costs over an ordinary one (0
//                                        when no count comes in after its sample's frame)
//   Ordinary frames ("other") are those with neither a sample nor a count coming in.
//   allocs_sampling_frame / allocs_nonsampling_frame   operator new calls per frame of each class
//   sampling_cpu_ms / other_cpu_ms       every thread's CPU time per frame of each class, the GL
//                                        driver's rasteriser threads included (steadier than the
//                                        wall time on a loaded machine)
//   end_frames / allocs_end_frame        frames in which the level ended (lost, or won by a
//                                        release): one-off events, kept out of both classes
// Painting back and forth over painted paint makes bad stroke samples, so the level is lost now
// and then; the frames from the loss to the next level's first held frame (the lose screen, its
// retry button pressed as a player would, the rebuild, the gameplay screen sliding in) are counted
// in `restarts` / `recovery_frames` and timed apart, each as the benchmark times its frames (GL
// work waited for in BM_DragFrameFinished, and before timing resumes in both):
//   end_max_ms                           the slowest frame a level ended in
//   restart_max_ms / restart_mean_ms     the frames from the end to the next held frame: the lose
//                                        screen, the retry, the rebuild, the gameplay screen
//   rebuild_max_ms                       the frame of those in which the level was rebuilt
//
//   bench_level_frame --benchmark_filter=Drag
//   BRUSHLINE_FRAME_LOG=frames.tsv bench_level_frame   # also one line per timed frame (kind: play,
//                                                      # end, restart)
// While a timed frame steps, the global `g_inTimedStep` is 1 (a debugger can break on operator new
// under that condition to see what allocates).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/PointerInput.h"
#include "engine/paint/PaintSystem.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/runner/Runner.h"
#include "engine/ui/UISystem.h"
#include "game/content/LevelDefinition.h"
#include "game/core/GameServices.h"
#include "game/core/Prefs.h"
#include "game/devtools/LevelSession.h"
#include "game/gameplay/GameCamera2D.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelPrefab.h"
#include "game/levels/LevelResult.h"
#include "game/program/Game.h"
#include "game/scene/LevelBuilder.h"
#include "game/scene/MainScene.h"
#include "game/states/GameStates.h"
#include "game/states/GameStatesManager.h"
#include "game/ui/framework/UIMasterCanvas.h"

extern "C" {
volatile int g_inTimedStep = 0;
}

namespace {

constexpr float kDt = 1.0f / 60;
constexpr float kStepPx = 15.0f;       // finger travel per frame (logical px)
constexpr float kHalfSweepPx = 165;    // horizontal half-width of the back-and-forth
constexpr float kDriftPx = 1.5f;       // vertical drift per frame, so sweeps also reach new paint
constexpr float kHalfDriftPx = 70;     // vertical half-range of the drift
constexpr int kSetupFrames = 3;        // frames RunApp steps before the benchmark takes over
constexpr int kWarmupHeldFrames = 60;  // held frames before timing starts
constexpr int kMaxRecoveryFrames = 1200;
constexpr int kSettleFrames = 60;  // after a retry, before the finger goes down again

// CPU time of the whole process (every thread) so far.
double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * t.tv_usec; };
  return s(u.ru_utime) + s(u.ru_stime);
}

// Triangle wave through 0 with the given half-amplitude, `t` in the same units.
float Triangle(float t, float half) {
  float period = 4 * half;
  float p = std::fmod(t, period);
  if (p < half) return p;
  if (p < 3 * half) return 2 * half - p;
  return p - 4 * half;
}

struct LevelWorld {
  LevelWorld(int windowW, int windowH) : width(windowW), height(windowH) {
    app = std::make_unique<eng::App>();
    app->GetLog().SetEcho(std::getenv("BL_ECHO") != nullptr);
    eng::RunOptions options;
    options.headless = true;
    options.frames = kSetupFrames;
    options.windowWidth = windowW;
    options.windowHeight = windowH;
    int rc = eng::RunApp(*app, options, [this](eng::App& a) {
      game::Game::ConfigureLayers(a);
      game::Game::AddPlayFieldSystems(a);
      game::GameServices::Of(a).SetPrefStore(&prefs);
      game::LevelController::SetAssetLoader(a, game::MakeLevelAssetLoader(a));
      game::MainSceneOptions mainOptions =
          game::MainSceneWith(game::LevelSession::Options{game::LevelSession::Mode::Repeat, 0});
      a.RegisterScene(
          "Main", [mainOptions](eng::Scene& scene) { game::BuildMainScene(scene, mainOptions); });
      return a.Launch("Main");
    });
    if (rc != 0) {
      error = "RunApp set-up failed with exit code " + std::to_string(rc) + ": " +
              app->FailureMessage();
      return;
    }
    auto* platform = app->GetSystem<eng::PlatformSystem>();
    device = platform ? &platform->Get().Device() : nullptr;
    if (!device) {
      error = "no render device";
      return;
    }
    if (device->IsSoftware()) {
      error = std::string("no GL renderer through the offscreen driver (got ") +
              std::string(device->Name()) + ")";
      return;
    }
    input = app->GetSystem<eng::PointerInput>();
    paint = app->GetSystem<eng::PaintSystem>();
    states = app->ActiveScene()->FindComponent<game::GameStatesManager>();
    lose = app->ActiveScene()->FindComponent<game::LoseState>();
    win = app->ActiveScene()->FindComponent<game::WinState>();
    ui = app->GetSystem<eng::UISystem>();
    screens = app->ActiveScene()->FindComponent<game::UIMasterCanvas>();  // the screens' layer
    gameCamera = app->ActiveScene()->FindComponent<game::GameCamera2D>();
    if (!input || !paint || !states || !lose || !win || !ui || !screens || !gameCamera ||
        !CurrentLevel()) {
      error = "the Main scene did not start a level";
      return;
    }
    // The finger position that paints the middle of the art frame.
    eng::Camera* cam = gameCamera->CameraComponent();
    eng::Vector3 world = game::ArtToWorld({game::kArtFrame / 2, game::kArtFrame / 2}) +
                         CurrentLevel()->GetNode().Position();
    eng::Vector3 screen = cam->WorldToScreenPoint(world);
    centre = {screen.x, screen.y + game::LevelPrefab::kPointerOffset};
  }

  ~LevelWorld() {
    app.reset();  // scene teardown still reads the preferences; the App's services go with it
  }

  eng::Vector2 Finger(long k) const {
    float t = static_cast<float>(k);
    // The shape is wider than high around the middle of the apple: sweep across, drift in y.
    return {centre.x + Triangle(t * kStepPx, kHalfSweepPx),
            centre.y + 40 + Triangle(t * kDriftPx, kHalfDriftPx)};
  }

  int64_t NextFrame() const { return app->FrameCount() + 1; }

  // The level in play (the one the gameplay state spawned last).
  game::LevelPrefab* CurrentLevel() const { return game::LevelPrefab::Current(*app); }

  // True while the level takes paint.
  bool Playing() const {
    game::LevelPrefab* level = CurrentLevel();
    return level && level->AllowInput() && level->Result() &&
           states->CurrentState() == static_cast<game::IGameState*>(gameplay());
  }

  // One frame of a recovery, timed into `restartTimes` when that is set (`finish`: until the GL
  // pipeline has drawn it), with what `press` does before it (a button pressed in that frame).
  // Returns its milliseconds.
  template <typename Press>
  double RecoveryStep(Press press) {
    const long long allocsBefore = bench::Allocations();
    const auto t0 = std::chrono::steady_clock::now();
    press();
    app->Step(kDt);
    if (finish) Drain();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (restartTimes) {
      restartTimes->push_back(ms);
      if (frameLog)
        std::fprintf(frameLog, "%lld\t%.4f\t0\t-1\t%lld\t-1\t-1\trestart\n",
                     static_cast<long long>(app->FrameCount()), ms,
                     bench::Allocations() - allocsBefore);
    }
    return ms;
  }
  double RecoveryStep() {
    return RecoveryStep([] {});
  }

  // Lifts the finger, steps until the next level takes input, presses again. Returns the frames
  // stepped (-1 if no level came back). The frames are timed when `restartTimes` is set; the one
  // that spawned the next level goes to `rebuildMs`.
  int Recover() {
    int frames = 0;
    if (held) {
      input->Script().Up(NextFrame(), Finger(k));
      RecoveryStep();
      ++frames;
      held = false;
    }
    // Until the gameplay screen has slid in again too (its master opens the input gate): the
    // transition, like the end of the level, is a one-off, not a frame of play.
    while (!(Playing() && screens->AllowInput()) && frames < kMaxRecoveryFrames) {
      // The end screen's button, as the player would press it: retry after a loss, the next
      // level after a win. The press is part of the frame it is made in.
      bool pressed = false;
      const double ms = RecoveryStep([this, frames, &pressed] {
        if (frames % 30 != 29) return;
        pressed = true;
        if (states->CurrentState() == static_cast<game::IGameState*>(lose))
          lose->HandleResetLevelButton();
        else if (states->CurrentState() == static_cast<game::IGameState*>(win))
          win->HandleNextLevelButton();
        else
          pressed = false;
      });
      if (pressed) rebuildMs = std::max(rebuildMs, ms);  // the press spawned the next level
      ++frames;
    }
    if (!Playing()) return -1;
    // The end screen's canvas animates out meanwhile; a press over it would go to the UI.
    for (int i = 0; i < kSettleFrames; ++i) {
      RecoveryStep();
      ++frames;
    }
    Drain();
    return frames;
  }

  // Waits until the GL pipeline has drawn everything asked of it, so work queued by untimed
  // frames is not paid for by the next timed one.
  void Drain() { device->Finish(); }

  // Schedules this frame's pointer event: a press when the finger is up, else a move.
  void Drive() {
    if (!held) {
      input->Script().Down(NextFrame(), Finger(k));
      held = true;
    } else {
      input->Script().Move(NextFrame(), Finger(k));
    }
    ++k;
  }

  int width, height;
  std::unique_ptr<eng::App> app;
  eng::MemoryPrefStore prefs;
  std::string error;
  eng::RenderDevice* device = nullptr;
  eng::PointerInput* input = nullptr;
  eng::PaintSystem* paint = nullptr;
  game::GameStatesManager* states = nullptr;
  game::LoseState* lose = nullptr;
  game::WinState* win = nullptr;
  eng::UISystem* ui = nullptr;
  game::UIMasterCanvas* screens = nullptr;
  game::GameplayState* gameplay() const {
    return app->ActiveScene()->FindComponent<game::GameplayState>();
  }
  game::GameCamera2D* gameCamera = nullptr;
  eng::Vector2 centre{540, 1120};
  bool held = false;
  long k = 0;
  bool finish = false;                          // recovery frames timed to the end of the GL work
  std::vector<double>* restartTimes = nullptr;  // where recovery frames are timed, when set
  double rebuildMs = 0;                         // the slowest frame that spawned a level
  FILE* frameLog = nullptr;                     // BRUSHLINE_FRAME_LOG, while it is written
};

// Torn down in main, before the game's function-local statics (analytics and the like) go.
std::unique_ptr<LevelWorld> world;

// The world of the benchmark's window size (state.range(0) × state.range(1), default 1080 × 1920);
// a world of another size is torn down first.
LevelWorld* GetWorld(benchmark::State& state) {
  int w = state.range(0) > 0 ? static_cast<int>(state.range(0)) : 1080;
  int h = state.range(1) > 0 ? static_cast<int>(state.range(1)) : 1920;
  if (world && (world->width != w || world->height != h)) world.reset();
  if (!world) world = std::make_unique<LevelWorld>(w, h);
  if (!world->error.empty()) {
    state.SkipWithError(world->error.c_str());
    return nullptr;
  }
  return world.get();
}

struct ClassStats {
  double sum = 0;
  double max = 0;
  double cpu = 0;
  long frames = 0;
  long long allocs = 0;
  void Add(double ms, long long a, double cpuMs) {
    sum += ms;
    max = std::max(max, ms);
    cpu += cpuMs;
    ++frames;
    allocs += a;
  }
  double Mean() const { return frames ? sum / static_cast<double>(frames) : 0; }
  double CpuMean() const { return frames ? cpu / static_cast<double>(frames) : 0; }
  double AllocsPerFrame() const {
    return frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
  }
};

// finish: false — App::Step alone, as the game steps headless (GL work of one frame overlaps the
// next frame's CPU work; texture uploads and read-backs wait for it). true — App::Step plus a
// wait until the GL pipeline has drawn the frame: the whole cost of the frame, nothing overlapped.
void DragFrames(benchmark::State& state, bool finish) {
  LevelWorld* w = GetWorld(state);
  if (!w) return;
  using Clock = std::chrono::steady_clock;
  w->finish = finish;
  w->restartTimes = nullptr;

  // Warm up: a held stroke long enough for every buffer to have grown.
  if (w->Recover() < 0) {
    state.SkipWithError("the level did not take input");
    return;
  }
  for (int i = 0; i < kWarmupHeldFrames; ++i) {
    if (!w->Playing() && w->Recover() < 0) break;
    w->Drive();
    w->app->Step(kDt);
  }
  w->Drain();

  ClassStats sampling, counting, other, endings;
  std::vector<double> times;
  times.reserve(static_cast<size_t>(state.max_iterations));
  long restarts = 0, recoveryFrames = 0, painted = 0, strokeSamples = 0;
  game::LevelPrefab* lastLevel = w->CurrentLevel();
  FILE* log = nullptr;
  if (const char* path = std::getenv("BRUSHLINE_FRAME_LOG"); path && *path) {
    log = std::fopen(path, "w");
    w->frameLog = log;
    if (log) std::fprintf(log, "frame\tms\tsampled\trenders\tallocs\trestarts\tbad_points\tkind\n");
  }

  std::vector<double> restartTimes;
  w->rebuildMs = 0;
  for (auto _ : state) {
    if (!w->Playing() || w->CurrentLevel() != lastLevel) {
      w->restartTimes = &restartTimes;
      int frames = w->Recover();
      w->restartTimes = nullptr;
      if (frames < 0) {
        state.SkipWithError("the level did not come back after it ended");
        break;
      }
      ++restarts;
      recoveryFrames += frames;
      lastLevel = w->CurrentLevel();
    }
    game::LevelPrefab* level = w->CurrentLevel();
    game::LevelResult* result = level->Result();
    const int rendersBefore = result->RenderCounter();
    const bool pendingBefore = result->SamplePending();
    const eng::Vector3 hitBefore = level->LastHitPoint();
    w->Drive();

    const long long allocsBefore = bench::Allocations();
    const double cpuBefore = ProcessCpuSeconds();
    g_inTimedStep = 1;
    const auto t0 = Clock::now();
    w->app->Step(kDt);
    if (finish) w->Drain();
    const auto t1 = Clock::now();
    g_inTimedStep = 0;
    const double cpuMs = 1e3 * (ProcessCpuSeconds() - cpuBefore);
    const long long allocs = bench::Allocations() - allocsBefore;

    const double seconds = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(seconds);
    const double ms = seconds * 1e3;
    times.push_back(ms);
    // The level may have ended in this frame (a loss); it lives on through the end pause, so its
    // result is still readable.
    const bool sampled = result->RenderCounter() != rendersBefore;
    const bool ended = !level->AllowInput();  // lost (or won) in this frame: a one-off event
    const bool counted = !sampled && pendingBefore && !result->SamplePending();
    (ended ? endings : sampled ? sampling : counted ? counting : other).Add(ms, allocs, cpuMs);
    if (log)
      std::fprintf(log, "%lld\t%.4f\t%d\t%d\t%lld\t%ld\t%d\t%s\n",
                   static_cast<long long>(w->app->FrameCount()), ms, sampled ? 1 : 0,
                   result->RenderCounter(), allocs, restarts, level->BadPoints(),
                   ended ? "end" : "play");
    if (w->paint->LastPaintedSurfaceCount() > 0) ++painted;
    if (eng::Vector3::SqrDistance(hitBefore, level->LastHitPoint()) >
        game::LevelPrefab::kMoveThresholdSqr)
      ++strokeSamples;
  }

  w->frameLog = nullptr;
  if (log) std::fclose(log);
  const double frames = static_cast<double>(times.size());
  if (times.empty()) return;
  double sum = 0, max = 0;
  for (double t : times) {
    sum += t;
    max = std::max(max, t);
  }
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  const double p99 = sorted[std::min(sorted.size() - 1, static_cast<size_t>(0.99 * frames))];
  const double p50 = sorted[sorted.size() / 2];

  state.counters["mean_ms"] = sum / frames;
  state.counters["p50_ms"] = p50;
  state.counters["p99_ms"] = p99;
  state.counters["max_ms"] = max;
  state.counters["sampling_mean_ms"] = sampling.Mean();
  state.counters["sampling_max_ms"] = sampling.max;
  state.counters["other_mean_ms"] = other.Mean();
  state.counters["other_max_ms"] = other.max;
  state.counters["sampling_cpu_ms"] = sampling.CpuMean();
  state.counters["sampling_extra_ms"] = sampling.Mean() - other.Mean();
  state.counters["sampling_extra_cpu_ms"] = sampling.CpuMean() - other.CpuMean();
  state.counters["other_cpu_ms"] = other.CpuMean();
  state.counters["counting_mean_ms"] = counting.Mean();
  state.counters["counting_max_ms"] = counting.max;
  state.counters["counting_frames"] = static_cast<double>(counting.frames);
  // None when every count comes in within its sample's frame.
  state.counters["counting_extra_ms"] = counting.frames ? counting.Mean() - other.Mean() : 0;
  state.counters["counting_extra_cpu_ms"] =
      counting.frames ? counting.CpuMean() - other.CpuMean() : 0;
  state.counters["sampling_frames"] = static_cast<double>(sampling.frames);
  state.counters["allocs_sampling_frame"] = sampling.AllocsPerFrame();
  state.counters["allocs_nonsampling_frame"] = other.AllocsPerFrame();
  state.counters["end_frames"] = static_cast<double>(endings.frames);
  state.counters["end_max_ms"] = endings.max;
  double restartSum = 0, restartMax = 0;
  for (double t : restartTimes) {
    restartSum += t;
    restartMax = std::max(restartMax, t);
  }
  state.counters["restart_max_ms"] = restartMax;
  state.counters["restart_mean_ms"] =
      restartTimes.empty() ? 0 : restartSum / static_cast<double>(restartTimes.size());
  state.counters["rebuild_max_ms"] = w->rebuildMs;
  state.counters["allocs_end_frame"] = endings.AllocsPerFrame();
  state.counters["painted_frac"] = static_cast<double>(painted) / frames;
  state.counters["stroke_sample_frac"] = static_cast<double>(strokeSamples) / frames;
  state.counters["restarts"] = static_cast<double>(restarts);
  state.counters["recovery_frames"] = static_cast<double>(recoveryFrames);
  state.counters["ui_drawn"] = w->ui->DrawnCount();
  state.SetLabel(std::string(w->device->Name()) + ", finger centre (" +
                 std::to_string(std::lround(w->centre.x)) + ", " +
                 std::to_string(std::lround(w->centre.y)) + ")");
}
void BM_DragFrame(benchmark::State& state) {
  DragFrames(state, false);
}
void BM_DragFrameFinished(benchmark::State& state) {
  DragFrames(state, true);
}
BENCHMARK(BM_DragFrame)
    ->Args({1080, 1920})
    ->Args({1440, 2560})
    ->UseManualTime()
    ->Iterations(3000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragFrameFinished)
    ->Args({1080, 1920})
    ->UseManualTime()
    ->Iterations(1500)
    ->Unit(benchmark::kMillisecond);

// The same world with the finger up (scene, particles, rendering, present), each frame drawn to
// the end before the next: what a frame costs when nothing is painted or sampled.
void BM_IdleFrameFinished(benchmark::State& state) {
  LevelWorld* w = GetWorld(state);
  if (!w) return;
  if (w->held) {
    w->input->Script().Up(w->NextFrame(), w->Finger(w->k));
    w->held = false;
  }
  for (int i = 0; i < 30; ++i) w->app->Step(kDt);
  w->Drain();
  const long long before = bench::Allocations();
  const double cpuBefore = ProcessCpuSeconds();
  for (auto _ : state) {
    w->app->Step(kDt);
    w->Drain();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(bench::Allocations() - before) / frames;
  // Every thread's CPU time, the GL driver's included (on llvmpipe the GPU work is CPU work).
  state.counters["process_cpu_ms"] = 1e3 * (ProcessCpuSeconds() - cpuBefore) / frames;
}
BENCHMARK(BM_IdleFrameFinished)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond);

// The idle frame in windows of the 1080 × 1920 screen's shape at one scale after another (real
// pixels per logical one: the third argument, in thousandths): what a megapixel of the window costs
// (cpu_ms_per_mpixel, every thread's CPU time per frame over the window's megapixels) should not
// depend on whether the scale is whole.
void BM_IdleFrameByScale(benchmark::State& state) {
  BM_IdleFrameFinished(state);
  const double mpixels = static_cast<double>(state.range(0)) * state.range(1) / 1e6;
  state.counters["scale"] = static_cast<double>(state.range(2)) / 1000.0;
  state.counters["cpu_ms_per_mpixel"] = state.counters["process_cpu_ms"] / mpixels;
}
BENCHMARK(BM_IdleFrameByScale)
    ->Args({540, 960, 500})
    ->Args({720, 1280, 667})
    ->Args({1080, 1920, 1000})
    ->Args({1296, 2304, 1200})
    ->Args({1440, 2560, 1333})
    ->Args({1620, 2880, 1500})
    ->Args({2160, 3840, 2000})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The GL path: SDL's offscreen video driver, chosen before anything touches SDL, and the CPU
  // rasteriser's threads as the game sets them for its default headless window.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  int w = 0, h = 0;
  eng::SizeCpuRasteriser(w, h, true);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  world.reset();
  benchmark::Shutdown();
  return 0;
}
