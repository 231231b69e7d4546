#pragma once
// A bar whose filled image shows a value in 0..1 (the gameplay screen's level progress).
//
//   Fill()            — the fill amount shown now (part-way through a tween, it is that point).
//   SetFill(value)    — animated: when |Fill() − value| > 0.005, the bar's running tweens are
//                       killed and the fill amount tweens to value in 0.2 s (ease OutQuad, the
//                       tweens' default). Within that dead band nothing happens and a running tween
//                       goes on, so score updates that barely move do not restart the tween.
//   FullFill(cb)      — kills the bar's tweens, fills to 1 in 0.2 s (InOutQuad), then cb.
//   ForceValue(value) — kills the bar's tweens and shows value at once.
// The fill image is set by the screen content (SetFillImage); without one the bar does nothing.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/UIImage.h"

namespace eng {
class UIImage;
}

namespace game {

class ProgressBar : public eng::Component {
 public:
  void SetFillImage(eng::UIImage* image) { _fill = image; }
  eng::UIImage* FillImage() const { return _fill.Get(); }

  float Fill() const;
  void SetFill(float value);
  void FullFill(eng::Callback onComplete);
  void ForceValue(float value);

 private:
  eng::Ref<eng::UIImage> _fill;
};

}  // namespace game
