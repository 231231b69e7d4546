/*
 * Asks the App for a layer's number by the name fixed in the header.
 */
#include "game/core/GameConstants.h"

namespace game {

int GameConstants::VisibleLevel(const eng::App& app) {
  return app.LayerByName(VisibleLevelLayerName);
}
int GameConstants::InvisibleLevel(const eng::App& app) {
  return app.LayerByName(InvisibleLevelLayerName);
}

}  // namespace game
