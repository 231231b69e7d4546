#pragma once
// The platform the game runs on: window (or a hidden headless surface), render device, events,
// pacing clock, screenshots and links; the audio output and the haptic device are made here too.
// Two backends: sdl/ (a real window) and headless/ (SDL's offscreen GL driver by default, or its
// software renderer; no visible window).
//
// Only the runner reads the clock and sleeps; the game takes its time from eng::Time.

#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"

namespace eng {

class AudioBackend;
class HapticDevice;
class Jobs;
class Log;

struct PlatformOptions {
  bool headless = false;
  // Software renderer. Headless: SDL's dummy video driver. Window: SDL's software renderer.
  bool software = false;
  // Window size in real pixels; 0 × 0 = fit 9:16 into 90% of the display's usable area
  // (headless: 1080 × 1920).
  int windowWidth = 0;
  int windowHeight = 0;
  int windowX = 0;
  int windowY = 0;
  std::string title = "Brushline";
  // The reference screen, in logical pixels. The logical screen always contains it: on windows of
  // its shape or taller the logical screen is this wide (its height follows the window's aspect),
  // on wider windows it is this tall (its width follows the aspect). So a logical pixel covers the
  // same part of the play field on every shape.
  int logicalWidth = 1080;
  int logicalHeight = 1920;
};

enum class PointerAction { Down, Move, Up };

// Pointer position in logical screen pixels (y down).
struct PointerEvent {
  PointerAction action = PointerAction::Move;
  Vector2 position;
};

// The keys the game answers: Back is Escape on a keyboard and the back key of an Android phone;
// Fullscreen is F11 or Alt+Enter (the window goes fullscreen or back).
enum class Key { Back, Fullscreen };

// What happens to the app besides the pointer: a key pressed (not its auto-repeat), the window
// losing or regaining the input focus (on a phone: going to the background and coming back).
enum class AppEventKind { KeyDown, FocusLost, FocusGained };
struct AppEvent {
  AppEventKind kind = AppEventKind::KeyDown;
  Key key = Key::Back;
};

struct PlatformEvents {
  bool quit = false;
  bool resized = false;
  bool enteredBackground = false;
  bool enteredForeground = false;
  std::vector<PointerEvent> pointer;  // mouse and the first touch, in order
  std::vector<AppEvent> app;          // keys and focus, in order
  void Clear() {
    quit = resized = enteredBackground = enteredForeground = false;
    pointer.clear();
    app.clear();
  }
};

class Platform {
 public:
  virtual ~Platform() = default;

  virtual bool IsHeadless() const = 0;
  virtual RenderDevice& Device() = 0;

  // Appends what happened since the last call (does not clear `out`; the runner does).
  virtual void PollEvents(PlatformEvents& out) = 0;

  // Logical screen size (the render device's screen) and the window's real size.
  int ScreenWidth() { return Device().ScreenWidth(); }
  int ScreenHeight() { return Device().ScreenHeight(); }
  virtual int WindowWidth() const = 0;
  virtual int WindowHeight() const = 0;

  // Monotonic seconds and sleeping, for frame pacing by the runner only.
  virtual double NowSeconds() = 0;
  virtual void SleepSeconds(double seconds) = 0;

  // The window fills its display (at the display's own resolution), or goes back to the size it
  // had. False, changing nothing, where there is no window to do it with (headless) or the system
  // refuses (logged once per refusal).
  virtual bool SetFullscreen(bool on) {
    (void)on;
    return false;
  }
  virtual bool Fullscreen() const { return false; }

  // The current frame (call before presenting) to a PNG file.
  bool SaveScreenshot(const std::string& path) { return Device().SaveScreenshot(path); }
  // Opens an http/https link in the browser (headless: logs it instead). Anything else is refused
  // with a log line. Returns whether it was opened.
  virtual bool OpenUrl(std::string_view url) = 0;
};

// True for http:// and https:// links with something after the scheme.
bool IsOpenableUrl(std::string_view url);

// Before anything else of a run, while no other thread runs: works out the size a window (or a
// headless surface) asked for without one gets, into the options, and sizes a CPU rasteriser's
// drawing threads for it through the environment the GL driver reads as it loads. RunApp calls it
// first; CreatePlatform then opens the window at that size.
void PreparePlatform(PlatformOptions& options);

// Creates the backend the options ask for. nullptr and a one-line reason in `error` on failure.
// The platform and its render device log to `log` (the App's), which must outlive them.
std::unique_ptr<Platform> CreatePlatform(const PlatformOptions& options, Log& log,
                                         std::string& error);

// The audio output: SDL_mixer decoding, output to SDL's audio device. `pacedByGame` (headless)
// feeds the device with game time. When no device opens, the reason is logged once to `log` and
// the backend still decodes (on SDL's dummy driver) but nothing is heard.
std::unique_ptr<AudioBackend> CreateAudioBackend(bool pacedByGame, Log& log);
// The sample rate both open at, always (the device's own rate is converted to it).
constexpr int kAudioOutputRate = 48000;
// The same as a job of the App (`jobs`), so the caller can open the window meanwhile
// (CreatePlatform is safe to call while it runs); get() the future before the first use of the
// audio, or hand it to an ArrivingAudioBackend. In the browser (one thread) it opens within get().
std::future<std::unique_ptr<AudioBackend>> CreateAudioBackendInBackground(Jobs& jobs,
                                                                          bool pacedByGame,
                                                                          Log& log);

// Rumble on the first haptic device or game controller (looked for on first use); headless: none.
std::unique_ptr<HapticDevice> CreateHapticDevice(bool headless);

// The per-user folder for save files (created if missing), "" when the system has none.
std::string PlatformPrefPath(const std::string& organisation, const std::string& application);

// The folder the running program's file is in (ending in '/'), "" when the system can't say.
std::string PlatformProgramDir();

}  // namespace eng
