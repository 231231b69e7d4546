/*
 * Turns the player's progress and settings into integer reads and writes on a store the caller
 * passes in. Reads supply a default for an absent key, and the mute switches share one pair of
 * flag helpers. The level index and the best stars are read before they are written, so a lower
 * result does not replace a higher one. Stars are filed under a key built from the level's id,
 * which reading and raising both go through.
 */
#include "game/core/PrefsManager.h"

#include <climits>

namespace game {

namespace {

// Each key's full name, checked against the prefix it is built from.
constexpr bool HasPrefix(std::string_view key, std::string_view prefix) {
  return key.substr(0, prefix.size()) == prefix;
}
using DR = PrefsManager::DailyReward;
// The three names are spelled out in full, so the build stops if one drifts from the shared
// prefix; the endings are not checked.
static_assert(HasPrefix(DR::LAST_COLLECTED_DAILY_REWARD_DAY, DR::LAST_COLLECTED_DAILY_REWARD_DATE));
static_assert(HasPrefix(DR::LAST_COLLECTED_DAILY_REWARD_MONTH,
                        DR::LAST_COLLECTED_DAILY_REWARD_DATE));
static_assert(HasPrefix(DR::LAST_COLLECTED_DAILY_REWARD_YEAR,
                        DR::LAST_COLLECTED_DAILY_REWARD_DATE));

bool GetFlag(const eng::PrefStore& store, std::string_view key) {
  return store.GetInt(key, PrefsManager::DEFAULT_MUTE) > 0;
}
void SetFlag(eng::PrefStore& store, std::string_view key, bool on) {
  store.SetInt(key, on ? 1 : 0);
}

}  // namespace

int PrefsManager::LevelIndex(const eng::PrefStore& store) {
  return store.GetInt(LEVEL_INDEX, DEFAULT_LEVEL_INDEX);
}

void PrefsManager::SetLevelIndex(eng::PrefStore& store, int value) {
  if (store.GetInt(LEVEL_INDEX, DEFAULT_LEVEL_INDEX) < value) store.SetInt(LEVEL_INDEX, value);
}

int PrefsManager::IncrementLevelIndex(eng::PrefStore& store, int levelsCount) {
  // Widened before adding, since a stored INT_MAX plus one would overflow an int.
  long long next = static_cast<long long>(LevelIndex(store)) + 1;
  if (next > MAX_LEVEL_INDEX) {
    // A count of zero or less becomes 1, which keeps the division below defined.
    long long round = levelsCount > 0 ? levelsCount : 1;
    // Rounds the excess up to whole rounds, so the remainder by the level count is kept. With 10
    // levels and next at MAX_LEVEL_INDEX + 3, (3 + 9) / 10 gives one round, and next becomes
    // MAX_LEVEL_INDEX - 7.
    next -= round * ((next - MAX_LEVEL_INDEX + round - 1) / round);
    // The one step down the counter ever takes: the same place in the round of levels.
    store.SetInt(LEVEL_INDEX, static_cast<int>(next));
    return LevelIndex(store);
  }
  SetLevelIndex(store, static_cast<int>(next));
  return LevelIndex(store);
}

bool PrefsManager::FirstBoot(eng::PrefStore& store) {
  if (store.GetInt(FIRST_BOOT, DEFAULT_FIRST_BOOT) != 1) return false;
  store.SetInt(FIRST_BOOT, 0);
  return true;
}

bool PrefsManager::MusicMute(const eng::PrefStore& store) {
  return GetFlag(store, MUSIC_MUTE);
}
void PrefsManager::SetMusicMute(eng::PrefStore& store, bool muted) {
  SetFlag(store, MUSIC_MUTE, muted);
}
bool PrefsManager::SoundMute(const eng::PrefStore& store) {
  return GetFlag(store, SOUND_MUTE);
}
void PrefsManager::SetSoundMute(eng::PrefStore& store, bool muted) {
  SetFlag(store, SOUND_MUTE, muted);
}
bool PrefsManager::VibrationsMute(const eng::PrefStore& store) {
  return GetFlag(store, VIBRATIONS_MUTE);
}
void PrefsManager::SetVibrationsMute(eng::PrefStore& store, bool muted) {
  SetFlag(store, VIBRATIONS_MUTE, muted);
}

std::string PrefsManager::BestStarsKey(std::string_view levelId) {
  std::string key(BEST_STARS);
  for (char c : levelId) {
    // Plain ASCII ranges keep the key independent of the locale: "Level-1" gives
    // "best_stars_level_1".
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    key += plain ? c : '_';
  }
  return key;
}

int PrefsManager::BestStars(const eng::PrefStore& store, std::string_view levelId, bool* odd) {
  const int stored = store.GetInt(BestStarsKey(levelId), DEFAULT_BEST_STARS);
  const bool outside = stored < 0 || stored > MAX_STARS;
  if (odd) *odd = outside;
  return outside ? DEFAULT_BEST_STARS : stored;
}

bool PrefsManager::RaiseBestStars(eng::PrefStore& store, std::string_view levelId, int stars) {
  // Clamped before the comparison, so 5 against a stored 3 counts as 3 and writes nothing.
  stars = stars < 1 ? 1 : stars > MAX_STARS ? MAX_STARS : stars;
  if (BestStars(store, levelId) >= stars) return false;
  store.SetInt(BestStarsKey(levelId), stars);
  return true;
}

LocalDate PrefsManager::DailyReward::GetLastDailyRewardDate(const eng::PrefStore& store) {
  LocalDate date;
  date.day = store.GetInt(LAST_COLLECTED_DAILY_REWARD_DAY, DEFAULT_DAY);
  date.month = store.GetInt(LAST_COLLECTED_DAILY_REWARD_MONTH, DEFAULT_MONTH);
  date.year = store.GetInt(LAST_COLLECTED_DAILY_REWARD_YEAR, DEFAULT_YEAR);
  return date;
}

// Day comes first here, while LocalDate's fields start with the year; swapped ints would still
// compile.
void PrefsManager::DailyReward::SetLastDailyRewardDate(eng::PrefStore& store, int day, int month,
                                                       int year) {
  store.SetInt(LAST_COLLECTED_DAILY_REWARD_DAY, day);
  store.SetInt(LAST_COLLECTED_DAILY_REWARD_MONTH, month);
  store.SetInt(LAST_COLLECTED_DAILY_REWARD_YEAR, year);
}

}  // namespace game
