#pragma once
// Whether the player may collect today's daily reward, by calendar day in local time.
//
// The reward is due when today (Clock::Today) is at least one calendar day after the last
// collection stored by PrefsManager::DailyReward: collecting at 23:50 makes it due again at
// 00:00. A stored date later than today (the clock was turned back) is not due. A stored date
// that is not a real calendar date (say month 13 in a hand-edited file) counts as due, so the
// next collection writes a good date over it. Nothing is cached: every call reads the store.

namespace eng {
class PrefStore;
}

namespace game {

class DailyRewardManager {
 public:
  DailyRewardManager() = delete;

  static bool IsDailyRewardDay(const eng::PrefStore& store);
  // Records today as the day the reward was collected.
  static void SetTodayDailyReward(eng::PrefStore& store);
};

}  // namespace game
