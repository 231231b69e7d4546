/*
 * Parses option values and carries an App from platform creation to its exit code. RunApp creates
 * the platform, adds the systems in dependency order, loads any input script and calls setup. Then
 * step runs one frame per call until it returns false, and finish settles the exit code. The two
 * share a LoopState on the heap, because in a browser they run after RunApp has returned. The
 * parsers write their results on success alone, so a failed parse leaves the caller's values as
 * they were.
 */
#include "engine/runner/Runner.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <memory>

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
#include "engine/ui/UISystem.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/BrowserLoop.h"
#endif

namespace eng {

namespace {

// An empty string is not a number here, which also rejects a lone "-" once its sign is stripped.
bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Drops ParseDecimal's message, as the callers word their own around the whole option.
bool ParseInt(std::string_view s, int64_t& out) {
  std::string error;
  return ParseDecimal(s, INT64_MIN, INT64_MAX, out, error);
}
}  // namespace

bool ParseDecimal(std::string_view text, int64_t min, int64_t max, int64_t& out,
                  std::string& error) {
  // One leading minus is set aside for the digit check, while from_chars reads the full text. "-5"
  // passes as -5; "--5" leaves "-5" and is malformed.
  std::string_view digits = text.substr(!text.empty() && text.front() == '-' ? 1 : 0);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  // An overflowing number still counts as well formed: from_chars reports result_out_of_range with
  // its end past the last digit. So a 20-digit value gets the range message below, while "12a"
  // stops at the "a" and gets this one.
  if (!AllDigits(digits) || (ec != std::errc() && ec != std::errc::result_out_of_range) ||
      end != text.data() + text.size()) {
    error = fmt::format("expected a whole number from {} to {}, got '{}'", min, max, text);
    return false;
  }
  // The error code is tested beside the bounds because from_chars leaves value at 0 on overflow,
  // and 0 may lie between min and max.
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
  // Past the format check overflow is the one error left: 18446744073709551616, one above the
  // maximum, ends here.
  if (ec != std::errc()) {
    error = fmt::format("{} is out of range (from 0 to {})", text, UINT64_MAX);
    return false;
  }
  out = value;
  return true;
}

bool ParseScreenshotOption(std::string_view text, std::pair<int64_t, std::string>& out,
                           std::string& error) {
  // The first colon splits the text, so the path may hold more of them: "12:a:b.png" is frame 12
  // and path "a:b.png". "12:" has no path and is refused.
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
  // The digit checks come first because ParseInt would accept a minus sign. A second "x" fails
  // them too: "1x2x3" leaves "2x3" for the height.
  if (x == std::string_view::npos || !AllDigits(text.substr(0, x)) ||
      !AllDigits(text.substr(x + 1)) || !ParseInt(text.substr(0, x), w) ||
      !ParseInt(text.substr(x + 1), h)) {
    error = "expected WIDTHxHEIGHT (e.g. 540x960), got '" + std::string(text) + "'";
    return false;
  }
  // The bounds are checked in 64 bits, before the casts to int, so a side such as 4294967396 is
  // refused instead of wrapping to 100.
  if (w < kMinWindowSide || h < kMinWindowSide || w > kMaxWindowSide || h > kMaxWindowSide) {
    error = fmt::format("{} is out of range: each side from {} to {} pixels", text, kMinWindowSide,
                        kMaxWindowSide);
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// Failures before the loop return at once: 2 for the content folder, the platform or the input
// script, 1 for setup.
int RunApp(App& app, const RunOptions& options, const std::function<bool(App&)>& setup) {
  ConfigureAllocator();  // before the platform: the GL driver's buffers are large blocks too
  Log& log = app.GetLog();
  std::string contentDir = options.contentDir;
  if (contentDir.empty()) {
    std::vector<std::string> tried;
    // The search runs just when no folder was named; tried collects the places looked in for the
    // error line.
    contentDir = FindContentDir(PlatformProgramDir(), &tried);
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
  // Before the audio output's worker starts: this may set the environment the GL driver reads.
  PreparePlatform(po);
  std::string error;
  // The audio output opens while the window and its renderer do (each takes tens of ms).
  auto audioOpening = CreateAudioBackendInBackground(app.GetJobs(), options.headless, log);
  std::unique_ptr<Platform> created = CreatePlatform(po, app.GetLog(), error);
  if (!created) {
    log.Error(error);
    return 2;
  }
  // Taken before the pointer moves into the App, since created is null afterwards; the device and
  // the frame loop go on using this reference.
  Platform& platform = *created;
  app.AddSystem<PlatformSystem>(std::move(created));
  Resources& resources = app.AddSystem<Resources>(app.GetLog(), contentDir);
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

  // The text's font: the one asked for, else the bundled one; one that is missing, does not
  // open or lacks a glyph of the game's text is named once, and the text uses the fallback.
  std::string font = options.fontPath;
  if (font.empty() && resources.Exists(kBundledFont)) font = *resources.Resolve(kBundledFont);
  std::string fontProblem;
  // Font trouble does not stop the run. A requested font that fails the check gives way to the
  // fallback, not to the bundled one.
  if (font.empty()) {
    log.Info(std::string("RENDER: no ") + kBundledFont + " in " + resources.Root() +
             "; text uses " + kFallbackFont);
    font = kFallbackFont;
  } else if (!CheckFont(font, kTextGlyphs, fontProblem)) {
    log.Error("RENDER: the font " + font + " " + fontProblem + "; text uses " + kFallbackFont);
    font = kFallbackFont;
  }
  render.SetDefaultFont(font);

  if (!options.inputScript.empty()) {
    if (!input.Script().LoadFile(options.inputScript, error)) {
      log.Error(error);
      return 2;
    }
    const ScriptedPointer& script = input.Script();
    log.Info(fmt::format("INPUT: {} scripted events ({} pointer, {} key and focus) from {}",
                         script.Size() + script.AppEventCount(), script.Size(),
                         script.AppEventCount(), options.inputScript));
  }

  // Setup can return true and the App still have failed, so both are tested; the general line is
  // left out when the App is marked as failed.
  if (!setup(app) || app.Failed()) {
    if (!app.Failed()) log.Error("APP: setup failed");
    return 1;
  }

  // The frame loop. Each call of step() runs one frame; false once the run is over.
  struct LoopState {
    std::vector<std::pair<int64_t, std::string>> shots;
    size_t nextShot = 0;
    PlatformEvents events;
    double lastStart = 0.0;
    bool first = true;
    int exitCode = 0;
    // Frame pacing in a window, past the first second: intervals between frame starts.
    int64_t intervals = 0, slowIntervals = 0;
    double intervalSum = 0.0, intervalMax = 0.0;
  };
  // Both lambdas copy this pointer, which keeps the state alive for as long as either exists.
  auto state = std::make_shared<LoopState>();
  state->shots = options.screenshots;
  // Sorted by frame so that nextShot can walk the list once; the stable sort keeps shots of the
  // same frame in the order given.
  std::stable_sort(state->shots.begin(), state->shots.end(),
                   [](auto& a, auto& b) { return a.first < b.first; });
  state->lastStart = platform.NowSeconds();
  const bool headless = platform.IsHeadless();
  const int64_t frames = options.frames;

  auto step = [&app, &platform, &input, &appInput, &render, &log, state, headless,
               frames]() -> bool {
    LoopState& st = *state;
    double frameStart = platform.NowSeconds();
    st.events.Clear();
    platform.PollEvents(st.events);
    // Closing the window ends the run before this frame is stepped. Finish can still turn the 0
    // into 1 if screenshots are outstanding.
    if (st.events.quit) {
      log.Info("APP: window closed");
      st.exitCode = 0;
      return false;
    }
    input.Feed(st.events.pointer);
    appInput.Feed(st.events.app);

    // A target of 0 or less counts as 1, which keeps the divisions by the rate finite.
    int fps = std::max(1, app.TargetFrameRate());
    float dt;
    // Headless frames get a fixed 1/60 s, so game time does not depend on the machine's speed. The
    // first window frame has no earlier frame to measure from and takes one nominal period.
    if (headless || st.first) {
      dt = headless ? 1.0f / 60.0f : 1.0f / static_cast<float>(fps);
    } else {
      double interval = frameStart - st.lastStart;
      // A 2 s stall advances the game by 0.1 s, while the pacing figures below keep the unclamped
      // interval.
      dt = static_cast<float>(std::clamp(interval, 0.0, 0.1));
      // FrameCount still excludes the frame about to run: at 60 frames a second, measuring starts
      // with the 61st.
      if (app.FrameCount() >= fps) {
        ++st.intervals;
        st.intervalSum += interval;
        st.intervalMax = std::max(st.intervalMax, interval);
        if (interval > 0.020) ++st.slowIntervals;
      }
    }
    st.first = false;
    st.lastStart = frameStart;

    // Screenshots are numbered from 1, so this is the number the coming step will complete. The
    // requests must precede Step, which renders the frame.
    int64_t frame = app.FrameCount() + 1;
    while (st.nextShot < st.shots.size() && st.shots[st.nextShot].first <= frame) {
      if (st.shots[st.nextShot].first == frame)
        render.RequestScreenshot(st.shots[st.nextShot].second);
      ++st.nextShot;
    }

    app.Step(dt);
    if (app.FrameCount() == 1)
      log.Info(fmt::format("APP: first frame after {} ms",
                           std::lround(MillisecondsSinceProcessStart())));

    // Tested before the frame limit, so an App that quits on the last allowed frame still sets the
    // exit code.
    if (app.QuitRequested()) {
      st.exitCode = app.ExitCode();
      return false;
    }
    // A limit of 0 never ends the run; a limit of 3 returns false after the third step.
    return !(frames > 0 && app.FrameCount() >= frames);
  };
  auto finish = [&app, &log, &render, state]() {
    LoopState& st = *state;
    // A screenshot asked for and not written fails the run: one its frame never came to (said
    // here), or one that could not be written (the device logged why).
    bool missed = st.nextShot < st.shots.size();
    // This loop moves nextShot to the end, which is why missed is worked out first.
    for (; st.nextShot < st.shots.size(); ++st.nextShot)
      log.Error("APP: no screenshot " + st.shots[st.nextShot].second +
                ": the run stopped at frame " + std::to_string(app.FrameCount()));
    // A non-zero code from the App is kept; a screenshot failure replaces success alone.
    if (st.exitCode == 0 && (missed || render.FailedScreenshots() > 0)) st.exitCode = 1;
    // Headless runs and short ones record no intervals, and the mean would then divide by zero.
    if (st.intervals > 0)
      log.Info(fmt::format(
          "APP: frame pacing after the first second: {} frames, mean {:.2f} ms, longest {:.2f} "
          "ms, {} over 20 ms",
          st.intervals, 1000.0 * st.intervalSum / static_cast<double>(st.intervals),
          1000.0 * st.intervalMax, st.slowIntervals));
    return st.exitCode;
  };

#ifdef __EMSCRIPTEN__
  // The page drives the frames: this returns at once and the loop runs after main has returned
  // (the App and everything it was given must outlive main; see src/app/main.cpp).
  RunBrowserLoop(headless, std::move(step), std::move(finish));
  // This 0 says that the loop was handed over, not how the run ended; that code comes from finish.
  return 0;
#else
  // In a window frames start on a grid of absolute deadlines (runner/FrameDeadlines.h).
  FrameDeadlines pace(platform.NowSeconds());
  for (;;) {
    if (!step()) break;
    if (!headless) {
      // Read again each frame, so a changed target rate applies from the next deadline.
      const double period = 1.0 / std::max(1, app.TargetFrameRate());
      const double sleep = pace.SleepAfterFrame(platform.NowSeconds(), period);
      if (sleep > 0) platform.SleepSeconds(sleep);
    }
  }
  return finish();
#endif
}

}  // namespace eng
