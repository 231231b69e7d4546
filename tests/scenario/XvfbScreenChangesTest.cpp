// A GL window on a virtual X display redraws only what changes from one frame to the next: what it
// keeps and shows must be what drawing the whole frame gives. Skipped when Xvfb or ImageMagick's
// import is missing, and under the address sanitizer (restarting video unloads the GL driver,
// whose own allocations then read as leaks).

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderDevice.h"
#include "scenario/XvfbSupport.h"

namespace scenario {
namespace {

// Sets an environment variable for the test's lifetime, then puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : _name(name) {
    if (const char* old = std::getenv(name)) _old = old, _had = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (_had)
      setenv(_name, _old.c_str(), 1);
    else
      unsetenv(_name);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* _name;
  std::string _old;
  bool _had = false;
};

// The one Xvfb these tests draw on, for as long as the process lives. SDL keeps video running
// between platforms, and with it its connection to the display: a server stopped under it would
// end the process at SDL's next call to it (a later test, or the same test repeated), so no test
// here stops it. Its log goes nowhere.
XvfbDisplay& ProcessXvfb() {
  static XvfbDisplay xvfb("/dev/null");
  return xvfb;
}

bool SameImages(const eng::Image& a, const eng::Image& b, std::string& where) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) {
    where = "sizes differ";
    return false;
  }
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      for (int k = 0; k < 3; ++k) {
        const size_t i = (static_cast<size_t>(y) * a.Width() + x) * 4 + k;
        if (a.Data()[i] != b.Data()[i]) {
          where = "first at " + std::to_string(x) + "," + std::to_string(y);
          return false;
        }
      }
  return true;
}

