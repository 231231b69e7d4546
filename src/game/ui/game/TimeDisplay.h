#pragma once
// The elapsed-time label: "TIME: MM:SS".
//
//   Setup()                       — "TIME: 00:00".
//   UpdateTimeText(minutes, secounds) — "TIME: " + part(minutes) + ":" + part(secounds), where
//                                   part(v) is "0v" below 10 and "v" otherwise (minutes are not
//                                   folded into hours: 62:05). Called every frame while play
//                                   time runs: it formats into a fixed buffer and the label only
//                                   changes (and allocates) when the text does, once a second.
//   Animate(value, cb)            — stops this widget's routines (a running count ends without
//                                   its callback) and counts from 0 up to `value` seconds in
//                                   0.3 s: each frame t += delta, shows trunc(value × t / 0.3)
//                                   clamped; the frame that reaches the end shows `value`; cb
//                                   one frame later.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace eng {
class UILabel;
}

namespace game {

class TimeDisplay : public eng::Component {
 public:
  void SetLabel(eng::UILabel* label) { _timeText = label; }

  void Setup();
  void UpdateTimeText(int minutes, int secounds);
  void Animate(int value, eng::Callback onComplete);

 private:
  eng::Routine AnimateText(int value, float duration, eng::Callback onComplete);
  // Appends part(value) at `out`; returns the end.
  static char* GetTimePartText(int value, char* out, char* end);

  eng::Ref<eng::UILabel> _timeText;
};

}  // namespace game
