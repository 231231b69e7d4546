#pragma once
// The game's shared random generator: the running App's, or — with no App (tools, a bare test)
// — a process-wide one, so the helpers never need a null check.

#include "engine/app/App.h"
#include "engine/core/Random.h"

namespace game {

inline eng::Random& SharedRandom() {
  if (eng::App* app = eng::App::Current()) return app->GetRandom();
  static eng::Random fallback;
  return fallback;
}

}  // namespace game
