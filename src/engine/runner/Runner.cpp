#include "engine/runner/Runner.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/audio/ArrivingAudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Memory.h"
#include "engine/core/ProcessClock.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/AppInput.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/FontCheck.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/ContentLocation.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureCache.h"
#include "engine/runner/FrameDeadlines.h"
#include "engine/runner/PictureWatch.h"
#include "engine/ui/UISystem.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/BrowserLoop.h"
#endif

namespace eng {

namespace {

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

namespace {

// The content folder: the one named on the command line, else the first found beside the
// program. Empty (and said once) when there is none.
std::string ChooseContentDir(const RunOptions& options, Log& log) {
  if (!options.contentDir.empty()) return options.contentDir;
  std::vector<std::string> tried;
  std::string found = FindContentDir(PlatformProgramDir(), &tried);
  if (found.empty()) {
    std::string list;
    for (const std::string& t : tried) list += (list.empty() ? "" : ", ") + t;
    log.Error("APP: no content folder found (looked in " + list + "); name one with --content DIR");
  }
  return found;
}

// The systems every game runs on, those the run itself goes on using named.
struct EngineSystems {
  Platform& platform;
  Resources& resources;
  PointerInput& input;
  AppInput& appInput;
  RenderSystem& render;
};

// Adds the platform and its window, the content, textures, audio, haptics, input, drawing and
// the UI. Nothing (with `error`) when the platform cannot start.
std::optional<EngineSystems> AddEngineSystems(App& app, const RunOptions& options,
                                              const std::string& contentDir, std::string& error) {
  Log& log = app.GetLog();
  PlatformOptions po;
  po.headless = options.headless;
  po.software = options.software;
  po.windowWidth = options.windowWidth;
  po.windowHeight = options.windowHeight;
#ifdef __EMSCRIPTEN__
  po.restorable = true;  // a browser may take the WebGL context and give it back empty
#endif
  // Before the audio output's worker starts: this may set the environment the GL driver reads.
  PreparePlatform(po);
  // The audio output opens while the window and its renderer do (each takes tens of ms).
  auto audioOpening = CreateAudioBackendInBackground(app.GetJobs(), options.headless, log);
  std::unique_ptr<Platform> created = CreatePlatform(po, log, error);
  if (!created) return std::nullopt;
  Platform& platform = *created;
  app.AddSystem<PlatformSystem>(std::move(created));
  Resources& resources = app.AddSystem<Resources>(log, contentDir);
  app.AddSystem<TextureCache>(platform.Device(), resources, app.GetJobs());
#ifdef __EMSCRIPTEN__
  auto& audio = app.AddSystem<AudioSystem>(audioOpening.get(), &resources, log, app.GetJobs());
#else
  // The game builds its first screen while the output is still opening; what needs the output
  // waits for it then.
  auto& audio = app.AddSystem<AudioSystem>(
      std::make_unique<ArrivingAudioBackend>(std::move(audioOpening), kAudioOutputRate,
                                             options.headless, log),
      &resources, log, app.GetJobs());
#endif
  app.AddHousekeeping([&audio] { audio.UnloadUnused(); });
  app.AddSystem<Haptics>(CreateHapticDevice(platform.IsHeadless()));
  PointerInput& input = app.AddSystem<PointerInput>();
  AppInput& appInput = app.AddSystem<AppInput>();
  RenderSystem& render = app.AddSystem<RenderSystem>(platform.Device());
  app.AddSystem<UISystem>(app);
  return EngineSystems{platform, resources, input, appInput, render};
}

// The text's font: the one asked for, else the bundled one; one that is missing, does not open
// or lacks a glyph of the game's text is named once, and the text uses the fallback.
std::string ChooseFont(const RunOptions& options, const Resources& resources, Log& log) {
  std::string font = options.fontPath;
  if (font.empty() && resources.Exists(kBundledFont)) font = *resources.Resolve(kBundledFont);
  std::string fontProblem;
  if (font.empty()) {
    log.Info(std::string("RENDER: no ") + kBundledFont + " in " + resources.Root() +
             "; text uses " + kFallbackFont);
    return kFallbackFont;
  }
  if (!CheckFont(font, kTextGlyphs, fontProblem)) {
    log.Error("RENDER: the font " + font + " " + fontProblem + "; text uses " + kFallbackFont);
    return kFallbackFont;
  }
  return font;
}

// Scripted pointer and key events from --input-script; false (said once) when the file is bad.
bool LoadInputScript(const RunOptions& options, PointerInput& input, Log& log) {
  if (options.inputScript.empty()) return true;
  std::string error;
  if (!input.Script().LoadFile(options.inputScript, error)) {
    log.Error(error);
    return false;
  }
  const ScriptedPointer& script = input.Script();
  log.Info(fmt::format("INPUT: {} scripted events ({} pointer, {} key and focus) from {}",
                       script.Size() + script.AppEventCount(), script.Size(),
                       script.AppEventCount(), options.inputScript));
  return true;
}

// The frame loop. Each Step() runs one frame and is false once the run is over; Finish() says
// what the run left undone and gives the exit code.
class FrameLoop {
 public:
  FrameLoop(App& app, const EngineSystems& systems, const RunOptions& options)
      : _app(app),
        _platform(systems.platform),
        _input(systems.input),
        _appInput(systems.appInput),
        _render(systems.render),
        _log(app.GetLog()),
        _headless(systems.platform.IsHeadless()),
        _frames(options.frames),
        _shots(options.screenshots),
        _lastStart(systems.platform.NowSeconds()) {
    std::stable_sort(_shots.begin(), _shots.end(),
                     [](auto& a, auto& b) { return a.first < b.first; });
  }

