// The headless platform on both renderers, links, and the no-display message.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/app/App.h"
#include "engine/platform/Platform.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/SdlPlatform.h"

namespace eng::test {
namespace {

TEST(Platform, HeadlessGivesTheAskedRenderer) {
  App app;
  app.GetLog().SetEcho(false);
  // Headless platforms share SDL video in any order, also while another one lives: a software one
  // first must not keep the next one from the GPU.
  std::unique_ptr<Platform> first;
  // The first platform is kept in a variable outside the loop, so the later ones are created while
  // it is alive. It is declared after the app and so is destroyed before the log that was passed
  // to it.
  for (bool software : {true, false, true}) {
    PlatformOptions o;
    o.software = software;
    o.windowWidth = 540;
    o.windowHeight = 960;
    std::string error;
    auto p = CreateHeadlessPlatform(o, app.GetLog(), error);
    ASSERT_TRUE(p) << error;
    EXPECT_TRUE(p->IsHeadless());
    // A dummy video driver set in the environment cannot give a GPU renderer, so that row is
    // passed over. With any other setting, falling back to software is a failure.
    if (!software && p->Device().IsSoftware()) {
      const char* env = std::getenv("SDL_VIDEODRIVER");
      if (env && std::string_view(env) == "dummy") {
        std::printf("SDL_VIDEODRIVER=dummy: only the software renderer is checked\n");
        continue;
      }
      ADD_FAILURE() << "no GPU renderer through the offscreen driver: " << p->Device().Name();
      continue;
    }
    EXPECT_EQ(p->Device().IsSoftware(), software) << p->Device().Name();
    // The screen keeps its 1080 × 1920 pixels although the window asked for is half that size each
    // way.
    EXPECT_EQ(p->ScreenWidth(), 1080);
    EXPECT_EQ(p->ScreenHeight(), 1920);
    EXPECT_EQ(p->WindowWidth(), 540);
    EXPECT_EQ(p->WindowHeight(), 960);
    PlatformEvents events;
    p->PollEvents(events);
    EXPECT_FALSE(events.quit);
    double t0 = p->NowSeconds();
    EXPECT_GE(p->NowSeconds(), t0);
    if (!first) first = std::move(p);
  }
}

TEST(Platform, OpensOnlyWebLinks) {
  struct Row {
    const char* url;
    bool ok;
  } rows[] = {{"https://example.org/brushline", true},
              {"http://example.org", true},
              {"https://", false},
              {"file:///etc/passwd", false},
              {"javascript:alert(1)", false},
              {"ftp://x.org", false},
              {"HTTPS://x.org", false},
              {"https://a b", false},
              {"", false}};
  // The scheme must be http or https in lower case, something must follow the slashes, and a space
  // is refused. An upper-case HTTPS is therefore turned down, although a browser would accept it.
  for (const Row& r : rows) EXPECT_EQ(IsOpenableUrl(r.url), r.ok) << r.url;

  App app;
  app.GetLog().SetEcho(false);
  std::string error;
  auto p = CreateHeadlessPlatform({}, app.GetLog(), error);
  ASSERT_TRUE(p) << error;
  EXPECT_FALSE(p->OpenUrl("file:///etc/passwd"));
  EXPECT_TRUE(
      app.GetLog().Contains("PLATFORM: refused to open 'file:///etc/passwd'", LogLevel::Error));
  EXPECT_TRUE(p->OpenUrl("https://example.org"));  // headless: logged, not opened
  EXPECT_TRUE(app.GetLog().Contains("headless: not opened", LogLevel::Info));
}

TEST(Platform, AWindowAfterHeadlessPlatformsGetsADisplayDriver) {
  if (std::getenv("SDL_VIDEODRIVER")) GTEST_SKIP() << "SDL_VIDEODRIVER is set";
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (DISPLAY=:N, e.g. under Xvfb)";
#ifdef __SANITIZE_ADDRESS__
  // Restarting video unloads the GL driver, whose own allocations then show up as leaks of an
  // unloaded library.
  GTEST_SKIP() << "the GL driver's allocations read as leaks once SDL unloads it";
#endif
  Log log;
  log.SetEcho(false);
  std::string error;
  {
    // The headless platform is destroyed at the end of this block, before the window is made. Its
    // offscreen driver must not carry over to the window.
    PlatformOptions o;
    o.headless = true;
    auto headless = CreatePlatform(o, log, error);
    ASSERT_TRUE(headless) << error;
  }
  PlatformOptions o;
  o.windowWidth = 270;
  o.windowHeight = 480;
  auto window = CreatePlatform(o, log, error);
  ASSERT_TRUE(window) << error;
  EXPECT_FALSE(window->IsHeadless());
  EXPECT_TRUE(log.Contains("video driver", LogLevel::Info));
  // Both platforms write to the same log. Naming the window size ties this check to the line of
  // the second one.
  EXPECT_FALSE(log.Contains("'offscreen' video driver, window 270x480", LogLevel::Info));
}

TEST(Platform, WindowWithoutADisplaySaysHowToRun) {
  if (std::getenv("SDL_VIDEODRIVER")) GTEST_SKIP() << "SDL_VIDEODRIVER is set";
  // The values are copied into strings because a pointer returned by getenv may stop being valid
  // once the environment is changed.
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  Log log;
  log.SetEcho(false);
  std::string error;
  auto p = CreatePlatform({}, log, error);
  // The variables are put back before the checks, so later tests in this process find their
  // display whatever the outcome here. A variable that was unset or empty stays unset.
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
  EXPECT_EQ(p, nullptr);
  EXPECT_NE(error.find("no display"), std::string::npos) << error;
  EXPECT_NE(error.find("--headless"), std::string::npos) << error;
  EXPECT_NE(error.find("Xvfb :99 -screen 0 1080x1920x24 & DISPLAY=:99 brushline"),
            std::string::npos)
      << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
}

// The expected count is one thread per 128k pixels, rounded up, at least 4 and at most one less
// than the cores. For 600 × 1000 on 15 cores, 600,000 pixels give 4.6, so 5. For 1080 × 1920 the
// 16 threads wanted are cut to 14. With an unknown size the cores alone decide.
TEST(Platform, ACpuRasteriserGetsThreadsForItsWindowAndLeavesACoreToTheGame) {
  struct Case {
    int cores;
    int64_t pixels;  // 0: the window's size is not known
    bool chosen;
    // No value means the thread count is left alone, either because a setting was already chosen
    // or because there is no second core to spare.
    std::optional<int> threads;
  } cases[] = {
      {15, 0, false, 14},
      {15, 540 * 960, false, 4},     // four threads draw a small window
      {15, 270 * 480, false, 4},     // and never fewer
      {15, 600 * 1000, false, 5},    // a thread per 128k pixels
      {15, 1080 * 1920, false, 14},  // a core is always left to the game
      {8, 1080 * 1920, false, 7},
      {3, 540 * 960, false, 2},
      {2, 0, false, 1},
      {1, 540 * 960, false, std::nullopt},
      {0, 0, false, std::nullopt},
      {15, 540 * 960, true, std::nullopt},  // the player's or the developer's own setting stands
  };
  for (const Case& c : cases)
    EXPECT_EQ(CpuRasteriserThreads(c.cores, c.pixels, c.chosen), c.threads)
        << c.cores << " cores, " << c.pixels << " pixels, chosen " << c.chosen;
}

// A window of a shape whose screen would not fit the renderer's textures shows the largest screen
// that does, with bars, and says so once; that screen can still be drawn into a target of its size.
TEST(Platform, AWindowTooNarrowOrTooWideIsLetterboxed) {
  struct Case {
    int w, h;
    const char* word;
  } cases[] = {{64, 2430, "too tall"}, {1370, 64, "too wide"}};
  for (bool software : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) +
                   (software ? " software" : " GPU"));
      App app;
      app.GetLog().SetEcho(false);
      PlatformOptions o;
      o.headless = true;
      o.software = software;
      o.windowWidth = c.w;
      o.windowHeight = c.h;
      std::string error;
      auto p = CreatePlatform(o, app.GetLog(), error);
      ASSERT_TRUE(p) << error;
      RenderDevice& d = p->Device();
      EXPECT_LE(d.ScreenWidth(), 16384);
      EXPECT_LE(d.ScreenHeight(), 16384);
      EXPECT_TRUE(d.ScreenWidth() == 16384 || d.ScreenHeight() == 16384)
          << d.ScreenWidth() << "x" << d.ScreenHeight() << ": the largest screen that fits";
      EXPECT_GE(d.ScreenWidth(), 1080);
      EXPECT_GE(d.ScreenHeight(), 1920) << "the reference screen still fits inside";
      EXPECT_EQ(app.GetLog().Count(c.word), 1u) << "one line says so";
      // What a coverage sample or a screen copy asks for: a target of the screen's size.
      auto target = d.CreateTexture(d.ScreenWidth() / 4, d.ScreenHeight() / 4, TextureKind::Target);
      EXPECT_TRUE(target && target->Valid());
    }
}

}  // namespace
}  // namespace eng::test
