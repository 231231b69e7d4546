// A cold start of the game, headless, as a player's launch: the real binary is spawned for each
// run, and its own log says when the first frame was on the screen ("APP: first frame after N
// ms") and when the home screen's buttons first took presses ("APP: interactive after N ms").
// The time of a run is the time to the first frame; "interactive_ms" is the mean time to the home
// screen taking presses.
//
//   BM_ColdStartCached   — the data folder already holds the content check's record (every
//                          launch but the first).
//   BM_ColdStartUncached — a new data folder each run: the content is checked first.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with the object.
struct TempFolder {
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "brushline-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  std::string path;
};

// The number after `marker` in `log` ("... after 123 ms"), or -1.
double MillisecondsAfter(const std::string& log, const std::string& marker) {
  size_t at = log.find(marker);
  if (at == std::string::npos) return -1;
  return std::strtod(log.c_str() + at + marker.size(), nullptr);
}

struct Launch {
  double firstFrame = -1, interactive = -1;
};

// One headless run of the game on `dataDir` until it took presses (40 frames are plenty).
Launch Run(const std::string& dataDir) {
  std::string command = std::string("'") + BRUSHLINE_BINARY +
                        "' --headless --frames 40 --data-dir '" + dataDir + "' 2>&1";
  Launch launch;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return launch;
  std::string log;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) log.append(buffer, n);
  if (::pclose(pipe) != 0) return launch;
  launch.firstFrame = MillisecondsAfter(log, "APP: first frame after ");
  launch.interactive = MillisecondsAfter(log, "APP: interactive after ");
  return launch;
}

void Measure(benchmark::State& state, bool cached) {
  TempFolder shared;
  if (shared.path.empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  if (cached && Run(shared.path).firstFrame < 0) {
    state.SkipWithError("the game did not start");
    return;
  }
  double interactive = 0;
  int runs = 0;
  for (auto _ : state) {
    TempFolder fresh;
    Launch launch = Run(cached ? shared.path : fresh.path);
    if (launch.firstFrame < 0 || launch.interactive < 0) {
      state.SkipWithError("the game did not reach its home screen");
      return;
    }
    state.SetIterationTime(launch.firstFrame / 1000.0);
    interactive += launch.interactive;
    ++runs;
  }
  if (runs > 0) state.counters["interactive_ms"] = interactive / runs;
}

void BM_ColdStartCached(benchmark::State& state) {
  Measure(state, true);
}
void BM_ColdStartUncached(benchmark::State& state) {
  Measure(state, false);
}

BENCHMARK(BM_ColdStartCached)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_ColdStartUncached)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace

BENCHMARK_MAIN();
