#include "engine/runner/Runner.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/ContentLocation.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureCache.h"
#include "engine/ui/UISystem.h"

namespace eng {

namespace {
constexpr const char* kBundledFont = "fonts/Comfortaa-Bold.ttf";
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ParseInt(std::string_view s, int64_t& out) {
  std::string error;
  return ParseDecimal(s, INT64_MIN, INT64_MAX, out, error);
}
}  // namespace

bool ParseDecimal(std::string_view text, int64_t min, int64_t max, int64_t& out,
                  std::string& error) {
  std::string_view digits = text.substr(!text.empty() && text.front() == '-' ? 1 : 0);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (!AllDigits(digits) || (ec != std::errc() && ec != std::errc::result_out_of_range) ||
      end != text.data() + text.size()) {
    error = fmt::format("expected a whole number from {} to {}, got '{}'", min, max, text);
    return false;
  }
  if (ec == std::errc::result_out_of_range || value < min || value > max) {
    error = fmt::format("{} is out of range (from {} to {})", text, min, max);
    return false;
  }
  out = value;
  return true;
}

bool ParseDecimal(std::string_view text, uint64_t& out, std::string& error) {
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (!AllDigits(text) || end != text.data() + text.size()) {
    error = fmt::format("expected a whole number from 0 to {}, got '{}'", UINT64_MAX, text);
    return false;
  }
  if (ec != std::errc()) {
    error = fmt::format("{} is out of range (from 0 to {})", text, UINT64_MAX);
    return false;
  }
  out = value;
  return true;
}

bool ParseScreenshotOption(std::string_view text, std::pair<int64_t, std::string>& out,
                           std::string& error) {
  size_t colon = text.find(':');
  int64_t frame = 0;
  if (colon == std::string_view::npos || !ParseInt(text.substr(0, colon), frame) || frame < 1 ||
      colon + 1 >= text.size()) {
    error = "expected FRAME:PATH with FRAME from 1, got '" + std::string(text) + "'";
    return false;
  }
  out = {frame, std::string(text.substr(colon + 1))};
  return true;
}

bool ParseWindowSize(std::string_view text, int& width, int& height, std::string& error) {
  size_t x = text.find('x');
  int64_t w = 0, h = 0;
  if (x == std::string_view::npos || !AllDigits(text.substr(0, x)) ||
      !AllDigits(text.substr(x + 1)) || !ParseInt(text.substr(0, x), w) ||
      !ParseInt(text.substr(x + 1), h)) {
    error = "expected WIDTHxHEIGHT (e.g. 540x960), got '" + std::string(text) + "'";
    return false;
  }
  if (w < kMinWindowSide || h < kMinWindowSide || w > kMaxWindowSide || h > kMaxWindowSide) {
    error = fmt::format("{} is out of range: each side from {} to {} pixels", text, kMinWindowSide,
                        kMaxWindowSide);
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

int RunApp(App& app, const RunOptions& options, const std::function<bool(App&)>& setup) {
  Log& log = app.GetLog();
  std::string contentDir = options.contentDir;
  if (contentDir.empty()) {
    std::vector<std::string> tried;
    contentDir = DefaultContentDir(&tried);
    if (contentDir.empty()) {
      std::string list;
      for (const std::string& t : tried) list += (list.empty() ? "" : ", ") + t;
      log.Error("APP: no content folder found (looked in " + list +
                "); name one with --content DIR");
      return 2;
    }
  }
  log.Info("APP: content from " + contentDir);
  PlatformOptions po;
  po.headless = options.headless;
  po.software = options.software;
  po.windowWidth = options.windowWidth;
  po.windowHeight = options.windowHeight;
  std::string error;
  std::unique_ptr<Platform> created = CreatePlatform(po, error);
  if (!created) {
    log.Error(error);
    return 2;
  }
  Platform& platform = *created;
  app.AddSystem<PlatformSystem>(std::move(created));
  Resources& resources = app.AddSystem<Resources>(contentDir);
  app.AddSystem<TextureCache>(platform.Device(), resources);
  auto& audio =
      app.AddSystem<AudioSystem>(CreateAudioBackend(platform.IsHeadless(), log), &resources, log);
  app.AddHousekeeping([&audio] { audio.UnloadUnused(); });
  app.AddSystem<Haptics>(CreateHapticDevice(platform.IsHeadless()));
  PointerInput& input = app.AddSystem<PointerInput>();
  RenderSystem& render = app.AddSystem<RenderSystem>(platform.Device());
  app.AddSystem<UISystem>(app);

  if (!options.fontPath.empty()) {
    render.SetDefaultFont(options.fontPath);
  } else if (resources.Exists(kBundledFont)) {
    render.SetDefaultFont(*resources.Resolve(kBundledFont));
  } else {
    log.Info(std::string("RENDER: no ") + kBundledFont + " in " + resources.Root() +
             "; text uses " + kFallbackFont);
    render.SetDefaultFont(kFallbackFont);
  }

  if (!options.inputScript.empty()) {
    if (!input.Script().LoadFile(options.inputScript, error)) {
      log.Error(error);
      return 2;
    }
    log.Info("INPUT: " + std::to_string(input.Script().Size()) + " scripted events from " +
             options.inputScript);
  }

  if (!setup(app) || app.Failed()) {
    if (!app.Failed()) log.Error("APP: setup failed");
    return 1;
  }

  auto shots = options.screenshots;
  std::stable_sort(shots.begin(), shots.end(), [](auto& a, auto& b) { return a.first < b.first; });
  size_t nextShot = 0;

  const bool headless = platform.IsHeadless();
  PlatformEvents events;
  double lastStart = platform.NowSeconds();
  bool first = true;
  int exitCode = 0;
  for (;;) {
    double frameStart = platform.NowSeconds();
    events.Clear();
    platform.PollEvents(events);
    if (events.quit) {
      log.Info("APP: window closed");
      exitCode = 0;
      break;
    }
    input.Feed(events.pointer);

    int fps = std::max(1, app.TargetFrameRate());
    float dt;
    if (headless || first) {
      dt = headless ? 1.0f / 60.0f : 1.0f / static_cast<float>(fps);
    } else {
      dt = static_cast<float>(std::clamp(frameStart - lastStart, 0.0, 0.1));
    }
    first = false;
    lastStart = frameStart;

    int64_t frame = app.FrameCount() + 1;
    while (nextShot < shots.size() && shots[nextShot].first <= frame) {
      if (shots[nextShot].first == frame) render.RequestScreenshot(shots[nextShot].second);
      ++nextShot;
    }

    app.Step(dt);

    if (app.QuitRequested()) {
      exitCode = app.ExitCode();
      break;
    }
    if (options.frames > 0 && app.FrameCount() >= options.frames) break;

    if (!headless) {
      double left = 1.0 / fps - (platform.NowSeconds() - frameStart);
      if (left > 0.0005) platform.SleepSeconds(left);
    }
  }
  for (; nextShot < shots.size(); ++nextShot)
    log.Error("APP: no screenshot " + shots[nextShot].second + ": the run stopped at frame " +
              std::to_string(app.FrameCount()));
  // A screenshot that could not be written fails the run (the device logged why).
  if (exitCode == 0 && render.FailedScreenshots() > 0) exitCode = 1;
  return exitCode;
}

}  // namespace eng
