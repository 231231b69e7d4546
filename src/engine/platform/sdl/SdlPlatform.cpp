#include "engine/platform/sdl/SdlPlatform.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <SDL_opengl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlPartialRedraw.h"
#include "engine/platform/sdl/SdlRenderDevice.h"
#include "engine/platform/sdl/SdlShared.h"

namespace eng {

namespace {

constexpr SDL_FingerID kNoFinger = -1;

int g_rasteriserThreadsSet = 0;  // what SizeCpuRasteriser chose, 0 if nothing

bool HasEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// The environment names a display to open windows on (X or Wayland).
bool DisplayNamed() {
  return HasEnv("DISPLAY") || HasEnv("WAYLAND_DISPLAY");
}

// The cores this process may run on: the affinity mask (taskset, a container's cpuset) where the
// system gives one, else the cores online.
int OnlineCores() {
#ifdef __linux__
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int usable = CPU_COUNT(&allowed);
    if (usable > 0) return std::min(usable, 1024);
  }
#endif
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  return cores > 0 ? static_cast<int>(std::min(cores, 1024L)) : 1;
}

// SDL video is one per process, and the platforms share it. The first platform starts it, each one
// holds a reference while it lives, and one more reference held here keeps it up between platforms
// (restarting reloads the GL driver: slow in test programs that build many worlds). When a platform
// needs a driver the running one can't give (a window after headless runs) and no other platform
// lives, video is restarted on the right driver.
struct SharedVideo {
  int platforms = 0;    // live platforms, each holding one reference
  bool keptUp = false;  // the extra reference
  bool glKept = false;  // the GL library is held loaded (see Init)
};
SharedVideo& Video() {
  static SharedVideo video;
  return video;
}

std::string_view RunningDriver() {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

bool IsHeadlessDriver(std::string_view driver) {
  return driver == "offscreen" || driver == "dummy";
}

void StopSharedVideo() {
  if (Video().glKept) SDL_GL_UnloadLibrary();
  Video().glKept = false;
  if (Video().keptUp) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  Video().keptUp = false;
}

#ifndef __EMSCRIPTEN__
// The window's size when none is asked for: 1080 × 1920 headless; else the largest 9:16 window
// that fits 90 % of the first display's usable area (video must be running). In the browser the
// canvas's size on the page is the window's.
void DefaultWindowSize(bool headless, int& w, int& h) {
  if (headless) {
    w = 1080;
    h = 1920;
    return;
  }
  SDL_Rect usable{0, 0, 1080, 1920};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  double maxW = usable.w * 0.9, maxH = usable.h * 0.9;
  double fh = maxH, fw = fh * 9.0 / 16.0;
  if (fw > maxW) {
    fw = maxW;
    fh = fw * 16.0 / 9.0;
  }
  w = std::max(90, static_cast<int>(fw));
  h = std::max(160, static_cast<int>(fh));
}
#endif

// The GL driver's name for itself ("llvmpipe (LLVM ...)" for Mesa's CPU rasteriser), or "" when
// the renderer is not GL. The renderer's context is the current one right after it is made.
std::string GlRendererName() {
  using GetStringFn = const GLubyte*(APIENTRY*)(GLenum);
  if (!SDL_GL_GetCurrentContext()) return "";
  auto getString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

std::string NoDisplay(const std::string& why) {
  return "PLATFORM: no display to open a window on (" + why +
         "); run headless with --headless, or under Xvfb: Xvfb :99 -screen 0 1080x1920x24 & "
         "DISPLAY=:99 brushline";
}

class SdlPlatform final : public Platform {
 public:
  SdlPlatform(bool headless, Log& log) : _headless(headless), _log(log) {}
  ~SdlPlatform() override {
    _partial.reset();
    _device.reset();
    if (_window) SDL_DestroyWindow(_window);
    if (_videoJoined) {
      --Video().platforms;
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);  // the shared reference keeps it up
    }
  }

  bool Init(const PlatformOptions& o, std::string& error) {
    {
      // The audio output may be opening on a worker meanwhile (SdlShared.h).
      std::lock_guard lock(SdlStateLock());
      SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
      // The Android back key reaches the game (it opens pause or closes a popup) instead of
      // closing the app.
      SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
      if (!JoinVideo(o, error)) return false;
    }

    int w = o.windowWidth, h = o.windowHeight;
#ifdef __EMSCRIPTEN__
    if (w <= 0 || h <= 0) {
      // The canvas's size on the page, in device pixels; the page keeps it portrait.
      double cssW = 0, cssH = 0;
      emscripten_get_element_css_size("#canvas", &cssW, &cssH);
      const double ratio = emscripten_get_device_pixel_ratio();
      w = cssW > 0 ? static_cast<int>(cssW * ratio) : 1080;
      h = cssH > 0 ? static_cast<int>(cssH * ratio) : 1920;
    }
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
#else
    // Worked out by PreparePlatform already, unless the rasteriser's threads were chosen by hand.
    if (w <= 0 || h <= 0) DefaultWindowSize(_headless, w, h);
    Uint32 flags = _headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
#endif
    _window = SDL_CreateWindow(o.title.c_str(), o.windowX, o.windowY, w, h, flags);
    if (!_window) {
      error = _headless
                  ? std::string("PLATFORM: can't create the headless surface: ") + SDL_GetError()
                  : NoDisplay(SDL_GetError());
      return false;
    }

    SDL_Renderer* r = nullptr;
    if (!o.software) {
      r = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
      // Keep the GL library loaded while video runs: SDL unloads it with the last GL window
      // otherwise, and a test program that builds many worlds would reload the driver each time.
      if (r && !Video().glKept && SDL_GL_LoadLibrary(nullptr) == 0) Video().glKept = true;
      if (!r)
        _log.ErrorF(
            "RENDER: no GPU renderer on the '{}' video driver ({}); using the software renderer",
            SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?", SDL_GetError());
    }
#ifdef __EMSCRIPTEN__
    if (!r) {
      // Without WebGL the software renderer presents through the canvas's 2D context, and a
      // high-DPI window would put its picture in the canvas's top-left corner (a third of it at 3
      // device pixels a point) while touches cover the whole canvas. A window without it is the
      // canvas's own size in device pixels, so picture and touches agree.
      SDL_DestroyWindow(_window);
      _window = SDL_CreateWindow(o.title.c_str(), o.windowX, o.windowY, w, h,
                                 flags & ~static_cast<Uint32>(SDL_WINDOW_ALLOW_HIGHDPI));
      if (!_window) {
        error = std::string("PLATFORM: can't create the canvas's window: ") + SDL_GetError();
        return false;
      }
    }
#endif
    if (!r) {
      // The software renderer presents through the window's framebuffer; keep SDL from emulating
      // that framebuffer with a GPU texture (slow, and it stalls behind other GL work).
      std::lock_guard lock(SdlStateLock());
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      r = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!r) {
      error = std::string("RENDER: can't create a renderer: ") + SDL_GetError();
      return false;
    }
    // Render targets and screenshots are as large as the window: refuse a window the renderer
    // can't make a texture of, rather than failing later.
    SDL_RendererInfo info{};
    int outW = 0, outH = 0;
    if (SDL_GetRendererInfo(r, &info) == 0 && SDL_GetRendererOutputSize(r, &outW, &outH) == 0 &&
        info.max_texture_width > 0 && info.max_texture_height > 0 &&
        (outW > info.max_texture_width || outH > info.max_texture_height)) {
      error = "RENDER: a " + std::to_string(outW) + "x" + std::to_string(outH) +
              " window is larger than the " + info.name + " renderer can draw (at most " +
              std::to_string(info.max_texture_width) + "x" +
              std::to_string(info.max_texture_height) + ")";
      SDL_DestroyRenderer(r);
      return false;
    }
    // A window's frames wait for the display's refresh where the driver offers that (the runner
    // still sleeps to its own deadlines, which then fall due as the present returns).
    if (!_headless && !o.software && SDL_RenderSetVSync(r, 1) == 0)
      _log.Info("RENDER: presents wait for the display's refresh where the driver can");
    if (g_rasteriserThreadsSet > 0 && GlRendererName().starts_with("llvmpipe"))
      _log.InfoF("RENDER: the CPU rasteriser draws on {} {} of the {} cores",
                 g_rasteriserThreadsSet, g_rasteriserThreadsSet == 1 ? "thread" : "threads",
                 OnlineCores());
    _device = std::make_unique<SdlRenderDevice>(_window, r, o.logicalWidth, o.logicalHeight, _log);
    _partial = SdlPartialRedraw::Create(*_device, _log);
    _log.InfoF("RENDER: {} renderer on the '{}' video driver, window {}x{}, screen {}x{}",
               _device->Name(), SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?", w,
               h, _device->ScreenWidth(), _device->ScreenHeight());
    return true;
  }

  bool IsHeadless() const override {
    return _headless;
  }
  RenderDevice& Device() override {
    if (_partial) return *_partial;
    return *_device;
  }

  int WindowWidth() const override {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return w;
  }
  int WindowHeight() const override {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return h;
  }

  void PollEvents(PlatformEvents& out) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          out.quit = true;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
              e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
            // On a display of another pixel scale the window keeps its size in points but not in
            // pixels.
            _device->UpdateLogicalSize();
            out.resized = true;
          } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
            EndHeldPointer(out);
            out.enteredBackground = true;
          } else if (e.window.event == SDL_WINDOWEVENT_HIDDEN) {
            EndHeldPointer(out);
          } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                     e.window.event == SDL_WINDOWEVENT_SHOWN) {
            _device->ScreenExposed();
            NotePressMissed();
          } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
            _device->ScreenExposed();
            NotePressMissed();
            out.enteredForeground = true;
          } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            EndHeldPointer(out);
            out.app.push_back({AppEventKind::FocusLost});
          } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            NotePressMissed();
            out.app.push_back({AppEventKind::FocusGained});
          } else if (e.window.event == SDL_WINDOWEVENT_ENTER) {
            NotePressMissed();
          }
          break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
          out.enteredBackground = true;
          out.app.push_back({AppEventKind::FocusLost});
          break;
        case SDL_APP_DIDENTERFOREGROUND:
          out.enteredForeground = true;
          out.app.push_back({AppEventKind::FocusGained});
          break;
        case SDL_KEYDOWN: {
          // Held keys repeat, ignored. Escape on a keyboard, the back key on an Android phone;
          // F11 or Alt+Enter for fullscreen.
          if (e.key.repeat != 0) break;
          const SDL_Scancode key = e.key.keysym.scancode;
          const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
          if (key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_AC_BACK)
            out.app.push_back({AppEventKind::KeyDown, Key::Back});
          else if (key == SDL_SCANCODE_F11 ||
                   (alt && (key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER)))
            out.app.push_back({AppEventKind::KeyDown, Key::Fullscreen});
          break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
          _mouseAt = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
          const bool down = e.type == SDL_MOUSEBUTTONDOWN;
          if (!down && !_mouseHeld && _pressMissed) {
            // The press of this click came while SDL still counted the button held from before
            // the window went away, and SDL dropped it: the release stands for the whole click.
            out.pointer.push_back({PointerAction::Down, _mouseAt});
          }
          _mouseHeld = down;
          _endedByUs = _pressMissed = false;
          out.pointer.push_back({down ? PointerAction::Down : PointerAction::Up, _mouseAt});
          break;
        }
        case SDL_MOUSEMOTION:
          if (e.motion.which == SDL_TOUCH_MOUSEID) break;
          _mouseAt = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
          out.pointer.push_back({PointerAction::Move, _mouseAt});
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
          HandleFinger(e.tfinger, out);
          break;
        default:
          break;
      }
    }
  }

  double NowSeconds() override {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
  }
  void SleepSeconds(double seconds) override {
    // To the microsecond, not in whole milliseconds.
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }

  bool OpenUrl(std::string_view url) override {
    if (!IsOpenableUrl(url)) {
      _log.ErrorF("PLATFORM: refused to open '{}': only http and https links open", url);
      return false;
    }
    if (_headless) {
      _log.InfoF("PLATFORM: open {} (headless: not opened)", url);
      return true;
    }
    std::string u(url);
    if (SDL_OpenURL(u.c_str()) != 0) {
      _log.ErrorF("PLATFORM: can't open {}: {}", u, SDL_GetError());
      return false;
    }
    _log.InfoF("PLATFORM: opened {}", u);
    return true;
  }

  bool SetFullscreen(bool on) override {
    if (_headless) {
      _log.Info("PLATFORM: headless: there is no window to make fullscreen");
      return false;
    }
    if (on == _fullscreen) return true;
    if (RunningDriver() == "x11") {
      // On X the window itself covers its display, without a border: with no window manager
      // nobody would act on a request for the fullscreen state, and with one this is the same.
      if (on) {
        SDL_GetWindowPosition(_window, &_windowed.x, &_windowed.y);
        SDL_GetWindowSize(_window, &_windowed.w, &_windowed.h);
        SDL_Rect bounds{};
        const int display = std::max(0, SDL_GetWindowDisplayIndex(_window));
        if (SDL_GetDisplayBounds(display, &bounds) != 0) {
          _log.ErrorF("PLATFORM: can't go fullscreen: {}", SDL_GetError());
          return false;
        }
        SDL_SetWindowBordered(_window, SDL_FALSE);
        SDL_SetWindowPosition(_window, bounds.x, bounds.y);
        SDL_SetWindowSize(_window, bounds.w, bounds.h);
        SDL_RaiseWindow(_window);
      } else {
        SDL_SetWindowBordered(_window, SDL_TRUE);
        SDL_SetWindowSize(_window, _windowed.w, _windowed.h);
        SDL_SetWindowPosition(_window, _windowed.x, _windowed.y);
      }
    } else if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      _log.ErrorF("PLATFORM: can't {} fullscreen: {}", on ? "go" : "leave", SDL_GetError());
      return false;
    }
    // The size the window takes comes as a resize event; the back buffer follows then.
    _fullscreen = on;
    _log.Info(on ? "PLATFORM: fullscreen" : "PLATFORM: back in a window");
    return true;
  }
  bool Fullscreen() const override {
    return _fullscreen;
  }

  // Starts SDL video or joins it where it runs. A driver named in the environment always wins.
  // Otherwise headless runs use the offscreen driver, which gives both the GL and the software
  // renderer, so every headless platform of a process can share it; a window needs a display
  // driver (x11 or wayland). In the browser the page's canvas is the only video there is, with or
  // without --headless: no driver is chosen and there is no display to check.
  bool JoinVideo(const PlatformOptions& o, std::string& error) {
#ifdef __EMSCRIPTEN__
    const bool driverGiven = true;
#else
    const bool driverGiven = HasEnv("SDL_VIDEODRIVER");
#endif
    if (!_headless && !driverGiven && !DisplayNamed()) {
      // Without this check SDL would go on to try the console drivers.
      error = NoDisplay("DISPLAY is not set");
      return false;
    }
    if (!driverGiven && SDL_WasInit(SDL_INIT_VIDEO) != 0) {
      std::string_view current = RunningDriver();
      bool serves = _headless ? (current != "dummy" || o.software) : !IsHeadlessDriver(current);
      if (!serves) {
        if (Video().platforms == 0) {
          StopSharedVideo();
        } else if (!_headless) {
          error = NoDisplay("SDL video runs headless for another platform in this process");
          return false;
        }
      }
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && !driverGiven) {
      if (_headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
      } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
      }
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = _headless ? std::string("PLATFORM: can't start SDL video: ") + SDL_GetError()
                        : NoDisplay(SDL_GetError());
      return false;
    }
    _videoJoined = true;
    ++Video().platforms;
    if (!Video().keptUp && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0)
      Video().keptUp = true;
    return true;
  }

  // The window went away (hidden, minimised) or lost the focus while the mouse button or a finger
  // was down: its release will never come to us, so the press ends here, where it last was.
  void EndHeldPointer(PlatformEvents& out) {
    if (_mouseHeld) {
      out.pointer.push_back({PointerAction::Up, _mouseAt});
      _mouseHeld = false;
      _endedByUs = true;
    }
    if (_finger != kNoFinger) {
      out.pointer.push_back({PointerAction::Up, _fingerAt});
      _finger = kNoFinger;
    }
  }
  // The window is back after a press was ended for it. SDL never saw that button's release, so it
  // still counts the button held and drops the next press of it; the next release we get is then
  // a whole click. Unless the button really is still held (it goes up later, with no new press).
  void NotePressMissed() {
    if (!_endedByUs) return;
    const bool sdlHeld = (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
    const bool reallyHeld = (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
    _pressMissed = sdlHeld && !reallyHeld;
  }

  void HandleFinger(const SDL_TouchFingerEvent& f, PlatformEvents& out) {
    Vector2 p{f.x * static_cast<float>(_device->ScreenWidth()),
              f.y * static_cast<float>(_device->ScreenHeight())};
    if (f.type == SDL_FINGERDOWN) {
      if (_finger != kNoFinger) return;  // single touch: later fingers are ignored
      _finger = f.fingerId;
      _fingerAt = p;
      out.pointer.push_back({PointerAction::Down, p});
    } else if (f.fingerId == _finger) {
      _fingerAt = p;
      if (f.type == SDL_FINGERUP) {
        _finger = kNoFinger;
        out.pointer.push_back({PointerAction::Up, p});
      } else {
        out.pointer.push_back({PointerAction::Move, p});
      }
    }
  }

  bool _headless;
  Log& _log;
  bool _videoJoined = false;
  SDL_Window* _window = nullptr;
  std::unique_ptr<SdlRenderDevice> _device;
  std::unique_ptr<SdlPartialRedraw> _partial;  // around _device, where it works
  SDL_FingerID _finger = kNoFinger;
  Vector2 _fingerAt{};  // where the finger held last was
  // The left mouse button as the game was told it (held or not), and where the mouse last was.
  bool _mouseHeld = false;
  Vector2 _mouseAt{};
  bool _fullscreen = false;
  SDL_Rect _windowed{};       // the window's place and size before it went fullscreen (on X)
  bool _endedByUs = false;    // the last press was ended by EndHeldPointer
  bool _pressMissed = false;  // SDL will drop the next press (see NotePressMissed)
};

}  // namespace

