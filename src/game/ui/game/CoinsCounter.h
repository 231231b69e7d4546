#pragma once
// A coin count label: "COINS: N".
//
//   Setup()          — "COINS: 0".
//   Animate(count, cb) — stops this widget's routines (a running count ends without its
//                      callback) and counts from 0 up to `count` in 0.2 s: each frame t += delta,
//                      shows trunc(count × t / 0.2) clamped; the frame that reaches the end shows
//                      `count`; cb one frame later.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace eng {
class UILabel;
}

namespace game {

class CoinsCounter : public eng::Component {
 public:
  void SetLabel(eng::UILabel* label) { _text = label; }

  void Setup();
  void Animate(int count, eng::Callback onComplete);

 private:
  eng::Routine AnimateText(int value, float duration, eng::Callback onComplete);
  void Show(int coins);

  eng::Ref<eng::UILabel> _text;
};

}  // namespace game
