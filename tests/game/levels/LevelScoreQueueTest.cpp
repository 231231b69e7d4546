/*
 * Checks that the queue keeps a sliding window of ten samples and calls it good as long as good
 * samples are not outnumbered, an empty window included.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/levels/LevelScoreQueue.h"

using game::LevelScoreQueue;

namespace {

TEST(LevelScoreQueue, HoldsTheTenLatestSamples) {
  LevelScoreQueue q;
  EXPECT_EQ(q.MaxSize, 10);
  // Two good samples, then 4 good and 6 bad: only the last ten count, and they are bad.
  for (bool s : {true, true, true, true, true, true, false, false, false, false, false, false})
    q.Add(s);
  EXPECT_EQ(q.Size(), 10);
  // Had all twelve samples stayed, the 6 to 6 tie would count as good; dropping the two oldest
  // leaves 4 good against 6 bad.
  EXPECT_FALSE(q.IsGood()) << "the first two samples must be gone";
}

TEST(LevelScoreQueue, GoodWhenGoodSamplesAreAtLeastAsManyAsBad) {
  struct Case {
    int good, bad;
    bool expected;
  };
  const Case cases[] = {{0, 0, true}, {5, 5, true}, {4, 6, false}, {6, 4, true}, {0, 1, false}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(testing::Message() << tc.good << " good, " << tc.bad << " bad");
    LevelScoreQueue q;
    for (int i = 0; i < tc.bad; ++i) q.Add(false);
    for (int i = 0; i < tc.good; ++i) q.Add(true);
    EXPECT_EQ(q.Size(), tc.good + tc.bad);
    EXPECT_EQ(q.IsGood(), tc.expected);
  }
}

}  // namespace
