/*
 * Keeps the window's fullscreen state and the saved preference in step. The constructor applies
 * the stored choice, and OnPhase switches on the key, storing the new choice once the platform has
 * accepted it.
 */
#include "engine/runner/WindowMode.h"

#include "engine/core/Log.h"
#include "engine/input/AppInput.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"

namespace eng {

WindowMode::WindowMode(Platform& platform, PrefStore& prefs, Log& log)
    : _platform(platform), _prefs(prefs), _log(log) {
  const int stored = _prefs.GetInt(kPrefKey, 0);
  if (stored != 0 && stored != 1) {
    _log.ErrorF("WINDOW: the saved \"{}\" is {}, not 0 or 1; the game starts in a window", kPrefKey,
                stored);
    return;
  }
  if (stored == 1 && !_platform.IsHeadless()) _platform.SetFullscreen(true);
}

void WindowMode::OnPhase(FramePhase phase, App& app) {
  if (phase != FramePhase::BeginFrame) return;
  auto* input = app.GetSystem<AppInput>();
  if (!input || !input->FullscreenPressed()) return;
  // Asks the platform, not the preference: if fullscreen was refused at the start, the first press
  // tries it again.
  const bool on = !_platform.Fullscreen();
  if (!_platform.SetFullscreen(on)) return;  // the platform said why
  _prefs.SetInt(kPrefKey, on ? 1 : 0);
}

}  // namespace eng
