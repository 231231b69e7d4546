/*
 * Supplies the win background palette: five colours built on the first call and returned by
 * reference to the same static vector afterwards.
 */
#include "game/scene/PlayField.h"

namespace game {

const std::vector<eng::Color>& WinBackgroundColors() {
  using eng::Color;
  static const std::vector<Color> colors = {Color::Hex("#FFE8A3"), Color::Hex("#BDE0FE"),
                                            Color::Hex("#FFD6E8"), Color::Hex("#CDEAC0"),
                                            Color::Hex("#E2D4FF")};
  return colors;
}

}  // namespace game
