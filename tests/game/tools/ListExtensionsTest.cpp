/*
 * Checks the random pick, pick-and-remove and shuffle helpers in game::ListExtensions against
 * small vectors. Each test builds its own eng::Random from a fixed number, so no generator state
 * passes between tests. Exact results are checked where chance cannot alter them; elsewhere many
 * draws are collected and only coverage or frequency is judged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Random.h"
#include "game/tools/ListExtensions.h"

namespace List = game::ListExtensions;

namespace {

// Calls `f` and returns the message of the std::out_of_range it must throw.
template <typename F>
std::string OutOfRangeMessage(F f) {
  // Only std::out_of_range is turned into text; another exception type leaves the helper and fails
  // the calling test.
  try {
    f();
  } catch (const std::out_of_range& e) {
    return e.what();
  }
  // Matches none of the expected messages, so a call that returns normally fails the comparison.
  return "<nothing thrown>";
}

TEST(ListExtensions, EmptyListsThrowAndStayEmpty) {
  eng::Random random(1);
  std::vector<int> empty;
  EXPECT_EQ(OutOfRangeMessage([&] { List::GetRandomItem(empty, random); }),
            "Can not select a random item from an empty list");
  EXPECT_EQ(OutOfRangeMessage([&] { List::GetRandomItemAndRemove(empty, random); }),
            "Can not remove a random item from an empty list");
  EXPECT_EQ(OutOfRangeMessage([&] { List::Shuffle(empty, random); }),
            "Cannot shuffle an empty list");
  EXPECT_TRUE(empty.empty());
}

TEST(ListExtensions, OneElementIsAlwaysTheOneChosenAndStays) {
  eng::Random random(2);
  std::vector<std::string> one{"only"};
  for (int i = 0; i < 20; ++i) EXPECT_EQ(List::GetRandomItem(one, random), "only");
  List::Shuffle(one, random);
  EXPECT_EQ(one, (std::vector<std::string>{"only"}));
}

TEST(ListExtensions, RandomItemCoversEveryPosition) {
  eng::Random random(3);
  const std::vector<int> list{10, 20, 30};
  std::vector<int> seen;
  for (int i = 0; i < 200; ++i) seen.push_back(List::GetRandomItem(list, random));
  for (int v : list) EXPECT_NE(std::count(seen.begin(), seen.end(), v), 0) << v;
}

TEST(ListExtensions, RemoveTakesOneAndKeepsTheOthersInOrder) {
  eng::Random random(4);
  std::vector<int> taken;
  for (int run = 0; run < 60; ++run) {
    std::vector<int> list{1, 2, 3};
    int item = List::GetRandomItemAndRemove(list, random);
    taken.push_back(item);
    std::vector<int> expected{1, 2, 3};
    // Taking 2 must leave {1, 3}. Filling the gap with the last element would turn a removal of 1
    // into {3, 2} and fail.
    expected.erase(std::find(expected.begin(), expected.end(), item));
    ASSERT_EQ(list, expected) << "took " << item;
  }
  for (int v : {1, 2, 3}) EXPECT_NE(std::count(taken.begin(), taken.end(), v), 0) << v;
}

TEST(ListExtensions, ShuffleOfTwoSwapsAboutHalfTheTime) {
  eng::Random random(5);
  const int runs = 2000;
  int swaps = 0;
  for (int i = 0; i < runs; ++i) {
    std::vector<char> list{'a', 'b'};
    List::Shuffle(list, random);
    swaps += list[0] == 'b';
  }
  // With 2000 runs the count must lie strictly between 800 and 1200; never swapping gives 0 and
  // always swapping gives 2000.
  EXPECT_GT(swaps, runs * 4 / 10);
  EXPECT_LT(swaps, runs * 6 / 10);
}

TEST(ListExtensions, ShuffleKeepsEveryElement) {
  eng::Random random(6);
  // The repeated 1 makes the sorted comparison notice a lost or extra duplicate.
  std::vector<int> list{5, 1, 4, 1, 3, 9, 2, 6};
  std::vector<int> sorted = list;
  std::sort(sorted.begin(), sorted.end());
  List::Shuffle(list, random);
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list, sorted);
}

}  // namespace
