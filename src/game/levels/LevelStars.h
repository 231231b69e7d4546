#pragma once
// The id a level's best stars are saved under (PrefsManager::BestStars): a shipped level by its
// asset name ("Level_3", saved as "best_stars_level_3"); an imported one by the folder it lives in
// ("@levels/pear/level.json": "picture_pear", saved as "best_stars_picture_pear"), since its
// catalogue index moves as shipped levels are added. So the stars stay with the level whatever
// else joins the catalogue.

#include <string>

#include "game/levels/Level.h"

namespace game {

std::string LevelStarsId(const Level& level);

}  // namespace game
