#pragma once
// A level's limits on bad points, as its level file gives them ("thresholds": [three stars, two
// stars, lose]): at most `threeStars` earn three stars, at most `twoStars` two, any more one; more
// than `lose` lose the level at once. The level reader makes sure they rise.

#include <algorithm>

namespace game {

struct LevelThresholds {
  int threeStars = 0;
  int twoStars = 0;
  int lose = 0;

  bool operator==(const LevelThresholds&) const = default;

  int Stars(int badPoints) const {
    return 1 + (badPoints <= twoStars ? 1 : 0) + (badPoints <= threeStars ? 1 : 0);
  }
  bool Loses(int badPoints) const { return badPoints > lose; }
  // How near the bad points are to losing: 0 none, 1 at the limit (or past it).
  float Danger(int badPoints) const {
    if (lose <= 0) return badPoints > 0 ? 1.0f : 0.0f;
    return std::clamp(static_cast<float>(badPoints) / static_cast<float>(lose), 0.0f, 1.0f);
  }
};

}  // namespace game
