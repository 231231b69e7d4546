// Two games in one process: each App keeps its own services, its own single instances and its own
// log, and neither sees the other.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Node.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/GameServices.h"
#include "game/core/GameSettings.h"
#include "game/core/PrefsManager.h"
#include "support/TestApp.h"

namespace game {
namespace {

using testing_support::TestWorld;

// A small game: settings and an analytics manager that echoes its events, saving into `store`.
struct SmallGame {
  explicit SmallGame(eng::MemoryPrefStore* store)
      : world([this](eng::Scene& s) {
          settings = &s.CreateNode("GameSettings").AddComponent<GameSettings>();
          analytics = &s.CreateNode("Analytics").AddComponent<AnalyticsManager>();
          analytics->DebugLogs = true;
        }) {
    GameServices::Of(world.app).SetPrefStore(store);
    world.Frames(1);
  }
  eng::App& app() { return world.app; }
  size_t Said(std::string_view text) { return world.app.GetLog().Count(text); }

  GameSettings* settings = nullptr;  // set while the world is built, so declared before it
  AnalyticsManager* analytics = nullptr;
  TestWorld world;
};

TEST(GameServices, TwoAppsSideBySideKeepTheirOwnServicesAndLog) {
  eng::MemoryPrefStore firstStore, secondStore;
  auto first = std::make_unique<SmallGame>(&firstStore);
  SmallGame second(&secondStore);

  EXPECT_NE(&GameServices::Of(first->app()), &GameServices::Of(second.app()));
  EXPECT_EQ(&GameServices::Of(first->app()), &GameServices::Of(first->app())) << "one per App";
  EXPECT_EQ(GameSettings::I(first->app()), first->settings);
  EXPECT_EQ(GameSettings::I(second.app()), second.settings);
  EXPECT_EQ(AnalyticsManager::Instance(first->app()), first->analytics);
  EXPECT_EQ(AnalyticsManager::Instance(second.app()), second.analytics);

  AnalyticsManager::LogWinEvent(first->app(), 3);
  EXPECT_EQ(first->Said("Logging an event : level_win"), 1u);
  EXPECT_EQ(second.Said("Logging an event : level_win"), 0u) << "the other game's log is untouched";

  GameSettings::SetMuteMusic(second.app(), true);
  EXPECT_TRUE(PrefsManager::MusicMute(secondStore));
  EXPECT_FALSE(PrefsManager::MusicMute(firstStore));
  EXPECT_FALSE(GameSettings::MuteMusic(first->app()));
  GameSettings::SetMuteMaster(first->app(), true);
  EXPECT_FALSE(GameSettings::MuteMaster(second.app())) << "the master mute is each game's own";

  first.reset();  // the older game goes first; the other plays on with its own
  EXPECT_EQ(AnalyticsManager::Instance(second.app()), second.analytics);
  AnalyticsManager::LogLoseEvent(second.app(), 4);
  EXPECT_EQ(second.Said("Logging an event : level_lose"), 1u);
}

TEST(GameServices, AMissingStoreIsReportedOnceInItsOwnAppsLog) {
  eng::MemoryPrefStore store;
  SmallGame withStore(&store);
  SmallGame without(nullptr);
  const char* kMissing = "PREFS: no preference store was set";
  PrefsManager::SetLevelIndex(GameServices::Of(without.app()).PrefStore(), 5);
  EXPECT_EQ(PrefsManager::LevelIndex(GameServices::Of(without.app()).PrefStore()), 5)
      << "kept in memory for this App";
  EXPECT_EQ(without.Said(kMissing), 1u) << "once, however often it is used";
  EXPECT_EQ(withStore.Said(kMissing), 0u);
  EXPECT_EQ(PrefsManager::LevelIndex(store), -1) << "nothing reached the other game's store";
}

}  // namespace
}  // namespace game
