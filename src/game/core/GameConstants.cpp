#include "game/core/GameConstants.h"

namespace game {

namespace {
int LayerNumber(std::string_view name) {
  const eng::App* app = eng::App::Current();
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
