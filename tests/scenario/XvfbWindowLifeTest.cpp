// End to end on a virtual X display: the game's window lives as a desktop window does. It grows,
// shrinks, grows again, goes away in the middle of a stroke and comes back, goes fullscreen and
// back. After each change the window shows what a fresh window of its size shows, and a click on
// the pause button, where that fresh window draws it, opens the pause popup. Skipped when Xvfb,
// xdotool or ImageMagick are missing.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "scenario/XvfbSupport.h"

namespace scenario {
namespace {

using namespace std::chrono_literals;

// A PNG's pixels as 8-bit RGB, read through ImageMagick; empty when unreadable.
struct Rgb {
  int w = 0, h = 0;
  std::vector<unsigned char> data;
  bool Empty() const { return data.empty(); }
  const unsigned char* At(int x, int y) const {
    return data.data() + (static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 3;
  }
};

std::string Run(const std::string& cmd) {
  std::string out;
  if (FILE* pipe = ::popen(cmd.c_str(), "r")) {
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

Rgb ReadRgb(const fs::path& png) {
  Rgb image;
  const std::string size = Run("identify -format '%w %h' " + Quote(png) + " 2>/dev/null");
  if (std::sscanf(size.c_str(), "%d %d", &image.w, &image.h) != 2 || image.w <= 0) return {};
  const std::string raw = Run("convert " + Quote(png) + " -depth 8 rgb:- 2>/dev/null");
  if (raw.size() != static_cast<size_t>(image.w) * image.h * 3) return {};
  image.data.assign(raw.begin(), raw.end());
  return image;
}

// The share of pixels where some channel differs by more than 48 (the timer's digits and the
// tutorial hand move between two shots; a picture shifted, scaled or half stale differs
// everywhere). 1 when the sizes differ.
double DifferingShare(const Rgb& a, const Rgb& b) {
  if (a.w != b.w || a.h != b.h || a.Empty()) return 1.0;
  size_t differing = 0;
  for (size_t i = 0; i < a.data.size(); i += 3)
    for (size_t k = 0; k < 3; ++k)
      if (std::abs(static_cast<int>(a.data[i + k]) - static_cast<int>(b.data[i + k])) > 48) {
        ++differing;
        break;
      }
  return static_cast<double>(differing) / (static_cast<double>(a.w) * a.h);
}

// The middle of the pause button (the blue square in the top right corner), or {-1, -1}.
std::pair<int, int> PauseButton(const Rgb& image) {
  int x0 = image.w, y0 = image.h, x1 = -1, y1 = -1;
  for (int y = 0; y < image.h / 6; ++y)
    for (int x = image.w / 2; x < image.w; ++x) {
      const unsigned char* p = image.At(x, y);
      if (p[0] < 120 && p[1] > 110 && p[1] < 190 && p[2] > 220) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
  if (x1 < 0) return {-1, -1};
  return {(x0 + x1) / 2, (y0 + y1) / 2};
}

struct Size {
  int w, h;
  std::string Text() const { return std::to_string(w) + "x" + std::to_string(h); }
};

TEST(Xvfb, TheWindowLivesThroughResizesMinimisingAndFullscreen) {
  if (std::string why = XvfbSkipReason(); !why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  XvfbDisplay xvfb(dir / "xvfb.log");
  ASSERT_TRUE(xvfb.Ready()) << xvfb.StartFailure();
  auto shell = [&](const std::string& cmd) { return xvfb.Shell(cmd); };

  // The display is 1080 × 1920: the fullscreen window's size.
  const Size start{540, 960}, grown{600, 1000}, shrunk{432, 936}, grownAgain{720, 1280},
      screen{1080, 1920};
  // What a fresh window of each size shows, drawn headless meanwhile (the same renderer).
  std::vector<std::unique_ptr<Child>> references;
  for (const Size& s : {start, grown, shrunk, grownAgain, screen}) {
    const fs::path data = dir / ("ref-data-" + s.Text());
    references.push_back(std::make_unique<Child>(
        std::vector<std::string>{BRUSHLINE_BINARY, "--headless", "--window", s.Text(),
                                 "--play-level", "0", "--frames", "90", "--data-dir", data,
                                 "--screenshot", "90:" + (dir / ("ref-" + s.Text() + ".png"))},
        std::map<std::string, std::string>{{"SDL_AUDIODRIVER", "dummy"}},
        dir / ("ref-" + s.Text() + ".log")));
  }
  // And one where a stroke low on the play field was cut short by the window going away (the
  // background answers a stroke, so the picture after it is not a fresh one).
  const int strokeX = grownAgain.w / 4, strokeY = grownAgain.h * 9 / 10;
  const float toLogical = 1080.0f / static_cast<float>(grownAgain.w);
  WriteFile(dir / "stroke.txt", "100 down " + std::to_string(strokeX * toLogical) + " " +
                                    std::to_string(strokeY * toLogical) + "\n104 move " +
                                    std::to_string((strokeX + 30) * toLogical) + " " +
                                    std::to_string(strokeY * toLogical) + "\n112 up " +
                                    std::to_string((strokeX + 30) * toLogical) + " " +
                                    std::to_string(strokeY * toLogical) +
                                    "\n112 focus lost\n150 focus gained\n200 key back\n");
  references.push_back(std::make_unique<Child>(
      std::vector<std::string>{BRUSHLINE_BINARY, "--headless", "--window", grownAgain.Text(),
                               "--play-level", "0", "--frames", "300", "--data-dir",
                               dir / "ref-data-stroke", "--input-script", dir / "stroke.txt",
                               "--screenshot", "300:" + (dir / "ref-stroke.png")},
      std::map<std::string, std::string>{{"SDL_AUDIODRIVER", "dummy"}}, dir / "ref-stroke.log"));

  const fs::path log = dir.Path() / "game.log";
  Child game(
      {BRUSHLINE_BINARY, "--window", start.Text(), "--play-level", "0", "--data-dir", dir / "data"},
      xvfb.GameEnv(), log);
  const std::string window = xvfb.FindGameWindow();
  ASSERT_FALSE(window.empty()) << ReadFile(log);
  ASSERT_TRUE(WaitForLog(log, "GameplayState: playing level 0 ", 15)) << ReadFile(log);
  for (auto& r : references)
    for (int i = 0; i < 300 && r->Alive(); ++i) std::this_thread::sleep_for(50ms);
  // The screen's entrance is over: its pause button takes presses.
  ASSERT_TRUE(WaitForLog(log, "UI: Gameplay takes presses", 60)) << ReadFile(log);

  int shot = 0;
  // The window, `size` now, shows what a fresh one shows, and its pause button opens the popup
  // (closed again with the back key).
  auto check = [&](const std::string& what, Size size, const std::string& reference = "") {
    SCOPED_TRACE(what + " at " + size.Text());
    const std::string name = reference.empty() ? "ref-" + size.Text() : reference;
    const Rgb fresh = ReadRgb(dir / (name + ".png"));
    ASSERT_FALSE(fresh.Empty()) << ReadFile(dir / (name + ".log"));
    // Shots until the window shows the picture (a loaded machine may take a while to get there).
    fs::path live;
    Rgb seen;
    double share = 1;
    for (int attempt = 0; attempt < 8 && share >= 0.04; ++attempt) {
      std::this_thread::sleep_for(attempt == 0 ? 700ms : 400ms);
      live = dir / ("live-" + std::to_string(++shot) + ".png");
      shell("import -window " + window + " " + Quote(live));
      seen = ReadRgb(live);
      share = DifferingShare(seen, fresh);
    }
    ASSERT_EQ(seen.w, size.w) << "the window's width";
    ASSERT_EQ(seen.h, size.h) << "the window's height";
    std::printf("%s at %s: %.2f %% of the pixels differ from a fresh window\n", what.c_str(),
                size.Text().c_str(), 100 * share);
    EXPECT_LT(share, 0.04) << "the window against a fresh one: " << live;
    const auto [x, y] = PauseButton(fresh);
    ASSERT_GE(x, 0) << "no pause button in the fresh window's picture";
    const size_t pausesBefore = CountInLog(log, "UI: shows Pause"),
                 readyBefore = CountInLog(log, "UI: Pause takes presses"),
                 closesBefore = CountInLog(log, "KEYS: back closes Pause"),
                 goneBefore = CountInLog(log, "UI: Pause is gone");
    shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
          std::to_string(y) + " mousedown 1 sleep 0.08 mouseup 1");
    const bool opened = WaitForLogCount(log, "UI: shows Pause", pausesBefore + 1, 10);
    ASSERT_TRUE(opened) << "a click on the pause button at " << x << "," << y;
    // The popup in, the back key closes it; then it is gone and the screen takes presses again.
    ASSERT_TRUE(WaitForLogCount(log, "UI: Pause takes presses", readyBefore + 1, 60));
    shell("xdotool key --window " + window + " Escape");
    EXPECT_TRUE(WaitForLogCount(log, "KEYS: back closes Pause", closesBefore + 1, 10))
        << "the back key closes the popup";
    ASSERT_TRUE(WaitForLogCount(log, "UI: Pause is gone", goneBefore + 1, 60)) << ReadFile(log);
  };
  auto resize = [&](Size s) {
    shell("xdotool windowsize " + window + " " + std::to_string(s.w) + " " + std::to_string(s.h));
  };

  check("a fresh window", start);
  resize(grown);
  check("grown", grown);
  resize(shrunk);
  check("shrunk", shrunk);
  resize(grownAgain);
  check("grown again", grownAgain);

  shell("xdotool key --window " + window + " F11");
  ASSERT_TRUE(WaitForLog(log, "PLATFORM: fullscreen", 5)) << ReadFile(log);
  check("fullscreen", screen);
  shell("xdotool key --window " + window + " alt+Return");
  ASSERT_TRUE(WaitForLog(log, "PLATFORM: back in a window", 5)) << ReadFile(log);
  check("back in a window", grownAgain);
  // Away in the middle of a stroke (its release comes while the window is gone), and back: the
  // pause popup opened for the lost focus, and the first click, on its back button, closes it.
  // The stroke runs low on the play field, where it paints nothing.
  {
    const int cx = strokeX, cy = strokeY;
    shell("xdotool mousemove --window " + window + " " + std::to_string(cx) + " " +
          std::to_string(cy) + " mousedown 1 mousemove --window " + window + " " +
          std::to_string(cx + 30) + " " + std::to_string(cy) + " sleep 0.2");
    const size_t readyBefore = CountInLog(log, "UI: Pause takes presses"),
                 goneBefore = CountInLog(log, "UI: Pause is gone");
    shell("xdotool windowunmap " + window);
    ASSERT_TRUE(WaitForLog(log, "Pause opens", 10)) << ReadFile(log);
    shell("xdotool mouseup 1 sleep 0.2 windowmap " + window);
    ASSERT_TRUE(WaitForLogCount(log, "UI: Pause takes presses", readyBefore + 1, 60))
        << ReadFile(log);
    // The popup's back button (HOME is beside it): its middle 360 of 1920 logical pixels below
    // the centre and 185 left of it.
    const int backY = grownAgain.h / 2 + grownAgain.h * 360 / 1920;
    const int backX = grownAgain.w / 2 - grownAgain.h * 185 / 1920;
    shell("xdotool mousemove --window " + window + " " + std::to_string(backX) + " " +
          std::to_string(backY) + " mousedown 1 sleep 0.08 mouseup 1");
    ASSERT_TRUE(WaitForLogCount(log, "UI: Pause is gone", goneBefore + 1, 60))
        << "the first click after coming back, on the popup's back button, closes it: "
        << ReadFile(log);
    check("minimised mid-stroke and restored", grownAgain, "ref-stroke");
  }

  EXPECT_NE(ReadFile(dir.Path() / "data/prefs.json").find("\"fullscreen\": 0"), std::string::npos)
      << "the choice is kept";

  EXPECT_TRUE(game.Alive()) << ReadFile(log);
  const std::string text = ReadFile(log);
  EXPECT_EQ(text.find("X Error"), std::string::npos) << text;
  EXPECT_EQ(text.find("refused to show"), std::string::npos)
      << "no copy to the window was refused: " << text;
  const int status = game.Stop();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << text;
  xvfb.Stop();
}

}  // namespace
}  // namespace scenario
