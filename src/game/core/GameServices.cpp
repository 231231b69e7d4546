/*
 * Finds or makes an App's services and chooses which preference store they hand out.
 */
#include "game/core/GameServices.h"

namespace game {

GameServices& GameServices::Of(eng::App& app) {
  if (auto* services = app.GetSystem<GameServices>()) return *services;
  return app.AddSystem<GameServices>(app);
}

eng::PrefStore& GameServices::PrefStore() {
  // Checked on each call, so a store set later takes over; values already in the fallback aren't
  // copied to it.
  if (_store != nullptr) return *_store;
  if (!_warned) {
    _warned = true;
    _app.GetLog().Error("PREFS: no preference store was set; values are kept for this run only");
  }
  return _fallback;
}

}  // namespace game
