#pragma once
// Fullscreen or windowed, as the player last chose it (an AppSystem, BeginFrame phase, added after
// AppInput so it sees the frame's keys).
//
//   app.AddSystem<eng::WindowMode>(platform, prefs);
//
// On creation the stored choice (the preference "fullscreen": 1 fullscreen, 0 or absent windowed)
// is applied. Each frame the fullscreen key (F11, Alt+Enter; AppInput::FullscreenPressed) switches
// the window over, and the new choice is stored at once. Where the platform can't switch
// (headless, or the system refuses) nothing is stored: the saved choice always says what the
// window did. A stored value other than 0 or 1 is not a choice: it is logged once and read as
// windowed.

#include <string_view>

#include "engine/app/App.h"

namespace eng {

class Platform;
class PrefStore;

class WindowMode : public AppSystem {
 public:
  static constexpr std::string_view kPrefKey = "fullscreen";

  WindowMode(Platform& platform, PrefStore& prefs, Log& log);
  void OnPhase(FramePhase phase, App& app) override;

 private:
  Platform& _platform;
  PrefStore& _prefs;
  Log& _log;
};

}  // namespace eng
