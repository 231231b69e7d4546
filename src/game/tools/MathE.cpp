#include "game/tools/MathE.h"

#include <fmt/format.h>

#include <cmath>

namespace game::MathE {

namespace {
// Rounds to 2 decimals with ties to even on the widened value (the default rounding mode makes
// nearbyint round half to even), then narrows back to single precision.
float Round2(float x) {
  double scaled = static_cast<double>(x) * 100.0;
  return static_cast<float>(std::nearbyint(scaled) / 100.0);
}
}  // namespace

std::string GetShort(int value, bool withSpace) {
  float x = 0;
  std::string_view suffix;
  if (value >= thousand && value < million) {
    x = ToThousand(value);
    suffix = thousandShortcut;
  } else if (value >= million && value < billion) {
    x = ToMillion(value);
    suffix = millionShortcut;
  } else if (value >= billion) {
    x = ToBillion(value);
    suffix = billionShortcut;
  } else {
    x = static_cast<float>(value);
  }
  return fmt::format("{:.7g}{}{}", Round2(x), withSpace ? " " : "", suffix);
}

}  // namespace game::MathE
