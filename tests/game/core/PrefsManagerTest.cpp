/*
 * Checks the saved progress, mute switches, daily reward date and best stars against an in-memory
 * store, comparing what the calls return with the raw integers under each key. The functions under
 * test take the store as an argument, so a test plants raw values, makes a call and reads the
 * store again. Absent keys and hand-edited values count as normal input with a defined result. The
 * date tests also steer Clock::Today, a process-wide hook that the fixture points at its own
 * _today and puts back after each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/MemoryPrefStore.h"
#include "game/core/DailyRewardManager.h"
#include "game/core/Prefs.h"
#include "game/core/PrefsManager.h"
#include "game/levels/LevelController.h"

using game::Clock;
using game::DailyRewardManager;
using game::LocalDate;
using game::PrefsManager;
using DailyReward = game::PrefsManager::DailyReward;

namespace {

// The date is kept as three separate integers, so a store can hold only part of one or a
// combination that is no real day. The tests below cover both.
constexpr const char* kDay = "last_collected_daily_reward_day";
constexpr const char* kMonth = "last_collected_daily_reward_month";
constexpr const char* kYear = "last_collected_daily_reward_year";

// A fresh install: an empty store, and a clock that says whatever `today` holds.
class PrefsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda reads _today on every call, so a test moves the calendar just by assigning to it.
    // It captures the fixture, so TearDown has to replace it: the hook outlives the test and would
    // otherwise read a destroyed object.
    Clock::Today = [this] { return _today; };
  }
  void TearDown() override { Clock::Today = &Clock::SystemToday; }
  eng::MemoryPrefStore _store;
  LocalDate _today{2024, 3, 15};
};

TEST_F(PrefsManagerTest, FreshInstall) {
  EXPECT_EQ(PrefsManager::LevelIndex(_store), -1);
  // Asking uses up the answer: the first call returns true and stores 0, so later calls return
  // false. The default of 99 in the next check shows that the 0 was really written.
  EXPECT_TRUE(PrefsManager::FirstBoot(_store));
  EXPECT_EQ(_store.GetInt("first_boot", 99), 0);
  EXPECT_FALSE(PrefsManager::FirstBoot(_store));
  EXPECT_FALSE(PrefsManager::FirstBoot(_store));
  EXPECT_TRUE(DailyRewardManager::IsDailyRewardDay(_store));
  // With nothing stored, the last collection reads as the first day of 2000, long before _today,
  // which is why a fresh install is due its reward.
  EXPECT_EQ(DailyReward::GetLastDailyRewardDate(_store), (LocalDate{2000, 1, 1}));
}

TEST_F(PrefsManagerTest, FirstBootOnlyForAStoredOne) {
  _store.SetInt("first_boot", 2);
  EXPECT_FALSE(PrefsManager::FirstBoot(_store));
  EXPECT_EQ(_store.GetInt("first_boot", 0), 2) << "a value other than 1 is left alone";
}

struct LevelCase {
  std::optional<int> stored;
  int offered;
  std::optional<int> expected;  // std::nullopt: the key must stay absent
};

// An absent index reads as -1, so offering -1 or -5 raises nothing and must not create the key,
// while 0 is higher and gets stored. The INT_MAX and INT_MIN pair needs a plain comparison, as
// subtracting one from the other would overflow.
TEST_F(PrefsManagerTest, SetLevelIndexNeverLowersTheStoredValue) {
  const LevelCase cases[] = {
      {7, 5, 7},
      {7, 7, 7},
      {7, 8, 8},
      {std::nullopt, -1, std::nullopt},
      {std::nullopt, -5, std::nullopt},
      {std::nullopt, 0, 0},
      {INT_MAX, INT_MIN, INT_MAX},
  };
  for (const LevelCase& c : cases) {
    _store.Clear();
    if (c.stored) _store.SetInt("level_index", *c.stored);
    PrefsManager::SetLevelIndex(_store, c.offered);
    SCOPED_TRACE(::testing::Message()
                 << "stored " << c.stored.value_or(-999) << ", offered " << c.offered);
    // LevelIndex gives -1 both for an absent key and for a stored -1, so HasKey is needed to tell
    // them apart.
    EXPECT_EQ(_store.HasKey("level_index"), c.expected.has_value());
    EXPECT_EQ(PrefsManager::LevelIndex(_store), c.expected.value_or(-1));
  }
}

// A plain +1 would overflow at INT_MAX, and stopping at a maximum would deal the same level
// forever. The index must instead fall back near the top to a value that still leads to the next
// level.
TEST_F(PrefsManagerTest, IncrementLevelIndexDealsTheNextLevelEvenFromTheTopOfTheRange) {
  constexpr int kLevels = 8;
  EXPECT_EQ(PrefsManager::IncrementLevelIndex(_store, kLevels), 0) << "from the absent -1";
  EXPECT_EQ(_store.GetInt("level_index", -1), 0);
  EXPECT_EQ(PrefsManager::IncrementLevelIndex(_store, kLevels), 1);

  // From a hand-edited save at the very top, and from the highest index a win reaches: every win
  // still deals the level after the last one, and the index stays in range.
  for (int start : {INT_MAX, INT_MAX - 1, PrefsManager::MAX_LEVEL_INDEX}) {
    _store.SetInt("level_index", start);
    SCOPED_TRACE(::testing::Message() << "from " << start);
    int dealt =
        game::LevelController::LevelAfterProgress(PrefsManager::LevelIndex(_store), kLevels);
    // 24 wins are three full rounds of eight levels, so every start goes through the fall from the
    // top at least once.
    for (int win = 0; win < 3 * kLevels; ++win) {
      int index = PrefsManager::IncrementLevelIndex(_store, kLevels);
      EXPECT_LE(index, PrefsManager::MAX_LEVEL_INDEX);
      // Together with the upper bound this leaves a window of eight indexes, one for each level.
      // Even from INT_MAX the first win must land inside it.
      EXPECT_GT(index, PrefsManager::MAX_LEVEL_INDEX - kLevels);
      int next = game::LevelController::LevelAfterProgress(index, kLevels);
      // The order of levels must not skip or repeat at the fall: after level 7 comes (7 + 1) % 8 =
      // 0, and after 3 comes 4.
      EXPECT_EQ(next, (dealt + 1) % kLevels) << "after win " << win;
      dealt = next;
    }
  }
  // With one level there is nothing to move on to: the index stays at the top.
  _store.SetInt("level_index", INT_MAX);
  EXPECT_EQ(PrefsManager::IncrementLevelIndex(_store, 1), PrefsManager::MAX_LEVEL_INDEX);
  // A level count of 0 must give the same answer as 1, so the count may not be used as a divisor
  // unchecked.
  EXPECT_EQ(PrefsManager::IncrementLevelIndex(_store, 0), PrefsManager::MAX_LEVEL_INDEX);
}

TEST_F(PrefsManagerTest, EveryCallReadsTheStoreAsItIsNow) {
  // A remembered 4 would show up here as a wrong answer, because the raw write of 2 bypasses
  // SetLevelIndex and its rule against lowering.
  PrefsManager::SetLevelIndex(_store, 4);
  _store.SetInt("level_index", 2);  // edited behind the manager's back
  EXPECT_EQ(PrefsManager::LevelIndex(_store), 2);
}

TEST_F(PrefsManagerTest, MuteSwitchesUseTheirOwnKeys) {
  struct MuteCase {
    const char* key;
    bool (*get)(const eng::PrefStore&);
    void (*set)(eng::PrefStore&, bool);
  };
  const MuteCase cases[] = {
      {"music_mute", &PrefsManager::MusicMute, &PrefsManager::SetMusicMute},
      {"sound_mute", &PrefsManager::SoundMute, &PrefsManager::SetSoundMute},
      {"vibrations_mute", &PrefsManager::VibrationsMute, &PrefsManager::SetVibrationsMute},
  };
  for (const MuteCase& c : cases) {
    SCOPED_TRACE(c.key);
    _store.Clear();
    EXPECT_FALSE(c.get(_store));
    c.set(_store, true);
    // Comparing the whole map shows that the setter wrote 1 under its own key and touched no
    // other. Switching off later stores 0 and does not remove the key, which the default of -1
    // would reveal.
    EXPECT_EQ(_store.Values(), (std::map<std::string, int, std::less<>>{{c.key, 1}}));
    EXPECT_TRUE(c.get(_store));
    c.set(_store, false);
    EXPECT_EQ(_store.GetInt(c.key, -1), 0);
    EXPECT_FALSE(c.get(_store));
  }
}

TEST_F(PrefsManagerTest, OnlyAStoredValueAboveZeroReadsAsMuted) {
  struct StoredCase {
    int stored;
    bool muted;
  };
  const StoredCase cases[] = {{-1, false}, {INT_MIN, false}, {0, false}, {1, true}, {7, true}};
  for (const char* key : {"music_mute", "sound_mute", "vibrations_mute"}) {
    for (const StoredCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << key << " = " << c.stored);
      _store.Clear();
      _store.SetInt(key, c.stored);
      // Picks the getter that belongs to the key; whatever is not music or sound falls through to
      // vibrations, so a new key in the list needs its own branch here.
      bool read = std::string_view(key) == "music_mute"   ? PrefsManager::MusicMute(_store)
                  : std::string_view(key) == "sound_mute" ? PrefsManager::SoundMute(_store)
                                                          : PrefsManager::VibrationsMute(_store);
      EXPECT_EQ(read, c.muted);
    }
  }
}

// ---- Daily reward ---------------------------------------------------------------------------

TEST_F(PrefsManagerTest, RewardIsDueAgainOnTheNextCalendarDay) {
  EXPECT_TRUE(DailyRewardManager::IsDailyRewardDay(_store));
  // Collected late in the evening of the 15th...
  DailyRewardManager::SetTodayDailyReward(_store);
  EXPECT_EQ(DailyReward::GetLastDailyRewardDate(_store), _today);
  EXPECT_EQ(_store.GetInt(kDay, 0), 15);
  EXPECT_EQ(_store.GetInt(kMonth, 0), 3);
  EXPECT_EQ(_store.GetInt(kYear, 0), 2024);
  EXPECT_FALSE(DailyRewardManager::IsDailyRewardDay(_store));
  // ...and checked an hour later, just after midnight: the date is all that counts.
  _today = {2024, 3, 16};
  EXPECT_TRUE(DailyRewardManager::IsDailyRewardDay(_store));
}

// Day, month and year stand in the order the setter takes them, while LocalDate lists the year
// first. The same day is therefore 15, 3, 2024 on the left and {2024, 3, 15} on the right.
struct RewardCase {
  const char* name;
  int day, month, year;  // stored last collection, as the store holds it
  LocalDate today;
  bool due;
};

// Three outcomes are covered: an earlier date is due, today or a later date is not, and a stored
// date that does not exist is due as if nothing had been collected. The year 70000 must be
// rejected before it is narrowed: cut to 16 bits it would become 4464, a valid date in the future,
// and the reward would not be due.
TEST_F(PrefsManagerTest, IsDailyRewardDayByStoredDate) {
  const RewardCase cases[] = {
      {"same day", 15, 3, 2024, {2024, 3, 15}, false},
      {"over a month end", 31, 3, 2024, {2024, 4, 1}, true},
      {"over a year end", 31, 12, 2023, {2024, 1, 1}, true},
      {"onto a leap day", 28, 2, 2024, {2024, 2, 29}, true},
      {"same day of another month", 15, 2, 2024, {2024, 3, 15}, true},
      {"same day and month a year earlier", 15, 3, 2023, {2024, 3, 15}, true},
      {"stored date is tomorrow", 16, 3, 2024, {2024, 3, 15}, false},
      {"stored date is next year", 1, 1, 2025, {2024, 12, 31}, false},
      {"month 13", 1, 13, 2024, {2024, 3, 15}, true},
      {"30 February", 30, 2, 2024, {2024, 3, 15}, true},
      {"day 0", 0, 3, 2024, {2024, 3, 15}, true},
      {"negative month", 1, -4, 2024, {2024, 3, 15}, true},
      {"year past the calendar's range", 1, 1, 70000, {2024, 3, 15}, true},
  };
  for (const RewardCase& c : cases) {
    SCOPED_TRACE(c.name);
    DailyReward::SetLastDailyRewardDate(_store, c.day, c.month, c.year);
    _today = c.today;
    EXPECT_EQ(DailyRewardManager::IsDailyRewardDay(_store), c.due);
  }
}

// Each field has its own fallback: the year 2024 is kept while month and day become 1, so the
// result is 1 January 2024 and not the whole default date of 2000.
TEST_F(PrefsManagerTest, MissingDateFieldsFallBackOneByOne) {
  _store.SetInt(kYear, 2024);
  EXPECT_EQ(DailyReward::GetLastDailyRewardDate(_store), (LocalDate{2024, 1, 1}));
  _today = {2024, 1, 1};
  EXPECT_FALSE(DailyRewardManager::IsDailyRewardDay(_store));
}

// Records the order of reads and writes.
class JournalStore final : public eng::PrefStore {
 public:
  // Gives back the default every time, so nothing that was set can be read again; the store serves
  // only to watch the calls.
  int GetInt(std::string_view key, int defaultValue) const override {
    journal.push_back("get " + std::string(key));
    return defaultValue;
  }
  void SetInt(std::string_view key, int value) override {
    journal.push_back("set " + std::string(key) + "=" + std::to_string(value));
  }
  bool HasKey(std::string_view) const override { return false; }
  // Mutable because GetInt is const and still has to record its call.
  mutable std::vector<std::string> journal;
};

// Day, month and year have different values, so swapped fields would show. The reads have to be
// separate steps, because the order would be unspecified if they were arguments of one function
// call.
TEST_F(PrefsManagerTest, DateFieldsGoDayMonthYear) {
  JournalStore journal;
  DailyReward::SetLastDailyRewardDate(journal, 9, 8, 2031);
  DailyReward::GetLastDailyRewardDate(journal);
  EXPECT_EQ(journal.journal,
            (std::vector<std::string>{
                std::string("set ") + kDay + "=9", std::string("set ") + kMonth + "=8",
                std::string("set ") + kYear + "=2031", std::string("get ") + kDay,
                std::string("get ") + kMonth, std::string("get ") + kYear}));
}

TEST(LocalDate, DaysBetweenCountsCalendarDays) {
  // From 31 December, 31 days lead to the end of January, 29 more to the end of February in the
  // leap year 2024, and one to 1 March: 61. Swapping the dates only changes the sign.
  EXPECT_EQ(game::DaysBetween({2023, 12, 31}, {2024, 3, 1}), 61);
  EXPECT_EQ(game::DaysBetween({2024, 3, 1}, {2023, 12, 31}), -61);
  EXPECT_EQ(game::DaysBetween({2023, 2, 29}, {2023, 3, 1}), std::nullopt) << "2023 is no leap year";
}

}  // namespace

// Best stars, one key per level: what a stored value reads as, and what a win then stores.
TEST_F(PrefsManagerTest, BestStarsFallBackPerLevelAndOnlyEverRise) {
  // A value outside 0 to 3 reads as 0 and is flagged as odd. The next win is compared with that 0
  // and not with the raw number, so a stored 7 is replaced by a single star, while a real 2 is not
  // lowered by it.
  struct Case {
    const char* what;
    std::optional<int> stored;  // under best_stars_level_4; none: absent
    int reads;
    bool odd;
    int win;       // stars of the next win
    int afterWin;  // stored then
  };
  const Case cases[] = {
      {"absent", std::nullopt, 0, false, 2, 2},
      {"two, then one star", 2, 2, false, 1, 2},
      {"two, then three", 2, 2, false, 3, 3},
      {"three stays three", 3, 3, false, 3, 3},
      {"above three (a hand edit)", 7, 0, true, 1, 1},
      {"negative", -1, 0, true, 2, 2},
      {"the smallest int", INT_MIN, 0, true, 3, 3},
      {"a win above three is kept as three", std::nullopt, 0, false, 9, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    _store = eng::MemoryPrefStore();
    _store.SetInt("best_stars_level_3", 1);  // a neighbour that must stay as it is
    if (c.stored) _store.SetInt("best_stars_level_4", *c.stored);
    // Starts as the opposite of the expected flag, so BestStars has to write it in both cases and
    // not only when the value is odd.
    bool odd = !c.odd;
    EXPECT_EQ(PrefsManager::BestStars(_store, "Level_4", &odd), c.reads);
    EXPECT_EQ(odd, c.odd);
    EXPECT_EQ(PrefsManager::BestStars(_store, "Level_3"), 1);
    // The result is limited to three before it is stored: a win of 9 is kept as 3, so a win never
    // leaves a value that would later read as odd.
    PrefsManager::RaiseBestStars(_store, "Level_4", c.win);
    EXPECT_EQ(_store.GetInt("best_stars_level_4", -99), c.afterWin);
    EXPECT_EQ(_store.GetInt("best_stars_level_3", -99), 1);
  }
}

// The id is put in lower case, and hyphens, quotes and spaces become underscores, while digits and
// underscores stay. Changing this mapping would leave stars that are already saved under keys
// nobody reads.
TEST_F(PrefsManagerTest, BestStarsKeysAreLowerCaseWordsOfTheLevelId) {
  EXPECT_EQ(PrefsManager::BestStarsKey("Level_12"), "best_stars_level_12");
  EXPECT_EQ(PrefsManager::BestStarsKey("picture_red-pear"), "best_stars_picture_red_pear");
  EXPECT_EQ(PrefsManager::BestStarsKey("a\"b c"), "best_stars_a_b_c");
}
