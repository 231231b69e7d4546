// End to end on a virtual X display: the game in a 540 × 960 window, a mouse drag across the
// apple of level 0, screenshots of the screen before and after. Skipped when Xvfb, xdotool or
// ImageMagick's import/convert are missing.

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "scenario/XvfbSupport.h"

namespace scenario {
namespace {

using namespace std::chrono_literals;

TEST(Xvfb, DraggingAcrossTheApplePaintsIt) {
  if (std::string why = XvfbSkipReason(); !why.empty()) GTEST_SKIP() << why;

  TempDir dir;
  XvfbDisplay xvfb(dir / "xvfb.log");
  ASSERT_TRUE(xvfb.Ready()) << xvfb.StartFailure();

  Child game(
      {BRUSHLINE_BINARY, "--window", "540x960", "--play-level", "0", "--data-dir", dir / "data"},
      xvfb.GameEnv(), dir / "game.log");
  auto shell = [&](const std::string& cmd) { return xvfb.Shell(cmd); };
  std::string window = xvfb.FindGameWindow();
  ASSERT_FALSE(window.empty()) << ReadFile(dir.Path() / "game.log");
  int left = 0, top = 0;
  xvfb.WindowOrigin(window, left, top);

  // The window shows the 1080 × 1920 logical screen at half size: the finger goes 100 window
  // pixels below the painting point. One stroke along the apple's middle row.
  auto windowPoint = [](eng::Vector2 art) { return FingerFor(art) * 0.5f; };
  const eng::Vector2 from = windowPoint({100, 300}), to = windowPoint({412, 300});
  const int checkX = left + static_cast<int>(windowPoint({256, 300}).x);
  const int checkY = top + static_cast<int>(windowPoint({256, 300}).y) - 100;

  // Screenshots of the whole screen until `done` holds for the pixel at the check point (a few
  // seconds at most); returns that pixel.
  auto screenUntil = [&](const std::string& name,
                         const std::function<bool(const std::vector<int>&)>& done) {
    return xvfb.ScreenUntil(dir / name, checkX, checkY, done);
  };
  std::vector<int> before =
      screenUntil("before.png", [](const std::vector<int>& c) { return c[1] > 200; });
  EXPECT_GT(before[1], 200) << "the blank canvas is on screen";

  std::ostringstream drag;
  drag << "xdotool mousemove --window " << window << ' ' << from.x << ' ' << from.y
       << " mousedown 1";
  for (int s = 1; s <= 40; ++s) {
    eng::Vector2 p = from + (to - from) * (static_cast<float>(s) / 40.0f);
    drag << " mousemove --window " << window << ' ' << p.x << ' ' << p.y << " sleep 0.02";
  }
  drag << " mouseup 1";
  shell(drag.str());
  std::vector<int> after =
      screenUntil("after.png", [](const std::vector<int>& c) { return c[0] > 200 && c[1] < 160; });
  EXPECT_GT(after[0], 200) << "the stroke is painted in the stage colour (#FF6B6B)";
  EXPECT_LT(after[1], 160);
  EXPECT_LT(after[2], 160);

  EXPECT_TRUE(game.Alive()) << ReadFile(dir.Path() / "game.log");
  int status = game.Stop();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n"
                                                             << ReadFile(dir.Path() / "game.log");
  EXPECT_FALSE(game.Alive());
  xvfb.Stop();
  EXPECT_FALSE(xvfb.Alive());
}

}  // namespace
}  // namespace scenario
