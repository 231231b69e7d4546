/*
 * Hands out a fixed list of five colours, parsed from hex text on the first call and returned by
 * reference after that.
 */
#include "game/content/PlayField.h"

namespace game {

namespace {
eng::Color Hex(const char* text) {
  eng::Color c;
  eng::Color::FromHex(text, c);
  return c;
}
}  // namespace

const std::vector<eng::Color>& WinBackgroundColors() {
  static const std::vector<eng::Color> colors = {Hex("#FFE8A3"), Hex("#BDE0FE"), Hex("#FFD6E8"),
                                                  Hex("#CDEAC0"), Hex("#E2D4FF")};
  return colors;
}

}  // namespace game