  bool Step() {
    double frameStart = _platform.NowSeconds();
    _events.Clear();
    _platform.PollEvents(_events);
    if (_events.quit) {
      _log.Info("APP: window closed");
      _exitCode = 0;
      return false;
    }
    switch (_picture.Before(_platform, _events, _input, _log)) {
      case PictureWatch::Frame::Step:
        break;
      case PictureWatch::Frame::Skip:
        _first = true;  // the time away is not played
        return true;
      case PictureWatch::Frame::Stop:
        _exitCode = 1;
        return false;
    }
    _input.Feed(_events.pointer);
    _appInput.Feed(_events.app);

    const float dt = FrameTime(frameStart);
    RequestDueScreenshots(_app.FrameCount() + 1);
    _app.Step(dt);
    if (_app.FrameCount() == 1)
      _log.Info(fmt::format("APP: first frame after {} ms",
                            std::lround(MillisecondsSinceProcessStart())));

    if (_app.QuitRequested()) {
      _exitCode = _app.ExitCode();
      return false;
    }
    return !(_frames > 0 && _app.FrameCount() >= _frames);
  }

  int Finish() {
    // A screenshot asked for and not written fails the run: one its frame never came to (said
    // here), or one that could not be written (the device logged why).
    bool missed = _nextShot < _shots.size();
    for (; _nextShot < _shots.size(); ++_nextShot)
      _log.Error("APP: no screenshot " + _shots[_nextShot].second + ": the run stopped at frame " +
                 std::to_string(_app.FrameCount()));
    if (_exitCode == 0 && (missed || _render.FailedScreenshots() > 0)) _exitCode = 1;
    if (_intervals > 0)
      _log.Info(fmt::format(
          "APP: frame pacing after the first second: {} frames, mean {:.2f} ms, longest {:.2f} "
          "ms, {} over 20 ms",
          _intervals, 1000.0 * _intervalSum / static_cast<double>(_intervals),
          1000.0 * _intervalMax, _slowIntervals));
    return _exitCode;
  }

  bool Headless() const { return _headless; }

 private:
  // The frame's time step: fixed headless and on the first frame, else the time since the last
  // frame started (at most 0.1 s). A window's intervals past the first second are counted for
  // the pacing line.
  float FrameTime(double frameStart) {
    const int fps = std::max(1, _app.TargetFrameRate());
    float dt;
    if (_headless || _first) {
      dt = _headless ? 1.0f / 60.0f : 1.0f / static_cast<float>(fps);
    } else {
      double interval = frameStart - _lastStart;
      dt = static_cast<float>(std::clamp(interval, 0.0, 0.1));
      if (_app.FrameCount() >= fps) {
        ++_intervals;
        _intervalSum += interval;
        _intervalMax = std::max(_intervalMax, interval);
        if (interval > 0.020) ++_slowIntervals;
      }
    }
    _first = false;
    _lastStart = frameStart;
    return dt;
  }

  void RequestDueScreenshots(int64_t frame) {
    while (_nextShot < _shots.size() && _shots[_nextShot].first <= frame) {
      if (_shots[_nextShot].first == frame) _render.RequestScreenshot(_shots[_nextShot].second);
      ++_nextShot;
    }
  }

  App& _app;
  Platform& _platform;
  PointerInput& _input;
  AppInput& _appInput;
  RenderSystem& _render;
  Log& _log;
  const bool _headless;
  const int64_t _frames;
  std::vector<std::pair<int64_t, std::string>> _shots;
  size_t _nextShot = 0;
  PlatformEvents _events;
  double _lastStart = 0.0;
  bool _first = true;
  int _exitCode = 0;
  PictureWatch _picture;
  // Frame pacing in a window, past the first second: intervals between frame starts.
  int64_t _intervals = 0, _slowIntervals = 0;
  double _intervalSum = 0.0, _intervalMax = 0.0;
};

}  // namespace

int RunApp(App& app, const RunOptions& options, const std::function<bool(App&)>& setup) {
  ConfigureAllocator();  // before the platform: the GL driver's buffers are large blocks too
  Log& log = app.GetLog();
  const std::string contentDir = ChooseContentDir(options, log);
  if (contentDir.empty()) return 2;
  log.Info("APP: content from " + contentDir);
  std::string error;
  const std::optional<EngineSystems> systems = AddEngineSystems(app, options, contentDir, error);
  if (!systems) {
    log.Error(error);
    return 2;
  }
  systems->render.SetDefaultFont(ChooseFont(options, systems->resources, log));
  if (!LoadInputScript(options, systems->input, log)) return 2;

  if (!setup(app) || app.Failed()) {
    if (!app.Failed()) log.Error("APP: setup failed");
    return 1;
  }

  auto loop = std::make_shared<FrameLoop>(app, *systems, options);
#ifdef __EMSCRIPTEN__
  // The page drives the frames: this returns at once and the loop runs after main has returned
  // (the App and everything it was given must outlive main; see src/app/main.cpp).
  RunBrowserLoop(
      loop->Headless(), [loop] { return loop->Step(); }, [loop] { return loop->Finish(); });
  return 0;
#else
  // In a window frames start on a grid of absolute deadlines (runner/FrameDeadlines.h).
  Platform& platform = systems->platform;
  FrameDeadlines pace(platform.NowSeconds());
  for (;;) {
    if (!loop->Step()) break;
    if (!loop->Headless()) {
      const double period = 1.0 / std::max(1, app.TargetFrameRate());
      const double sleep = pace.SleepAfterFrame(platform.NowSeconds(), period);
      if (sleep > 0) platform.SleepSeconds(sleep);
    }
  }
  return loop->Finish();
#endif
}

}  // namespace eng
