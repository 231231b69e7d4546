/*
 * Checks how a number of levels is split into named chapters, by turning each group into one
 * string, comparing the whole list, and adding up the group sizes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/levels/Chapters.h"

namespace {

using game::ChaptersFor;

// "number:name:first-last" per group.
std::vector<std::string> Describe(int levels) {
  std::vector<std::string> out;
  for (const auto& g : ChaptersFor(levels))
    out.push_back(std::to_string(g.number) + ":" + g.name + ":" + std::to_string(g.first) + "-" +
                  std::to_string(g.last));
  return out;
}

TEST(Chapters, EveryShippedLevelIsInExactlyOneGroupWhateverTheirNumber) {
  struct Case {
    int levels;
    std::vector<std::string> groups;
  };
  // Bounds are zero-based and inclusive, and a named group holds up to 12 levels: 13 levels leave
  // 12-12, a group of one. Past 36 the rest goes into a group numbered 0.
  const Case cases[] = {
      {0, {}},
      {5, {"1:Sunny Start:0-4"}},
      {12, {"1:Sunny Start:0-11"}},
      {13, {"1:Sunny Start:0-11", "2:Garden Friends:12-12"}},
      {36, {"1:Sunny Start:0-11", "2:Garden Friends:12-23", "3:Seaside Town:24-35"}},
      {40,
       {"1:Sunny Start:0-11", "2:Garden Friends:12-23", "3:Seaside Town:24-35",
        "0:More pictures:36-39"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    EXPECT_EQ(Describe(c.levels), c.groups);
    int shown = 0;
    for (const auto& g : ChaptersFor(c.levels)) shown += g.Count();
    EXPECT_EQ(shown, c.levels);
  }
}

}  // namespace
