#pragma once
// The dates of the player's progress, and how the game learns today's date. (The preference
// store itself is the App's: GameServices::PrefStore().)
//
// Clock::Today: today's date in the local time zone. Tests assign their own function and put
// Clock::SystemToday back when done.

#include <chrono>
#include <ctime>
#include <functional>
#include <optional>

namespace game {

// A calendar date as the player sees it (local time). May hold an impossible date when it comes
// from a hand-edited file; check IsValid before doing date arithmetic.
struct LocalDate {
  int year = 2000;
  int month = 1;
  int day = 1;

  // True for a real calendar date: year -32767..32767, month 1..12, day within that month.
  bool IsValid() const {
    if (year < -32767 || year > 32767 || month < 1 || month > 12 || day < 1 || day > 31)
      return false;
    return ToChrono().ok();
  }
  // Only meaningful for fields within the ranges above.
  std::chrono::year_month_day ToChrono() const {
    return std::chrono::year_month_day{std::chrono::year{year},
                                       std::chrono::month{static_cast<unsigned>(month)},
                                       std::chrono::day{static_cast<unsigned>(day)}};
  }
  friend bool operator==(const LocalDate&, const LocalDate&) = default;
};

// Whole calendar days from `from` to `to`: 1 for consecutive days, 0 for the same day, negative
// when `to` comes first. std::nullopt when either date is not valid.
inline std::optional<int> DaysBetween(const LocalDate& from, const LocalDate& to) {
  if (!from.IsValid() || !to.IsValid()) return std::nullopt;
  auto days = std::chrono::sys_days{to.ToChrono()} - std::chrono::sys_days{from.ToChrono()};
  return static_cast<int>(days.count());
}

class Clock {
 public:
  // The date of the system clock in the local time zone.
  static LocalDate SystemToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return LocalDate{};
    return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  }

  // Today's local date, as the game's helpers see it. Replaceable (tests); never leave it empty.
  static inline std::function<LocalDate()> Today = &Clock::SystemToday;
};

}  // namespace game