// Draws frames in a window of width × height on `xvfb` and checks what it keeps and shows.
void ShowsWhatTheWholeFrameWould(XvfbDisplay& xvfb, TempDir& dir, int width, int height) {
  eng::Log log;
  log.SetEcho(false);
  eng::PlatformOptions o;
  o.windowWidth = width;
  o.windowHeight = height;
  std::string error;
  std::unique_ptr<eng::Platform> platform = eng::CreatePlatform(o, log, error);
  ASSERT_TRUE(platform) << error;
  // Logical pixels to the window's.
  const float scale =
      static_cast<float>(width) / static_cast<float>(platform->Device().ScreenWidth());
  auto at = [&](float logical) { return static_cast<int>(logical * scale); };
  eng::RenderDevice* device = &platform->Device();
  if (!device->RedrawsChangesOnly())
    GTEST_SKIP() << "this X server's GL copies no sub-rectangles to the front: nothing to check";
  EXPECT_TRUE(log.Contains("redraw only the parts of the screen that change", eng::LogLevel::Info));

  // A backdrop of stripes drawn scaled over the whole screen, a red square that moves, a blue one
  // that stays, and a label-like quad tinted half transparent.
  eng::Image stripes(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      stripes.SetPixel32(
          x, y,
          (x / 2 + y / 4) % 2 ? eng::Color32{230, 220, 180, 255} : eng::Color32{90, 140, 200, 255});
  auto backdrop = device->CreateTexture(stripes);
  auto red = device->CreateTexture(eng::Image(8, 8, {220, 30, 40, 255}));
  auto blue = device->CreateTexture(eng::Image(8, 8, {20, 40, 220, 255}));
  ASSERT_TRUE(backdrop && red && blue);
  auto frame = [&](eng::Rect redAt) {
    device->Clear(eng::Color(0.1f, 0.1f, 0.1f));
    // The backdrop as two triangles over the whole screen, opaque: nothing under it shows.
    const float w = static_cast<float>(device->ScreenWidth()),
                h = static_cast<float>(device->ScreenHeight());
    const eng::Color32 white{255, 255, 255, 255};
    const eng::RenderVertex quad[4] = {{{0, h}, white, {0, 1}},
                                       {{w, h}, white, {1, 1}},
                                       {{w, 0}, white, {1, 0}},
                                       {{0, 0}, white, {0, 0}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    device->DrawGeometry(backdrop.get(), quad, 4, indices, 6);
    device->DrawTexture(*blue, {}, {600, 1200, 200, 200}, 0, false, false, {255, 255, 255, 255});
    device->DrawTexture(*red, {}, redAt, 10, false, false, {255, 255, 255, 200});
  };
  auto capture = [&](eng::Image& out) { ASSERT_TRUE(device->CaptureScreen(out)); };

  // The square goes to the right edge of the screen, half past it.
  const float right = static_cast<float>(device->ScreenWidth());
  const eng::Rect first{100, 100, 200, 200}, second{right - 100, 300, 200, 200};
  frame(first);
  device->Present();
  frame(second);
  device->Present();

  // The front shows the change: the red square where it went and no longer where it was.
  auto near = [](const std::vector<int>& c, int r, int g, int b) {
    return std::abs(c[0] - r) < 40 && std::abs(c[1] - g) < 40 && std::abs(c[2] - b) < 40;
  };
  const std::string shown = dir / "shown.png";
  const std::vector<int> now =
      xvfb.ScreenUntil(shown, at(right - 50), at(400),
                       [&](const std::vector<int>& c) { return c[0] > 150 && c[2] < 120; });
  EXPECT_TRUE(now[0] > 150 && now[2] < 120) << now[0] << "," << now[1] << "," << now[2];
  const std::vector<int> before = PixelAt(shown, at(200), at(200));
  EXPECT_FALSE(before[0] > 150 && before[1] < 100) << "the red square is still where it was";
  const std::vector<int> stays = PixelAt(shown, at(700), at(1300));
  EXPECT_TRUE(near(stays, 20, 40, 220)) << stays[0] << "," << stays[1] << "," << stays[2];

  // What the window keeps: the first frame, drawn over where the second differs. (A capture before
  // anything is drawn reads it; the rest of that frame is drawn whole, as the reference.)
  eng::Image kept, whole;
  capture(kept);
  frame(second);
  capture(whole);
  device->Present();
  std::string where;
  EXPECT_TRUE(SameImages(kept, whole, where))
      << "the kept frame differs from the whole one, " << where;

  // New contents for a texture drawn earlier in the frame: that draw keeps the old ones, and the
  // next frame shows the new.
  frame(second);
  red->Upload(eng::Image(8, 8, {30, 200, 40, 255}), {0, 0, 8, 8});
  eng::Image redStill;
  capture(redStill);
  device->Present();
  EXPECT_TRUE(SameImages(redStill, whole, where)) << where;
  frame(second);
  device->Present();
  capture(kept);
  frame(second);
  capture(whole);
  device->Present();
  EXPECT_TRUE(SameImages(kept, whole, where)) << where;
  const size_t centre = (static_cast<size_t>(at(400)) * whole.Width() + at(right - 50)) * 4;
  EXPECT_GT(whole.Data()[centre + 1], 150) << "the square turned green";

  platform.reset();
}

TEST(Xvfb, AWindowRedrawingOnlyWhatChangesShowsWhatTheWholeFrameWould) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the GL driver's allocations read as leaks once SDL unloads it";
#endif
  for (const char* tool : {"Xvfb", "import", "xdotool"})
    if (!HasTool(tool)) GTEST_SKIP() << tool << " is not installed";
  TempDir dir;
  XvfbDisplay& xvfb = ProcessXvfb();
  ASSERT_TRUE(xvfb.Ready()) << "Xvfb did not start";
  ScopedEnv display("DISPLAY", xvfb.Display());
  ScopedEnv driver("SDL_VIDEODRIVER", "x11");

  // On the window's pixel grid (a quarter), and off it (a wider window, the screen's edge at no
  // whole pixel).
  for (const auto& [width, height] : {std::pair{270, 480}, std::pair{300, 500}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    ShowsWhatTheWholeFrameWould(xvfb, dir, width, height);
  }
}

// Two resizes in quick succession: SDL last said the window grew, and it shrank again before the
// next frame was drawn, so the back buffer takes the smaller size while the copy of the frame to
// the window is of the larger one, and the X server refuses it. That must not end the game: the
// refusal is said once, every frame from then on is drawn whole and swapped, and shows.
TEST(Xvfb, ACopyTheXServerRefusesTurnsPartialRedrawOff) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the GL driver's allocations read as leaks once SDL unloads it";
#endif
  for (const char* tool : {"Xvfb", "import", "xdotool", "convert"})
    if (!HasTool(tool)) GTEST_SKIP() << tool << " is not installed";
  using namespace std::chrono_literals;
  TempDir dir;
  XvfbDisplay& xvfb = ProcessXvfb();
  ASSERT_TRUE(xvfb.Ready()) << "Xvfb did not start";
  ScopedEnv display("DISPLAY", xvfb.Display());
  ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  eng::Log log;
  log.SetEcho(false);
  eng::PlatformOptions o;
  o.windowWidth = 540;
  o.windowHeight = 960;
  std::string error;
  std::unique_ptr<eng::Platform> platform = eng::CreatePlatform(o, log, error);
  ASSERT_TRUE(platform) << error;
  eng::RenderDevice& device = platform->Device();
  if (!device.RedrawsChangesOnly())
    GTEST_SKIP() << "this X server's GL copies no sub-rectangles to the front: nothing to check";
  // One frame: the events since the last, a clear, the present. True when the window was resized.
  auto frame = [&](eng::Color color, bool poll) {
    eng::PlatformEvents events;
    if (poll) platform->PollEvents(events);
    device.Clear(color);
    device.Present();
    return events.resized;
  };
  frame({1, 0, 0}, true);
  frame({1, 0, 0}, true);
  const std::string window = xvfb.FindGameWindow();
  ASSERT_FALSE(window.empty());
  xvfb.Shell("xdotool windowsize " + window + " 600 1000");
  // The events only, no frame drawn: the back buffer learns its size when the next one is.
  bool resized = false;
  for (int i = 0; i < 200 && !resized; ++i) {
    eng::PlatformEvents events;
    platform->PollEvents(events);
    resized = events.resized;
    if (!resized) std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(resized) << "SDL never said the window grew";
  xvfb.Shell("xdotool windowsize " + window + " 540 960");
  frame({0, 1, 0}, false);  // drawn before SDL hears of the second resize
  EXPECT_EQ(log.Count("the X server refused to show the changed parts"), 1u);
  EXPECT_FALSE(device.RedrawsChangesOnly()) << "whole frames from now on";
  // The game goes on, and what it draws shows.
  const fs::path png = dir / "screen.png";
  std::vector<int> shown;
  for (int i = 0; i < 40; ++i) {
    frame({0, 0, 1}, true);
    if (i % 10 != 9) continue;
    xvfb.Shell("import -window root " + Quote(png));
    shown = PixelAt(png, 270, 480);
    if (shown[2] > 200 && shown[0] < 50 && shown[1] < 50) break;
  }
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_GT(shown[2], 200) << "blue on screen";
  EXPECT_LT(shown[0], 50);
  EXPECT_EQ(log.Count("the X server refused to show the changed parts"), 1u) << "said once";
  platform.reset();
}

}  // namespace
}  // namespace scenario
