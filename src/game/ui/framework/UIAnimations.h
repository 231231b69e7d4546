#pragma once
// The in and out animations of a UI element: a slide, a scale and a fade record per set.
//
// Every record starts disabled with the defaults below; the screen content enables and tunes them.
// AnimationsSet::Animate plays the enabled records of a set on a rectangle, in the order slide,
// scale, fade. For each enabled record the property jumps to its start value at once, then one
// tween (the record's Duration, Easing and Delay) carries it to its end value:
//
//   record (property)                   animating in                     animating out
//   slide (anchored position)           initial + offset → initial       initial → initial + offset
//   scale (local scale)                 HiddenScale → initial scale      initial scale →
//   HiddenScale fade  (alpha of the node's group)   HiddenFade → 1                   1 → HiddenFade
//
// The fade uses the CanvasGroup on the rectangle's node and adds one (which stays) when there is
// none. Tweens already running on the node are not killed. Animate returns the longest
// Duration + Delay of the enabled records: how long the set takes (0 when none is enabled).

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace eng {
class RectTransform;
}

namespace game {

struct BaseAnimationInOut {
  bool Enabled = false;
  float Duration = 0.5f;
  float Delay = 0;
  eng::Ease Easing = eng::Ease::InOutQuad;
};

struct AnimationInOutSlide : BaseAnimationInOut {
  eng::Vector2 HiddenElementOffset{0, 0};
};

struct AnimationInOutScale : BaseAnimationInOut {
  eng::Vector3 HiddenScale{0, 0, 0};
};

struct AnimationInOutFade : BaseAnimationInOut {
  float HiddenFade = 0;
};

struct AnimationsSet {
  AnimationInOutSlide BaseAnimationSlide;
  AnimationInOutScale BaseAnimationScale;
  AnimationInOutFade BaseAnimationFade;

  float Animate(eng::RectTransform& rectTransform, eng::Vector2 initialAnchoredPosition,
                eng::Vector3 initialScale, bool animateIn) const;
};

// Settings of the idle animations. (The ease field is Ease here, Easing in the in/out records.)
struct IdleAnimationInfo {
  float Duration = 0.3f;
  float Delay = 0;
  eng::Ease Ease = eng::Ease::InOutQuad;
};

struct IdlePunchScaleInfo : IdleAnimationInfo {
  float Power = 0.25f;
  int Vibrato = 10;
  float Elasticy = 1;
};

struct IdlePulsingInfo : IdleAnimationInfo {
  float MaxScale = 1.1f;
};

}  // namespace game
