// A level's bad-point limits: the stars and the loss at and around each limit.

#include <gtest/gtest.h>

#include "game/core/LevelThresholds.h"

namespace {

TEST(LevelThresholds, StarsLossAndDangerAtTheLimits) {
  const game::LevelThresholds t{10, 100, 300};
  struct Case {
    int bad, stars;
    bool loses;
    float danger;
  };
  const Case cases[] = {
      {0, 3, false, 0.0f},       {10, 3, false, 10 / 300.0f},   {11, 2, false, 11 / 300.0f},
      {100, 2, false, 1 / 3.0f}, {101, 1, false, 101 / 300.0f}, {300, 1, false, 1.0f},
      {301, 1, true, 1.0f},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(testing::Message() << tc.bad << " bad points");
    EXPECT_EQ(t.Stars(tc.bad), tc.stars);
    EXPECT_EQ(t.Loses(tc.bad), tc.loses);
    EXPECT_FLOAT_EQ(t.Danger(tc.bad), tc.danger);
  }
  // A limit of 0: the first bad point loses, and is the whole danger at once.
  const game::LevelThresholds strict{0, 0, 0};
  EXPECT_FALSE(strict.Loses(0));
  EXPECT_TRUE(strict.Loses(1));
  EXPECT_EQ(strict.Danger(0), 0.0f);
  EXPECT_EQ(strict.Danger(1), 1.0f);
}

}  // namespace
