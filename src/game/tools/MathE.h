#pragma once
// Number magnitudes, K/M/B shortening and half-open range tests.

#include <cstdint>
#include <string>
#include <string_view>

namespace game::MathE {

inline constexpr int thousand = 1000;
inline constexpr int million = 1000000;
inline constexpr int billion = 1000000000;
// 10^12 does not fit 32 bits; nothing reads it (a 32-bit value never reaches it).
inline constexpr int64_t trillion = 1000000000000;

inline constexpr std::string_view thousandShortcut = "K";
inline constexpr std::string_view millionShortcut = "M";
inline constexpr std::string_view billionShortcut = "B";
inline constexpr std::string_view trillionShortcut = "T";

// Single-precision products (value × 0.001 and so on), not divisions.
inline float ToThousand(int value) {
  return static_cast<float>(value) * 0.001f;
}
inline float ToMillion(int value) {
  return static_cast<float>(value) * 0.000001f;
}
inline float ToBillion(int value) {
  return static_cast<float>(value) * 0.000000001f;
}

// "1.23K", "2.5M", "2.15B"; below 1000 (negatives included) the plain number. The magnitude is
// rounded to 2 decimals (ties to even) and printed with at most 7 significant digits and no
// trailing zeros. withSpace puts one space before the suffix — also when there is none.
std::string GetShort(int value, bool withSpace = false);

// min <= value < max.
constexpr bool InRange(int value, int min, int max) {
  return min <= value && value < max;
}
constexpr bool InRange(float value, float min, float max) {
  return min <= value && value < max;
}

}  // namespace game::MathE