std::mutex& SdlStateLock() {
  static std::mutex lock;
  return lock;
}

std::unique_ptr<Platform> CreateSdlPlatform(const PlatformOptions& options, Log& log,
                                            std::string& error) {
  auto p = std::make_unique<SdlPlatform>(options.headless, log);
  if (!p->Init(options, error)) return nullptr;
  return p;
}

std::string PlatformPrefPath(const std::string& organisation, const std::string& application) {
#ifdef __EMSCRIPTEN__
  // The page mounts the browser's persistent storage here before the game starts.
  (void)organisation;
  (void)application;
  return "/data/";
#endif
  char* path = SDL_GetPrefPath(organisation.c_str(), application.c_str());
  if (!path) return {};
  std::string s(path);
  SDL_free(path);
  return s;
}

std::string PlatformProgramDir() {
  char* path = SDL_GetBasePath();
  if (!path) return {};
  std::string s(path);
  SDL_free(path);
  return s;
}

std::optional<int> CpuRasteriserThreads(int cores, int64_t windowPixels, bool alreadyChosen) {
  constexpr int64_t kPixelsPerThread = 128 * 1024;
  constexpr int kFewestThreads = 4;
  if (alreadyChosen || cores <= 1) return std::nullopt;
  const int most = cores - 1;
  if (windowPixels <= 0) return most;
  const int64_t wanted = (windowPixels + kPixelsPerThread - 1) / kPixelsPerThread;
  return static_cast<int>(std::clamp<int64_t>(wanted, std::min(kFewestThreads, most), most));
}

