#ifdef __EMSCRIPTEN__

#include "engine/platform/web/BrowserLoop.h"

#include <emscripten.h>

#include <utility>

namespace eng {

namespace {

struct BrowserLoop {
  bool fast = false;
  std::function<bool()> step;
  std::function<int()> finish;
};

void OnAnimationFrame(void* arg) {
  auto* loop = static_cast<BrowserLoop*>(arg);
  const double start = emscripten_get_now();
  bool running = true;
  // The clock is read after a step, so at least one runs and a slow one can pass 12 ms.
  do {
    running = loop->step();
  } while (running && loop->fast && emscripten_get_now() - start < 12.0);
  if (running) return;
  emscripten_cancel_main_loop();
  const int code = loop->finish();
  delete loop;
  // clang-format off
  EM_ASM({ if (Module.onGameExit) Module.onGameExit($0); }, code);
  // clang-format on
}

}  // namespace

void RunBrowserLoop(bool fast, std::function<bool()> step, std::function<int()> finish) {
  auto* loop = new BrowserLoop{fast, std::move(step), std::move(finish)};
  emscripten_set_main_loop_arg(&OnAnimationFrame, loop, 0, 0);
  // The page learns that the frames run: a main that returns without this ended before playing
  // (a bad option, say), and the page says so instead of showing a still canvas.
  // clang-format off
  EM_ASM({ if (Module.onGameStart) Module.onGameStart(); });
  // clang-format on
}

void ReportPictureGone(const std::string& why) {
  // clang-format off
  EM_ASM({ if (Module.onPictureGone) Module.onPictureGone(UTF8ToString($0)); }, why.c_str());
  // clang-format on
}

}  // namespace eng

#endif
