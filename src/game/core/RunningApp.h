#pragma once
// The bridge for the game's static helpers that have no App at hand (the shared random generator,
// the layer numbers of GameConstants, the preference helpers, the app-events SDK, log lines of
// code without a component): the App created last among those that live now.
//
// It reads the engine's list of live Apps, which every App leaves when it is destroyed, so a
// destroyed App is never reached. With no App alive, RunningApp() is null and GameLog() is a
// process-wide log that writes to stderr only.

#include <fmt/format.h>

#include <string_view>
#include <utility>

#include "engine/app/App.h"
#include "engine/core/Log.h"

namespace game {

inline eng::App* RunningApp() {
  const auto& live = eng::App::LiveApps();
  return live.empty() ? nullptr : live.back();
}

inline eng::Log& GameLog() {
  if (eng::App* app = RunningApp()) return app->GetLog();
  static eng::Log noApp;
  return noApp;
}

inline void LogInfo(std::string_view text) {
  GameLog().Info(text);
}
inline void LogError(std::string_view text) {
  GameLog().Error(text);
}
template <typename... Args>
void LogInfoF(fmt::format_string<Args...> f, Args&&... args) {
  GameLog().Info(fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void LogErrorF(fmt::format_string<Args...> f, Args&&... args) {
  GameLog().Error(fmt::format(f, std::forward<Args>(args)...));
}

}  // namespace game
