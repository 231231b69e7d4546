/*
 * Checks number shortening against a table, with and without a space before the suffix, and the
 * half-open range test on ints and floats.
 */
#include <gtest/gtest.h>

#include "game/tools/MathE.h"

namespace MathE = game::MathE;

namespace {

TEST(MathEGetShort, FollowsTheTable) {
  struct Case {
    int value;
    const char* shortForm;
    const char* spaced;
  };
  // The unit is chosen before rounding to two decimals: 999999 is 999.999 thousands and becomes
  // 1000K, not 1M. Trailing zeros are dropped, negatives stay whole, and the spaced form keeps its
  // space even without a suffix.
  const Case cases[] = {
      {999, "999", "999 "},
      {1000, "1K", "1 K"},
      {1234, "1.23K", "1.23 K"},
      {1235, "1.24K", "1.24 K"},
      {1500, "1.5K", "1.5 K"},
      {12345, "12.35K", "12.35 K"},
      {999999, "1000K", "1000 K"},
      {1000000, "1M", "1 M"},
      {2500000, "2.5M", "2.5 M"},
      {1000000000, "1B", "1 B"},
      {2147483647, "2.15B", "2.15 B"},
      {-1500, "-1500", "-1500 "},
      {0, "0", "0 "},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.value);
    EXPECT_EQ(MathE::GetShort(tc.value, false), tc.shortForm);
    EXPECT_EQ(MathE::GetShort(tc.value, true), tc.spaced);
  }
}

TEST(MathEInRange, IncludesMinExcludesMax) {
  EXPECT_TRUE(MathE::InRange(5, 5, 10));
  EXPECT_TRUE(MathE::InRange(9, 5, 10));
  EXPECT_FALSE(MathE::InRange(10, 5, 10));
  EXPECT_FALSE(MathE::InRange(4, 5, 10));
  EXPECT_TRUE(MathE::InRange(9.99f, 5.0f, 10.0f));
  EXPECT_TRUE(MathE::InRange(5.0f, 5.0f, 10.0f));
  EXPECT_FALSE(MathE::InRange(10.0f, 5.0f, 10.0f));
  EXPECT_FALSE(MathE::InRange(4.99f, 5.0f, 10.0f));
}

}  // namespace
