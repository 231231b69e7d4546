// Start-up: the content check runs once per content and build (a stale record never lets changed
// content through), and the home screen takes presses from its first frame (the log says when).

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

TEST(Startup, TheHomeScreenTakesPressesFromItsFirstFrame) {
  TempDir dir;
  const std::string data = " --data-dir " + Quote((dir.Path() / "data").string());
  // Said once, once the first frame is on the screen, after the home screen is up.
  RunResult first = RunBrushline("--headless --frames 1" + data);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_EQ(CountLinesWith(first.output, "APP: interactive after "), 1) << first.output;
  EXPECT_TRUE(std::regex_search(first.output, std::regex(R"(APP: interactive after [0-9]+ ms)")))
      << first.output;
  EXPECT_LT(first.output.find("UI: shows Home"), first.output.find("APP: interactive after"));
  EXPECT_TRUE(first.Has("APP: first frame after ")) << first.output;
  RunResult run = RunBrushline("--headless --frames 120" + data);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(CountLinesWith(run.output, "APP: interactive after "), 1) << run.output;

  // A tap on PLAY while the buttons are still popping in (frames 2 to 4 of a 0.17 s pop) is
  // taken: the level starts.
  WriteFile(dir.Path() / "tap.txt", "2 down 540 1590\n4 up 540 1590\n");
  RunResult tap = RunBrushline("--headless --frames 60 --input-script " +
                               Quote((dir.Path() / "tap.txt").string()) + data);
  ASSERT_EQ(tap.exitCode, 0) << tap.output;
  EXPECT_TRUE(tap.Has("GameplayState: playing level 0 ")) << tap.output;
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
