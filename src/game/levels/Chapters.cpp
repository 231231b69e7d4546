#include "game/levels/Chapters.h"

#include <algorithm>

namespace game {

namespace {
// The chapters follow one another from level 0, without gaps or overlaps.
constexpr bool Contiguous() {
  int next = 0;
  for (const Chapter& c : kChapters) {
    if (c.first != next || c.last < c.first) return false;
    next = c.last + 1;
  }
  return true;
}
static_assert(Contiguous());
}  // namespace

std::vector<ChapterGroup> ChaptersFor(int levelsCount) {
  std::vector<ChapterGroup> groups;
  int covered = 0;  // levels 0..covered-1 belong to a chapter
  int number = 0;
  for (const Chapter& c : kChapters) {
    ++number;
    const int last = std::min(c.last, levelsCount - 1);
    if (c.first > last) continue;
    groups.push_back({number, std::string(c.name), c.first, last});
    covered = std::max(covered, last + 1);
  }
  if (covered < levelsCount) groups.push_back({0, "More pictures", covered, levelsCount - 1});
  return groups;
}

}  // namespace game
