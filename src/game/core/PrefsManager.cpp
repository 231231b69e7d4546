#include "game/core/PrefsManager.h"

#include <climits>

namespace game {

namespace {

// Each key's full name, checked against the prefix it is built from.
constexpr bool HasPrefix(std::string_view key, std::string_view prefix) {
  return key.substr(0, prefix.size()) == prefix;
}
using DR = PrefsManager::DailyReward;
static_assert(HasPrefix(DR::LAST_COLLECTED_DAILY_REWARD_DAY, DR::LAST_COLLECTED_DAILY_REWARD_DATE));
static_assert(HasPrefix(DR::LAST_COLLECTED_DAILY_REWARD_MONTH,
                        DR::LAST_COLLECTED_DAILY_REWARD_DATE));
static_assert(HasPrefix(DR::LAST_COLLECTED_DAILY_REWARD_YEAR,
                        DR::LAST_COLLECTED_DAILY_REWARD_DATE));

bool GetFlag(std::string_view key) {
  return Prefs::Store()->GetInt(key, PrefsManager::DEFAULT_MUTE) > 0;
}
void SetFlag(std::string_view key, bool on) {
  Prefs::Store()->SetInt(key, on ? 1 : 0);
}

}  // namespace

int PrefsManager::LevelIndex() {
  return Prefs::Store()->GetInt(LEVEL_INDEX, DEFAULT_LEVEL_INDEX);
}

void PrefsManager::SetLevelIndex(int value) {
  eng::PrefStore* store = Prefs::Store();
  if (store->GetInt(LEVEL_INDEX, DEFAULT_LEVEL_INDEX) < value) store->SetInt(LEVEL_INDEX, value);
}

int PrefsManager::IncrementLevelIndex(int levelsCount) {
  long long next = static_cast<long long>(LevelIndex()) + 1;
  if (next > MAX_LEVEL_INDEX) {
    long long round = levelsCount > 0 ? levelsCount : 1;
    next -= round * ((next - MAX_LEVEL_INDEX + round - 1) / round);
    // The one step down the counter ever takes: the same place in the round of levels.
    Prefs::Store()->SetInt(LEVEL_INDEX, static_cast<int>(next));
    return LevelIndex();
  }
  SetLevelIndex(static_cast<int>(next));
  return LevelIndex();
}

bool PrefsManager::FirstBoot() {
  eng::PrefStore* store = Prefs::Store();
  if (store->GetInt(FIRST_BOOT, DEFAULT_FIRST_BOOT) != 1) return false;
  store->SetInt(FIRST_BOOT, 0);
  return true;
}

bool PrefsManager::MusicMute() {
  return GetFlag(MUSIC_MUTE);
}
void PrefsManager::SetMusicMute(bool muted) {
  SetFlag(MUSIC_MUTE, muted);
}
bool PrefsManager::SoundMute() {
  return GetFlag(SOUND_MUTE);
}
void PrefsManager::SetSoundMute(bool muted) {
  SetFlag(SOUND_MUTE, muted);
}
bool PrefsManager::VibrationsMute() {
  return GetFlag(VIBRATIONS_MUTE);
}
void PrefsManager::SetVibrationsMute(bool muted) {
  SetFlag(VIBRATIONS_MUTE, muted);
}

std::string PrefsManager::BestStarsKey(std::string_view levelId) {
  std::string key(BEST_STARS);
  for (char c : levelId) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    key += plain ? c : '_';
  }
  return key;
}

int PrefsManager::BestStars(std::string_view levelId, bool* odd) {
  const int stored = Prefs::Store()->GetInt(BestStarsKey(levelId), DEFAULT_BEST_STARS);
  const bool outside = stored < 0 || stored > MAX_STARS;
  if (odd) *odd = outside;
  return outside ? DEFAULT_BEST_STARS : stored;
}

bool PrefsManager::RaiseBestStars(std::string_view levelId, int stars) {
  stars = stars < 1 ? 1 : stars > MAX_STARS ? MAX_STARS : stars;
  if (BestStars(levelId) >= stars) return false;
  Prefs::Store()->SetInt(BestStarsKey(levelId), stars);
  return true;
}

LocalDate PrefsManager::DailyReward::GetLastDailyRewardDate() {
  eng::PrefStore* store = Prefs::Store();
  LocalDate date;
  date.day = store->GetInt(LAST_COLLECTED_DAILY_REWARD_DAY, DEFAULT_DAY);
  date.month = store->GetInt(LAST_COLLECTED_DAILY_REWARD_MONTH, DEFAULT_MONTH);
  date.year = store->GetInt(LAST_COLLECTED_DAILY_REWARD_YEAR, DEFAULT_YEAR);
  return date;
}

void PrefsManager::DailyReward::SetLastDailyRewardDate(int day, int month, int year) {
  eng::PrefStore* store = Prefs::Store();
  store->SetInt(LAST_COLLECTED_DAILY_REWARD_DAY, day);
  store->SetInt(LAST_COLLECTED_DAILY_REWARD_MONTH, month);
  store->SetInt(LAST_COLLECTED_DAILY_REWARD_YEAR, year);
}

}  // namespace game
