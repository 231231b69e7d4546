/*
 * Starts the enabled tweens of a set side by side and returns at once, leaving the caller to wait
 * out the returned time.
 */
#include "game/ui/framework/UIAnimations.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

namespace game {

float AnimationsSet::Animate(eng::RectTransform& rect, eng::Vector2 initialAnchoredPosition,
                             eng::Vector3 initialScale, bool animateIn) const {
  float longest = 0;
  // Keeps the maximum, not the sum, because the tweens overlap: a slide of 0.4 s and a fade of 0.3
  // s, both delayed by 0.1 s, give 0.5.
  auto took = [&longest](const BaseAnimationInOut& r) {
    longest = std::max(longest, r.Duration + r.Delay);
  };
  if (const auto& r = BaseAnimationSlide; r.Enabled) {
    eng::Vector2 hidden = initialAnchoredPosition + r.HiddenElementOffset;
    // Set before the tween so that the element already waits at its start value during the delay.
    rect.SetAnchoredPosition(animateIn ? hidden : initialAnchoredPosition);
    eng::DoAnchorPos(rect, animateIn ? initialAnchoredPosition : hidden, r.Duration)
        .SetEase(r.Easing)
        .SetDelay(r.Delay);
    took(r);
  }
  if (const auto& r = BaseAnimationScale; r.Enabled) {
    rect.GetNode().SetLocalScale(animateIn ? r.HiddenScale : initialScale);
    eng::DoScale(rect, animateIn ? initialScale : r.HiddenScale, r.Duration)
        .SetEase(r.Easing)
        .SetDelay(r.Delay);
    took(r);
  }
  if (const auto& r = BaseAnimationFade; r.Enabled) {
    eng::Node& node = rect.GetNode();
    auto* group = node.GetComponent<eng::CanvasGroup>();
    if (!group) group = &node.AddComponent<eng::CanvasGroup>();
    // Fading out begins from full alpha, whatever the group's alpha was before.
    group->SetAlpha(animateIn ? r.HiddenFade : 1.0f);
    eng::DoFade(*group, animateIn ? 1.0f : r.HiddenFade, r.Duration)
        .SetEase(r.Easing)
        .SetDelay(r.Delay);
    took(r);
  }
  return longest;
}

}  // namespace game
