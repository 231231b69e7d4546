#pragma once
// Frame pacing in a window: frames start on a grid of absolute deadlines one period apart.
//
//   FrameDeadlines pace(platform.NowSeconds());
//   for (;;) { RunFrame(); platform.SleepSeconds(pace.SleepAfterFrame(platform.NowSeconds(), 1.0 /
//   fps)); }
//
// SleepAfterFrame moves the deadline on by one period and returns how long to sleep until it (0
// when it has passed). A late wake-up or a slow frame is made up by the next sleep, so lateness
// never adds up over frames. A frame that ends more than a whole period after its deadline starts
// the grid afresh from now: no burst of unslept frames to catch up.

namespace eng {

class FrameDeadlines {
 public:
  explicit FrameDeadlines(double start) : _deadline(start) {}
  double SleepAfterFrame(double now, double period) {
    _deadline += period;
    if (now > _deadline + period) {
      _deadline = now;
      return 0;
    }
    return _deadline > now ? _deadline - now : 0;
  }
  double Deadline() const { return _deadline; }

 private:
  double _deadline;
};

}  // namespace eng
