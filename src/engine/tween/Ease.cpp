/*
 * Maps normalised time to eased progress and converts curves to and from their names. Evaluate
 * settles the ends and passes only times strictly between 0 and 1 to Curve, which relies on that:
 * several formulas miss 0 or 1 slightly at the ends, and the circular ones need a non-negative
 * square root. Many In and Out curves are one shape turned about the centre, 1 - f(1 - t). The
 * name table is indexed by enumerator value, so both must keep the same order.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>

#include "engine/core/Math.h"

namespace eng {

namespace {

constexpr float kBack = 1.70158f;             // overshoot of the Back curves
constexpr float kBackInOut = kBack * 1.525f;  // the InOut variant keeps the same overshoot per half

float Power(float t, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}

float InPower(float t, int n) {
  return Power(t, n);
}
// The In curve turned about the centre: for n = 2, t = 0.5 gives 1 - 0.25 = 0.75.
float OutPower(float t, int n) {
  return 1 - Power(1 - t, n);
}
float InOutPower(float t, int n) {
  // First half: the In curve squeezed into 0..0.5; second half: the Out curve mirrored.
  return t < 0.5f ? 0.5f * Power(2 * t, n) : 1 - 0.5f * Power(2 - 2 * t, n);
}

float OutBounce(float t) {
  // Four parabolic hops of falling height; each hop is n * (t - centre)^2 + floor.
  constexpr float n = 7.5625f;
  // n is d squared, which makes every hop meet the next at exactly 1: the first ends at t = 1/d
  // with n / d^2 = 1, and the second starts there with 0.25 + 0.75. Changing one constant alone
  // opens jumps between the hops.
  constexpr float d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float OutElastic(float t) {
  // A sine of period 0.3 whose amplitude halves every tenth of the duration.
  constexpr float w = 2 * kPi / 3;
  // The 0.75 shift puts the sine at -1 for t = 0, so the curve starts at 0. Near t = 1 it is still
  // about 0.0005 too high, which Evaluate hides by pinning the end.
  return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * w) + 1;
}

float InOutElastic(float t) {
  constexpr float w = 2 * kPi / 4.5f;
  // At t = 0.5 the power is 1 and the sine is -1, so both halves give 0.5 and join without a step.
  if (t < 0.5f) return -0.5f * std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * w);
  return 0.5f * std::exp2(-20 * t + 10) * std::sin((20 * t - 11.125f) * w) + 1;
}

// Negative until t = kBack / (kBack + 1), about 0.63, which is the pull back before the move: t =
// 0.5 gives about -0.088.
float InBack(float t) {
  return t * t * ((kBack + 1) * t - kBack);
}

float InOutBack(float t) {
  constexpr float k = kBackInOut;
  if (t < 0.5f) {
    float u = 2 * t;
    return 0.5f * u * u * ((k + 1) * u - k);
  }
  // u runs from -1 to 0 in this half; at -1 the result is 0.5, where the first half ends.
  float u = 2 * t - 2;
  return 0.5f * (u * u * ((k + 1) * u + k) + 2);
}

float Curve(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return 0.5f * (1 - std::cos(t * kPi));
    case Ease::InQuad:
      return InPower(t, 2);
    case Ease::OutQuad:
      return OutPower(t, 2);
    case Ease::InOutQuad:
      return InOutPower(t, 2);
    case Ease::InCubic:
      return InPower(t, 3);
    case Ease::OutCubic:
      return OutPower(t, 3);
    case Ease::InOutCubic:
      return InOutPower(t, 3);
    case Ease::InQuart:
      return InPower(t, 4);
    case Ease::OutQuart:
      return OutPower(t, 4);
    case Ease::InOutQuart:
      return InOutPower(t, 4);
    case Ease::InQuint:
      return InPower(t, 5);
    case Ease::OutQuint:
      return OutPower(t, 5);
    case Ease::InOutQuint:
      return InOutPower(t, 5);
    case Ease::InExpo:
      // Tends to 2^-10, not 0, as t nears 0, so the exact start comes from Evaluate.
      return std::exp2(10 * t - 10);
    case Ease::OutExpo:
      return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? 0.5f * std::exp2(20 * t - 10) : 1 - 0.5f * std::exp2(-20 * t + 10);
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? 0.5f * (1 - std::sqrt(1 - 4 * t * t))
                      : 0.5f * (1 + std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)));
    case Ease::InElastic:
      return 1 - OutElastic(1 - t);
    case Ease::OutElastic:
      return OutElastic(t);
    case Ease::InOutElastic:
      return InOutElastic(t);
    case Ease::InBack:
      return InBack(t);
    case Ease::OutBack:
      return 1 - InBack(1 - t);
    case Ease::InOutBack:
      return InOutBack(t);
    case Ease::InBounce:
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t)) : 0.5f * (1 + OutBounce(2 * t - 1));
  }
  // Reached only by a value outside the enumeration, which then behaves as Linear.
  return t;
}

// clang-format off
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
};
// clang-format on

}  // namespace

float Evaluate(Ease ease, float t) {
  // The ends are pinned so a finished tween lands exactly, whatever rounding the curve has.
  if (!(t > 0)) return 0;  // also catches NaN
  if (t >= 1) return 1;
  return Curve(ease, t);
}

bool EaseFromName(std::string_view name, Ease& out) {
  for (int i = 0; i < kEaseCount; ++i) {
    // The index doubles as the enumerator value. A curve added without a name would still compile,
    // as std::array fills the missing tail with empty views.
    if (kNames[static_cast<size_t>(i)] == name) {
      out = static_cast<Ease>(i);
      return true;
    }
  }
  return false;
}

std::string_view EaseName(Ease ease) {
  int i = static_cast<int>(ease);
  return i >= 0 && i < kEaseCount ? kNames[static_cast<size_t>(i)] : std::string_view{};
}

}  // namespace eng
