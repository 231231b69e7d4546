// Frame pacing: frame starts land on a grid one period apart whatever each frame took, lateness
// never adds up, and a long stall starts the grid afresh.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/runner/FrameDeadlines.h"

namespace eng::test {
namespace {

constexpr double kPeriod = 1.0 / 60.0;

// Frames that take `work` seconds each and wake `late` seconds after the time asked for: returns
// the frame starts.
std::vector<double> Starts(const std::vector<double>& work, double late) {
  FrameDeadlines pace(0);
  std::vector<double> starts;
  double now = 0;
  for (double w : work) {
    starts.push_back(now);
    now += w;
    const double sleep = pace.SleepAfterFrame(now, kPeriod);
    if (sleep > 0) now += sleep + late;
  }
  return starts;
}

TEST(FrameDeadlines, FrameStartsStayOnTheGridWhateverEachFrameTakes) {
  // Quick and slow frames mixed: every start is a whole number of periods from the first (the
  // wake-up is on time).
  const std::vector<double> starts = Starts({0.002, 0.015, 0.009, 0.0165, 0.001, 0.012}, 0);
  for (size_t i = 0; i < starts.size(); ++i)
    EXPECT_NEAR(starts[i], static_cast<double>(i) * kPeriod, 1e-9) << "frame " << i;
}

TEST(FrameDeadlines, LateWakeUpsNeverAddUp) {
  // Waking 0.7 ms late every time (a whole-millisecond sleep would lose up to a millisecond a
  // frame): after 600 frames the starts are still 0.7 ms after the grid, not 420 ms.
  const std::vector<double> starts = Starts(std::vector<double>(600, 0.004), 0.0007);
  EXPECT_NEAR(starts.back(), 599 * kPeriod + 0.0007, 1e-6);
  for (size_t i = 1; i < starts.size(); ++i)
    EXPECT_LT(starts[i] - starts[i - 1], kPeriod + 0.0008) << "frame " << i;
}

TEST(FrameDeadlines, AFrameLateByLessThanAPeriodIsMadeUpAndAStallStartsAfresh) {
  struct Case {
    const char* name;
    double slow;       // what the slow frame took
    double nextSleep;  // the sleep after the frame that follows it (which takes 2 ms)
  } cases[] = {
      // 25 ms: the next frame starts at once and sleeps to the grid's next deadline (33.3 ms).
      {"late by half a period", 0.025, 2 * kPeriod - 0.027},
      // 100 ms: the grid starts again at the frame's end; the next frame sleeps a whole period
      // less its own 2 ms.
      {"a stall", 0.100, kPeriod - 0.002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameDeadlines pace(0);
    EXPECT_EQ(pace.SleepAfterFrame(c.slow, kPeriod), 0) << "no sleep after a late frame";
    EXPECT_NEAR(pace.SleepAfterFrame(c.slow + 0.002, kPeriod), c.nextSleep, 1e-9);
  }
}

}  // namespace
}  // namespace eng::test
