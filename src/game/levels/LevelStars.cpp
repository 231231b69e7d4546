#include "game/levels/LevelStars.h"

namespace game {

std::string LevelStarsId(const Level& level) {
  return level.Name();
}

}  // namespace game
