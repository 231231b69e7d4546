#pragma once
// The player's lasting progress and settings: a handful of integers in a preference store (the
// game's is its App's, GameServices::PrefStore()).
//
// PrefsManager keeps no state: every call reads or writes the store it is given right away, so
// whatever the store holds is what the game sees.
//
// Keys and the values read when a key is absent:
//   level_index                         -1     highest level reached; never decreases
//   first_boot                           1     1 until the first FirstBoot() call
//   last_collected_daily_reward_day      1  | the day the daily reward was last collected
//   last_collected_daily_reward_month    1  | (1 January 2000 on a fresh install)
//   last_collected_daily_reward_year  2000  |
//   music_mute, sound_mute, vibrations_mute  0  (written 1 = muted, 0 = not; read: > 0 = muted)
//   best_stars_<level>                   0     the most stars a level was won with (1 to 3), one
//                                              key per level: <level> is its id (BestStarsKey)

#include <climits>
#include <string>
#include <string_view>

#include "engine/prefs/PrefStore.h"
#include "game/core/Prefs.h"

namespace game {

class PrefsManager {
 public:
  static constexpr std::string_view LEVEL_INDEX = "level_index";
  static constexpr std::string_view FIRST_BOOT = "first_boot";
  static constexpr std::string_view MUSIC_MUTE = "music_mute";
  static constexpr std::string_view SOUND_MUTE = "sound_mute";
  static constexpr std::string_view VIBRATIONS_MUTE = "vibrations_mute";

  static constexpr int DEFAULT_LEVEL_INDEX = -1;
  static constexpr int DEFAULT_FIRST_BOOT = 1;
  static constexpr int DEFAULT_MUTE = 0;
  static constexpr std::string_view BEST_STARS = "best_stars_";
  static constexpr int DEFAULT_BEST_STARS = 0;
  static constexpr int MAX_STARS = 3;

  PrefsManager() = delete;

  // The stored level index, -1 when none was ever stored.
  static int LevelIndex(const eng::PrefStore& store);
  // Stores `value` only when it is above the stored index (-1 when absent); an equal or lower
  // value is ignored, so the index never goes down.
  static void SetLevelIndex(eng::PrefStore& store, int value);
  // The highest index the counter is raised to: the level numbers shown (index + 2) and sent
  // (index + 2) stay within an int.
  static constexpr int MAX_LEVEL_INDEX = INT_MAX - 2;
  // Raises the index by one (from -1 when absent, so the first call stores 0), so the level dealt
  // next, (index + 1) mod levelsCount, is the one after. Where one more would pass
  // MAX_LEVEL_INDEX (a hand-edited save), the index steps back by whole rounds of levelsCount
  // instead: it stays in range and the next level is still the one after, never the same one
  // again. Returns the index afterwards.
  static int IncrementLevelIndex(eng::PrefStore& store, int levelsCount);

  // True exactly once per install: while "first_boot" holds 1 (or is absent), stores 0 and
  // returns true; otherwise returns false.
  static bool FirstBoot(eng::PrefStore& store);

  // Mute switches: a stored value above 0 reads as muted (0, -1 or any negative value does not);
  // writes store 1 for muted, 0 for not muted.
  static bool MusicMute(const eng::PrefStore& store);
  static void SetMusicMute(eng::PrefStore& store, bool muted);
  static bool SoundMute(const eng::PrefStore& store);
  static void SetSoundMute(eng::PrefStore& store, bool muted);
  static bool VibrationsMute(const eng::PrefStore& store);
  static void SetVibrationsMute(eng::PrefStore& store, bool muted);

  // Best stars, one key per level: "best_stars_" + `levelId` (lower case, digits and '_'; any other
  // character of the id becomes '_').
  static std::string BestStarsKey(std::string_view levelId);
  // The most stars the level was won with: 1 to 3, or 0 when it was never won. A stored value
  // outside 0..3 (a hand edit) reads as 0 for that level alone, and `odd`, when given, is set; a
  // value that is not an integer falls back the same way through the store. The store is left as
  // it is.
  static int BestStars(const eng::PrefStore& store, std::string_view levelId, bool* odd = nullptr);
  // Stores `stars` (clamped to 1..3) when it is more than BestStars reads; returns whether it
  // stored. An odd stored value counts as 0, so the first win writes over it.
  static bool RaiseBestStars(eng::PrefStore& store, std::string_view levelId, int stars);

  class DailyReward {
   public:
    // Prefix of the three date keys: <prefix>_day, <prefix>_month, <prefix>_year.
    static constexpr std::string_view LAST_COLLECTED_DAILY_REWARD_DATE =
        "last_collected_daily_reward";
    static constexpr std::string_view LAST_COLLECTED_DAILY_REWARD_DAY =
        "last_collected_daily_reward_day";
    static constexpr std::string_view LAST_COLLECTED_DAILY_REWARD_MONTH =
        "last_collected_daily_reward_month";
    static constexpr std::string_view LAST_COLLECTED_DAILY_REWARD_YEAR =
        "last_collected_daily_reward_year";

    static constexpr int DEFAULT_DAY = 1;
    static constexpr int DEFAULT_MONTH = 1;
    static constexpr int DEFAULT_YEAR = 2000;

    DailyReward() = delete;

    // Reads day, month, then year, each falling back to its own default (1 January 2000 on a
    // fresh install). The fields are returned as stored: the date may be impossible when the
    // file was edited by hand.
    static LocalDate GetLastDailyRewardDate(const eng::PrefStore& store);
    // Stores day, then month, then year, exactly as given.
    static void SetLastDailyRewardDate(eng::PrefStore& store, int day, int month, int year);
  };
};

}  // namespace game
