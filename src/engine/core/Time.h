#pragma once
// Frame time. DeltaTime is scaled by TimeScale; the game never reads a wall clock.

#include <cstdint>

namespace eng {

class Time {
 public:
  float DeltaTime() const { return _delta; }
  float UnscaledDeltaTime() const { return _unscaledDelta; }
  double TimeSinceStart() const { return _time; }  // scaled seconds since the App started
  float TimeScale() const { return _timeScale; }
  void SetTimeScale(float s) { _timeScale = s < 0 ? 0 : s; }
  int64_t FrameCount() const { return _frame; }

  // Called by the App at the start of every frame.
  void BeginFrame(float unscaledDelta) {
    _unscaledDelta = unscaledDelta;
    _delta = unscaledDelta * _timeScale;
    _time += _delta;
    ++_frame;
  }

 private:
  float _delta = 0;
  float _unscaledDelta = 0;
  double _time = 0;
  float _timeScale = 1;
  int64_t _frame = 0;
};

}  // namespace eng
