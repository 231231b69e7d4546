/*
 * Checks that an event calls its callbacks in the order added and tolerates edits during a call,
 * and that random draws keep to their ranges and repeat for the same seed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Random.h"

using namespace eng;

namespace {

TEST(Event, InvokesInOrderSkipsEmptyAndEditsApplyNextTime) {
  Event<int> e;
  std::vector<std::string> calls;
  auto a = e.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
  e.Add({});  // an absent callback is skipped
  auto c = e.Add([&](int v) {
    calls.push_back("c" + std::to_string(v));
    // This runs while Invoke(1) is still going through the callbacks. Since c is removed before
    // Invoke(2), just one "late" is ever added.
    e.Add([&](int) { calls.push_back("late"); });  // joins from the next Invoke
  });
  e.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "c1"}));
  e.Remove(a);
  e.Remove(c);
  calls.clear();
  e.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
  Callback none;
  Invoke(none);  // no effect, no crash
}

TEST(Random, RangesAndSeeding) {
  Random r(42);
  bool sawMin = false, sawMaxMinusOne = false;
  // With four possible values, 3 to 6, 2000 draws make missing either end practically impossible.
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(3, 7);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 7) << "the integer range excludes max";
    sawMin |= v == 3;
    sawMaxMinusOne |= v == 6;
    float f = r.Range(0.25f, 0.5f);
    ASSERT_GE(f, 0.25f);
    ASSERT_LE(f, 0.5f) << "the float range includes max";
  }
  EXPECT_TRUE(sawMin && sawMaxMinusOne);
  EXPECT_EQ(r.Range(5, 5), 5) << "an empty range gives min";
  Random a(7), b(7);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000)) << "same seed, same draws";
}

}  // namespace
