#include "game/core/DailyRewardManager.h"

#include "game/core/Prefs.h"
#include "game/core/PrefsManager.h"

namespace game {

bool DailyRewardManager::IsDailyRewardDay(const eng::PrefStore& store) {
  LocalDate last = PrefsManager::DailyReward::GetLastDailyRewardDate(store);
  if (!last.IsValid()) return true;
  // A clock that cannot tell the date gives no reward rather than one on every call.
  std::optional<int> days = DaysBetween(last, Clock::Today());
  return days.has_value() && *days > 0;
}

void DailyRewardManager::SetTodayDailyReward(eng::PrefStore& store) {
  LocalDate today = Clock::Today();
  PrefsManager::DailyReward::SetLastDailyRewardDate(store, today.day, today.month, today.year);
}

}  // namespace game
