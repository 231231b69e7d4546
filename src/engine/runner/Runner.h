#pragma once
// Runs an App on a platform: window or headless, frame loop, pacing, scripted input, screenshots.
//
//   eng::App app;
//   eng::RunOptions opt;  // filled from the command line
//   return eng::RunApp(app, opt, [](eng::App& a) {
//     RegisterGameScenes(a);
//     return a.Launch("Main");
//   });
//
// RunApp first fixes how the allocator returns large blocks (core/Memory.h), then creates the
// platform and adds these systems to the App, in this order:
//   PlatformSystem, Resources, TextureCache, AudioSystem (Render: mixes the frame's sound),
//   Haptics, PointerInput (BeginFrame), RenderSystem (Render),
//   UISystem (BeginFrame: pointer routing; draws over the world in the RenderSystem's pass).
// Then it calls setup(app) (false: exit 1), and loops: poll events (window closed: exit 0), feed
// the pointer, step the App (1/60 s headless; real time clamped to 0.1 s in a window), pace to
// App::TargetFrameRate in a window, take the screenshots of that frame, stop after `frames`
// frames (exit 0) or when the App quits (its exit code).
// Without options.contentDir the content folder is found as resources/ContentLocation.h says.
// Exit codes: 0 done, 1 setup/app failure or a screenshot that could not be written, 2 platform,
// option or content-folder failure (one log line says why).

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/App.h"

namespace eng {

struct RunOptions {
  bool headless = false;
  bool software = false;
  int64_t frames = 0;  // 0 = until quit
  std::string inputScript;
  std::vector<std::pair<int64_t, std::string>> screenshots;  // frame (from 1), PNG path
  int windowWidth = 0;  // 0 = fit the display (headless: 1080 × 1920)
  int windowHeight = 0;
  std::string contentDir;  // "" = found as resources/ContentLocation.h says
  std::string fontPath;    // "" = content/fonts/Comfortaa-Bold.ttf, else a system fallback
};

// Option values are decimal: "010" is ten, never octal; no sign, spaces or suffixes. A value out
// of range is an error, never clamped. The messages are meant to follow "--option: ".

// A whole number from `min` to `max`. False with a message on a malformed or out-of-range value.
bool ParseDecimal(std::string_view text, int64_t min, int64_t max, int64_t& out,
                  std::string& error);
// The same for the full unsigned 64-bit range (seeds).
bool ParseDecimal(std::string_view text, uint64_t& out, std::string& error);

// Window sides the renderer can make on every machine we run on.
// The text's font in the content folder, and the system's font used where it can't be.
inline constexpr const char* kBundledFont = "fonts/Comfortaa-Bold.ttf";
inline constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

inline constexpr int kMinWindowSide = 64;
inline constexpr int kMaxWindowSide = 8192;

// "FRAME:PATH" → pair. False with a message on a malformed value.
bool ParseScreenshotOption(std::string_view text, std::pair<int64_t, std::string>& out,
                           std::string& error);
// "WxH" → width, height, each kMinWindowSide to kMaxWindowSide. False with a message on a
// malformed or out-of-range value. The platform checks again against what its renderer reports.
bool ParseWindowSize(std::string_view text, int& width, int& height, std::string& error);

int RunApp(App& app, const RunOptions& options, const std::function<bool(App&)>& setup);

}  // namespace eng
