// End to end on a virtual X display, as a player: launch, play from the home screen, paint level 0
// to a win with mouse drags, next, pause, music off, quit; a relaunch keeps the music off and
// plays level 2. Skipped when Xvfb, xdotool or ImageMagick's import/convert are missing.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/content/LevelDefinition.h"
#include "scenario/XvfbSupport.h"

namespace scenario {
namespace {

using namespace std::chrono_literals;

// Seconds a step may take on a slow, busy machine before the test gives up on it.
constexpr double kPatience = 60;

TEST(Xvfb, TheWholeGameFromLaunchThroughARelaunch) {
  if (std::string why = XvfbSkipReason(); !why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  XvfbDisplay xvfb(dir / "xvfb.log");
  ASSERT_TRUE(xvfb.Ready()) << xvfb.StartFailure();
  auto shell = [&](const std::string& cmd) { return xvfb.Shell(cmd); };
  const std::map<std::string, std::string> env = xvfb.GameEnv();
  const std::vector<std::string> launch = {BRUSHLINE_BINARY, "--window", "540x960", "--data-dir",
                                           dir / "data"};
  // The window shows the 1080 × 1920 logical screen at half size.
  auto click = [&](const std::string& window, eng::Vector2 logical) {
    shell("xdotool mousemove --window " + window + " " + std::to_string(logical.x / 2) + " " +
          std::to_string(logical.y / 2) + " mousedown 1 sleep 0.08 mouseup 1");
  };
  auto findWindow = [&]() { return xvfb.FindGameWindow(); };
  const eng::Vector2 play{540, 1920 - 330}, next{540 + 150, 960 + 790}, pause{1080 - 115, 115},
      music{540 + 220, 960 - 170}, back{540 - 185, 960 + 360};

  {
    const fs::path log = dir.Path() / "game.log";
    Child game(launch, env, log);
    std::string window = findWindow();
    ASSERT_FALSE(window.empty()) << ReadFile(log);
    // Each press waits for what it presses to take it (the game says so in its log), however
    // slowly the machine draws the animations before.
    ASSERT_TRUE(WaitForLog(log, "UI: Home takes presses", kPatience)) << ReadFile(log);
    click(window, play);
    ASSERT_TRUE(WaitForLog(log, "GameplayState: playing level 0 ", kPatience)) << ReadFile(log);

    // Level 0 painted row by row with the mouse, each stage in one drag.
    const game::LevelDefinition def = LoadLevel(0);
    ASSERT_FALSE(def.stages.empty());
    for (size_t index = 0; index < def.stages.size(); ++index) {
      ASSERT_TRUE(
          WaitForLog(log, "LEVEL: stage " + std::to_string(index) + " takes strokes", kPatience))
          << ReadFile(log);
      const std::vector<eng::Vector2> rows = SweepRows(def.stages[index].sweep);
      std::vector<eng::Vector2> points;
      for (eng::Vector2 art : rows) points.push_back(FingerFor(art) * 0.5f);
      shell(MouseDragCommand(window, points));
    }
    ASSERT_TRUE(WaitForLog(log, "won, stars", kPatience)) << ReadFile(log);
    ASSERT_TRUE(WaitForLog(log, "UI: Win takes presses", kPatience)) << ReadFile(log);
    // The win screen: the pink ribbon across the top (screenshots until it is in, a few seconds
    // at most after the buttons take presses: it may still be sliding in).
    int left = 0, top = 0;
    xvfb.WindowOrigin(window, left, top);
    // Three points of the ribbon's face (logical y 140, x 200, 250, 880; its light band is
    // #F591CD): pink unless a piece of confetti happens to fly over one.
    int pink = 0;
    std::string seen;
    for (int attempt = 0; attempt < 25 && pink < 2; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(200ms);
      shell("import -window root " + Quote(dir / "win.png"));
      pink = 0;
      seen.clear();
      for (int x : {100, 125, 440}) {
        std::vector<int> c = PixelAt(dir / "win.png", left + x, top + 70);
        pink += c[0] > 200 && c[1] < 170 && c[2] > 140 && c[0] > c[1] + 60 ? 1 : 0;
        seen += " (" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," +
                std::to_string(c[2]) + ")";
      }
    }
    EXPECT_GE(pink, 2) << "the win screen's pink ribbon (#F15BB5) is on screen:" << seen
                       << " at window " << left << "," << top;

    click(window, next);
    ASSERT_TRUE(WaitForLog(log, "GameplayState: playing level 1 ", kPatience)) << ReadFile(log);
    ASSERT_TRUE(WaitForLogCount(log, "UI: Gameplay takes presses", 2, kPatience)) << ReadFile(log);
    click(window, pause);
    ASSERT_TRUE(WaitForLog(log, "UI: Pause takes presses", kPatience)) << ReadFile(log);
    click(window, music);
    std::this_thread::sleep_for(500ms);
    click(window, back);
    std::this_thread::sleep_for(800ms);
    EXPECT_TRUE(game.Alive()) << ReadFile(log);
    int status = game.Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n"
                                                               << ReadFile(log);
    std::string prefs = ReadFile(dir.Path() / "data/prefs.json");
    EXPECT_NE(prefs.find("\"music_mute\": 1"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("\"level_index\": 0"), std::string::npos) << prefs;
  }
  {
    // Relaunched: the music still off, level 2 next.
    const fs::path log = dir.Path() / "again.log";
    Child game(launch, env, log);
    std::string window = findWindow();
    ASSERT_FALSE(window.empty()) << ReadFile(log);
    ASSERT_TRUE(WaitForLog(log, "UI: Home takes presses", kPatience)) << ReadFile(log);
    click(window, play);
    EXPECT_TRUE(WaitForLog(log, "GameplayState: playing level 1 ", kPatience)) << ReadFile(log);
    EXPECT_NE(ReadFile(dir.Path() / "data/prefs.json").find("\"music_mute\": 1"),
              std::string::npos);
    int status = game.Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(log);
  }
  xvfb.Stop();
}

}  // namespace
}  // namespace scenario
