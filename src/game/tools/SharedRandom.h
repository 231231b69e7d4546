#pragma once
// The game's shared random generator: the running App's (see RunningApp.h), or — with no App
// alive (tools, a bare test) — a process-wide one, so the helpers never need a null check.

#include "engine/core/Random.h"
#include "game/core/RunningApp.h"

namespace game {

inline eng::Random& SharedRandom() {
  if (eng::App* app = RunningApp()) return app->GetRandom();
  static eng::Random fallback;
  return fallback;
}

}  // namespace game
