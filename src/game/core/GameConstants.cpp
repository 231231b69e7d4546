/*
 * Resolves layer names to numbers through one helper that asks the running App each time and
 * yields -1 without one.
 */
#include "game/core/GameConstants.h"

#include "game/core/RunningApp.h"

namespace game {

namespace {
int LayerNumber(std::string_view name) {
  const eng::App* app = RunningApp();
  return app ? app->LayerByName(name) : -1;
}
}  // namespace

int GameConstants::VisibleLevel() {
  return LayerNumber(VisibleLevelLayerName);
}
int GameConstants::InvisibleLevel() {
  return LayerNumber(InvisibleLevelLayerName);
}

}  // namespace game
