// Start-up: the content check runs once per content and build (a stale record never lets changed
// content through), and the log says when the home screen first takes presses.

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "ScenarioSupport.h"

namespace scenario {
namespace {

const char* kSkipped = "GAME: the content is as it was when it last passed its check";

TEST(Startup, TheContentCheckRunsAgainWhenTheContentChanged) {
  TempDir dir;
  const fs::path content = dir.Path() / "content";
  fs::copy(ContentDir(), content, fs::copy_options::recursive);
  const std::string args = "--headless --frames 5 --content " + Quote(content.string()) +
                           " --data-dir " + Quote((dir.Path() / "data").string());
  RunResult first = RunBrushline(args);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_FALSE(first.Has(kSkipped)) << first.output;
  EXPECT_TRUE(fs::exists(dir.Path() / "data" / "content-check.json"));
  RunResult second = RunBrushline(args);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_TRUE(second.Has(kSkipped)) << second.output;

  // Broken after it passed: checked again, and refused.
  WriteFile(content / "art/env/sights.svg", "<svg");
  RunResult broken = RunBrushline(args);
  EXPECT_EQ(broken.exitCode, 1) << broken.output;
  EXPECT_FALSE(broken.Has(kSkipped)) << broken.output;
  EXPECT_TRUE(broken.Has("the game does not start")) << broken.output;
}

TEST(Startup, TheLogSaysOnceWhenTheHomeScreenTakesPresses) {
  TempDir dir;
  const std::string data = " --data-dir " + Quote((dir.Path() / "data").string());
  // The home screen's in-animation lasts over half a second of game time: 10 frames are not
  // enough, 120 are.
  RunResult early = RunBrushline("--headless --frames 10" + data);
  ASSERT_EQ(early.exitCode, 0) << early.output;
  EXPECT_TRUE(early.Has("APP: first frame after ")) << early.output;
  EXPECT_FALSE(early.Has("APP: interactive after")) << early.output;
  RunResult run = RunBrushline("--headless --frames 120" + data);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(CountLinesWith(run.output, "APP: interactive after "), 1) << run.output;
  const std::regex line(R"(APP: interactive after [0-9]+ ms)");
  EXPECT_TRUE(std::regex_search(run.output, line)) << run.output;
  // After the home screen is up.
  EXPECT_LT(run.output.find("UI: shows Home"), run.output.find("APP: interactive after"));
}

TEST(Startup, TheLogCountsTheRasterisersThreadsInWords) {
  if (std::getenv("LP_NUM_THREADS"))
    GTEST_SKIP() << "LP_NUM_THREADS is set here: the game keeps it and says nothing";
  struct Case {
    const char* cores;  // for taskset
    const char* line;
  };
  // Two cores leave the rasteriser one (the game's thread keeps the other); five leave it four.
  const Case cases[] = {
      {"0,1", "RENDER: the CPU rasteriser draws on 1 thread of the 2 cores"},
      {"0-4", "RENDER: the CPU rasteriser draws on 4 threads of the 5 cores"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cores);
    const std::string limit = std::string("taskset -c ") + c.cores + " ";
    if (std::system((limit + "true >/dev/null 2>&1").c_str()) != 0)
      GTEST_SKIP() << "taskset can't limit this process to cores " << c.cores;
    RunResult run = RunBrushlineWithEnv(
        limit, "--headless --frames 2 --data-dir " + Quote((dir.Path() / "data").string()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    if (!run.Has("RENDER: the CPU rasteriser draws on"))
      GTEST_SKIP() << "the GL here is not Mesa's CPU rasteriser: no thread count to say";
    EXPECT_TRUE(run.Has(c.line)) << run.output;
  }
}

}  // namespace
}  // namespace scenario