void SizeCpuRasteriser(int& windowWidth, int& windowHeight, bool headless) {
#ifndef __EMSCRIPTEN__
  // Mesa's CPU rasteriser reads its thread count from here when its first GL context is made.
  constexpr const char* kRasteriserThreadsVar = "LP_NUM_THREADS";
  const bool chosen = HasEnv(kRasteriserThreadsVar);
  if ((windowWidth <= 0 || windowHeight <= 0) && !chosen) {
    // The size the platform gives the window, worked out here once. A window's comes from the
    // display: video is started for it (nothing else runs yet) and stays up, held by the
    // reference that keeps it between platforms, for the window to open on. Without a display
    // the platform says so later; nothing is tried here.
    if (headless) {
      DefaultWindowSize(true, windowWidth, windowHeight);
    } else if ((HasEnv("SDL_VIDEODRIVER") || DisplayNamed()) && !Video().keptUp &&
               SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
      Video().keptUp = true;
      DefaultWindowSize(false, windowWidth, windowHeight);
    }
  }
  const int64_t pixels =
      windowWidth > 0 && windowHeight > 0 ? static_cast<int64_t>(windowWidth) * windowHeight : 0;
  const std::optional<int> threads = CpuRasteriserThreads(OnlineCores(), pixels, chosen);
  if (threads && setenv(kRasteriserThreadsVar, std::to_string(*threads).c_str(), 1) == 0)
    g_rasteriserThreadsSet = *threads;
#else
  (void)windowWidth;
  (void)windowHeight;
  (void)headless;
#endif
}

}  // namespace eng
