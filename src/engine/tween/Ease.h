#pragma once
// Easing curves: how a tween's progress maps to the share of the way travelled.
//
// Evaluate(ease, t) takes the normalised time t in 0..1 (values outside are clamped) and returns
// exactly 0 at t = 0 and exactly 1 at t = 1. In between, the Back and Elastic curves leave 0..1
// (they overshoot); tweens extrapolate with such values rather than clamping them.
//
// Families: In starts slowly, Out ends slowly, InOut does both (the curve is symmetric about the
// middle, so InOut*(0.5) = 0.5). Back overshoots by the classic factor 1.70158. The enumeration
// lists Linear, then each family as In, Out, InOut; the values are not stored in content (names
// are), so the order may be relied on but new curves go at the end.

#include <string_view>

namespace eng {

// clang-format off
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};
// clang-format on

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

float Evaluate(Ease ease, float t);

// Content names are the enumerator names, matched exactly ("OutQuad"). On an unknown name `out`
// is left unchanged and the result is false.
bool EaseFromName(std::string_view name, Ease& out);
// The enumerator name ("OutQuad"); "" for a value outside the enumeration.
std::string_view EaseName(Ease ease);

}  // namespace eng
