#pragma once
// A filled image and a percentage label counting together.
//
//   Animate(startF, endF, cb) — stops this widget's routines (a running animation ends without
//       its callback) and runs the fill routine over 0.5 s: each frame, starting at once within
//       the call, t += delta / 0.5, f = startF → endF at t (clamped to 0..1), fill amount f and
//       the text "{f × 100 truncated}%"; after the frame where t passes 1, cb one frame later.
//   ForceValue(value) — fill amount = value clamped to 0..1 and the text from value itself
//       (1.25 shows 125%) at once; a running routine is not stopped.
// Label texts are formatted without allocating; the label allocates only when its text changes.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace eng {
class UIImage;
class UILabel;
}  // namespace eng

namespace game {

class LevelProgressBar : public eng::Component {
 public:
  void SetFillImage(eng::UIImage* image) { _fill = image; }
  void SetPercentLabel(eng::UILabel* label) { _percentFillAmount = label; }

  void Animate(float startF, float endF, eng::Callback onComplete);
  void ForceValue(float value);

 private:
  eng::Routine AnimateFill(float duration, float startF, float endF, eng::Callback onComplete);
  void Show(float fill, float percentOf);

  eng::Ref<eng::UIImage> _fill;
  eng::Ref<eng::UILabel> _percentFillAmount;
};

}  // namespace game
