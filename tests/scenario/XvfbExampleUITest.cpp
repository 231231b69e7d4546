// End to end on a virtual X display: the Example scene's UI screen in a 540 × 960 window; a
// mouse click on its TAP button changes the colour of the swatch beside it on screen. Skipped when
// Xvfb, xdotool or ImageMagick's import/convert are missing.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "scenario/XvfbSupport.h"

namespace scenario {
namespace {

using namespace std::chrono_literals;

TEST(XvfbExampleUI, ClickingTheTapButtonChangesTheSwatch) {
  if (std::string why = XvfbSkipReason(); !why.empty()) GTEST_SKIP() << why;

  TempDir dir;
  XvfbDisplay xvfb(dir / "xvfb.log");
  ASSERT_TRUE(xvfb.Ready()) << xvfb.StartFailure();

  Child game(
      {BRUSHLINE_BINARY, "--window", "540x960", "--scene", "Example", "--data-dir", dir / "data"},
      xvfb.GameEnv(), dir / "game.log");
  auto shell = [&](const std::string& cmd) { return xvfb.Shell(cmd); };
  std::string window = xvfb.FindGameWindow();
  ASSERT_FALSE(window.empty()) << ReadFile(dir.Path() / "game.log");
  int left = 0, top = 0;
  xvfb.WindowOrigin(window, left, top);

  // The window shows the 1080 × 1920 reference at half size. The panel's centre is 260 canvas
  // units below the screen's middle; the TAP button sits at (220, 320) on it, the swatch at
  // (220, 150): window points (380, 450) and (380, 535).
  const int swatchX = left + 380, swatchY = top + 535;
  auto screenUntil = [&](const std::string& name,
                         const std::function<bool(const std::vector<int>&)>& done) {
    return xvfb.ScreenUntil(dir / name, swatchX, swatchY, done, 25);
  };
  auto sky = [](const std::vector<int>& c) { return c[2] > 200 && c[0] < 120; };
  auto tomato = [](const std::vector<int>& c) { return c[0] > 200 && c[1] < 150 && c[2] < 150; };
  std::vector<int> before = screenUntil("before.png", sky);
  EXPECT_TRUE(sky(before)) << "the swatch starts sky blue: " << before[0] << "," << before[1] << ","
                           << before[2];
  // The screen's in-animation ends and its buttons take input.
  ASSERT_TRUE(WaitForLog(dir.Path() / "game.log", "UI: Example takes presses", 60))
      << ReadFile(dir.Path() / "game.log");

  shell("xdotool mousemove --window " + window + " 380 450 click 1");
  std::vector<int> after = screenUntil("after.png", tomato);
  EXPECT_TRUE(tomato(after)) << "one tap turns the swatch tomato red: " << after[0] << ","
                             << after[1] << "," << after[2];

  EXPECT_TRUE(game.Alive()) << ReadFile(dir.Path() / "game.log");
  int status = game.Stop();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n"
                                                             << ReadFile(dir.Path() / "game.log");
  xvfb.Stop();
  EXPECT_FALSE(xvfb.Alive());
}

}  // namespace
}  // namespace scenario
