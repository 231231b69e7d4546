#pragma once
// The chapters the gallery groups the shipped levels into: a name and a run of level indexes.
//
// kChapters is the game's own table (content, in code): three chapters of twelve. The gallery
// works with however many shipped levels there are: ChaptersFor(count) keeps the chapters that
// hold at least one of levels 0..count-1, each cut to the levels that exist, and puts levels past
// the last chapter into one more group, "More pictures", so every level is shown exactly once.

#include <string>
#include <string_view>
#include <vector>

namespace game {

struct Chapter {
  std::string_view name;
  int first = 0;  // level indexes first..last, both included
  int last = 0;
};

inline constexpr Chapter kChapters[] = {
    {"Sunny Start", 0, 11},
    {"Garden Friends", 12, 23},
    {"Seaside Town", 24, 35},
};

struct ChapterGroup {
  int number = 0;  // 1-based chapter number; 0 for "More pictures"
  std::string name;
  int first = 0;
  int last = -1;  // first..last, both included
  int Count() const { return last - first + 1; }
};

std::vector<ChapterGroup> ChaptersFor(int levelsCount);

}  // namespace game
