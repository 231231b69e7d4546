/*
 * Checks what GameEngine does when an app starts: it binds the listed components and data assets
 * in the scene's container, and its start-up hook leads the app to Main and sets frame rate,
 * orientation and touch. The binding tests register a scene, launch it and then ask the container
 * what it holds or read the failure message. One start-up test runs two apps on the same
 * preference store to see what lasts between launches. Two short tests at the end cover the layer
 * lookup of GameConstants and the Init of GameData.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/app/App.h"
#include "engine/di/Container.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "game/core/GameConstants.h"
#include "game/core/GameEngine.h"
#include "game/core/GameServices.h"
#include "game/levels/GameData.h"
#include "game/levels/LevelController.h"

using game::GameConstants;
using game::GameData;
using game::GameEngine;

namespace {

// A pair related by inheritance, to show that a binding counts for the exact class and not for its
// base.
class BaseService : public eng::Component {};
class DerivedService : public BaseService {};

// Asks the container for a BaseService, as a game state asks for its collaborators.
class BaseServiceConsumer : public eng::Component {
 public:
  // The name passed along is what the failure message gives as the consumer.
  void Inject(eng::Container& c) override {
    _service = &c.Resolve<BaseService>("BaseServiceConsumer");
  }

 private:
  BaseService* _service = nullptr;
};

struct World {
  eng::App app;
  World() { app.GetLog().SetEcho(false); }
  // Needs a launched app: the container belongs to the active scene.
  eng::Container& Container() { return app.ActiveScene()->GetContainer(); }
};

TEST(GameEngineBindings, EachEntryIsReachableOnlyUnderItsOwnClass) {
  World w;
  GameData data;
  // Filled in by the scene builder below, so both pointers are null until Launch has run it.
  DerivedService* derived = nullptr;
  GameEngine* engine = nullptr;
  w.app.RegisterScene("Main", [&](eng::Scene& s) {
    eng::Node& root = s.CreateNode("Root");
    derived = &root.AddComponent<DerivedService>();
    engine = &root.AddComponent<GameEngine>();
    engine->SetComponentsToBind({derived});
    engine->SetDataAssetsToBind({&data});
  });
  ASSERT_TRUE(w.app.Launch("Main")) << w.app.FailureMessage();

  eng::Container& c = w.Container();
  EXPECT_EQ(&c.Resolve<DerivedService>("test"), derived);
  EXPECT_EQ(&c.Resolve<GameData>("test"), &data);
  // The engine is bound too, although neither list names it.
  EXPECT_EQ(&c.Resolve<GameEngine>("test"), engine);
  EXPECT_FALSE(c.Has<BaseService>());
  EXPECT_FALSE(c.Has<eng::Component>());
  EXPECT_FALSE(c.Has<eng::Object>());
  EXPECT_FALSE(c.Has<eng::SceneInstaller>());
}

TEST(GameEngineBindings, EmptyEntriesAreLoggedAndSkipped) {
  World w;
  GameData data;
  DerivedService* derived = nullptr;
  w.app.RegisterScene("Main", [&](eng::Scene& s) {
    eng::Node& root = s.CreateNode("Root");
    derived = &root.AddComponent<DerivedService>();
    auto& engine = root.AddComponent<GameEngine>();
    // The empty slots sit at different places, 0 here and 1 in the data assets, so each log line
    // must give the position in its own list.
    engine.SetComponentsToBind({nullptr, derived});
    engine.SetDataAssetsToBind({&data, nullptr});
  });
  ASSERT_TRUE(w.app.Launch("Main")) << w.app.FailureMessage();

  EXPECT_TRUE(
      w.app.GetLog().Contains("entry 0 of _componentsToBind is empty", eng::LogLevel::Error));
  EXPECT_TRUE(
      w.app.GetLog().Contains("entry 1 of _dataAssetsToBind is empty", eng::LogLevel::Error));
  EXPECT_EQ(&w.Container().Resolve<DerivedService>("test"), derived);
  EXPECT_EQ(&w.Container().Resolve<GameData>("test"), &data);
}

struct MissingCase {
  const char* label;
  std::function<void(eng::Scene&)> build;
  const char* consumer;
  const char* type;
};

TEST(GameEngineBindings, AMissingRegistrationFailsTheSceneNamingConsumerAndClass) {
  const MissingCase cases[] = {
      {"level controller without GameData",
       [](eng::Scene& s) {
         eng::Node& root = s.CreateNode("Root");
         // The engine is there but its lists are not set, so GameData is unbound when the
         // controller asks for it.
         root.AddComponent<GameEngine>();
         root.AddComponent<game::LevelController>();
       },
       "LevelController", "GameData"},
      {"base-class field, derived registration",
       [](eng::Scene& s) {
         eng::Node& root = s.CreateNode("Root");
         auto& derived = root.AddComponent<DerivedService>();
         root.AddComponent<GameEngine>().SetComponentsToBind({&derived});
         root.AddComponent<BaseServiceConsumer>();
       },
       "BaseServiceConsumer", "BaseService"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.label);
    // A new app for each case, so that no scene or failure message carries over.
    World w;
    w.app.RegisterScene("Main", tc.build);
    EXPECT_FALSE(w.app.Launch("Main"));
    EXPECT_NE(w.app.FailureMessage().find(tc.consumer), std::string::npos)
        << w.app.FailureMessage();
    EXPECT_NE(w.app.FailureMessage().find(tc.type), std::string::npos) << w.app.FailureMessage();
  }
}

// A launch through the start-up hook, with a fresh preference store.
class StartupTest : public ::testing::Test {
 protected:
  // Registers "Boot" and "Main", counting how often each is built; the App saves into _store
  // (which outlives it).
  void Register(eng::App& app) {
    app.GetLog().SetEcho(false);
    game::GameServices::Of(app).SetPrefStore(&_store);
    app.RegisterScene("Boot", [this](eng::Scene&) { ++_bootBuilds; });
    app.RegisterScene("Main", [this](eng::Scene&) { ++_mainBuilds; });
    GameEngine::RegisterStartupHook(app);
  }

  eng::MemoryPrefStore _store;
  int _bootBuilds = 0;
  int _mainBuilds = 0;
};

TEST_F(StartupTest, AnotherFirstSceneLeadsToMain) {
  eng::App app;
  Register(app);
  // These three differ from what is expected below, so the checks can pass only if the start-up
  // changes them.
  app.SetTargetFrameRate(30);
  app.SetOrientation(eng::ScreenOrientation::Landscape);
  app.SetMultiTouchEnabled(true);
  ASSERT_TRUE(app.Launch("Boot"));
  app.Step(1.0f / 60);

  EXPECT_EQ(app.ActiveSceneName(), "Main");
  // Boot is never built even though it was the scene asked for: the app is led to Main before
  // Boot's builder runs.
  EXPECT_EQ(_bootBuilds, 0);
  EXPECT_EQ(_mainBuilds, 1);
  EXPECT_EQ(app.TargetFrameRate(), 60);
  EXPECT_EQ(app.Orientation(), eng::ScreenOrientation::Portrait);
  EXPECT_FALSE(app.MultiTouchEnabled());
}

TEST_F(StartupTest, MainAsFirstSceneLoadsNothingFurther) {
  eng::App app;
  Register(app);
  ASSERT_TRUE(app.Launch("Main"));
  // A few frames are run so that a late second load of Main would show in the count.
  for (int i = 0; i < 3; ++i) app.Step(1.0f / 60);

  EXPECT_EQ(app.ActiveSceneName(), "Main");
  EXPECT_EQ(_mainBuilds, 1);
  EXPECT_EQ(_bootBuilds, 0);
}

TEST_F(StartupTest, FirstBootIsStoredAsZeroAndStaysZero) {
  ASSERT_FALSE(_store.HasKey("first_boot"));
  for (int launch = 0; launch < 2; ++launch) {
    SCOPED_TRACE(launch);
    eng::App app;
    Register(app);
    ASSERT_TRUE(app.Launch("Main"));
    EXPECT_TRUE(_store.HasKey("first_boot"));
    // The fallback 99 differs from 0, so a 0 here is the stored value. The second round starts
    // with the key left by the first.
    EXPECT_EQ(_store.GetInt("first_boot", 99), 0);
  }
}

TEST(GameConstantsTest, LevelLayersAreReadFromTheLayerTableOnEveryRead) {
  {
    eng::App app;
    // No layer bears the name yet, which reads as -1.
    EXPECT_EQ(GameConstants::VisibleLevel(app), -1);
    EXPECT_EQ(GameConstants::InvisibleLevel(app), -1);
    app.SetLayerName(9, "level_visible");
    EXPECT_EQ(GameConstants::VisibleLevel(app), 9);
    EXPECT_EQ(GameConstants::InvisibleLevel(app), -1);
    app.SetLayerName(10, "level_invisible");
    EXPECT_EQ(GameConstants::InvisibleLevel(app), 10);
    // Renaming layer 9 takes the name away, and the next read gives -1, so no earlier answer is
    // kept.
    app.SetLayerName(9, "something_else");
    EXPECT_EQ(GameConstants::VisibleLevel(app), -1);
  }
}

TEST(GameDataTest, InitForgetsTheLevelChoice) {
  game::Level level("Level_0");
  GameData data;
  data.CurrentLevel = &level;
  ASSERT_EQ(data.CurrentLevel.Get(), &level);
  data.Init();
  EXPECT_EQ(data.CurrentLevel.Get(), nullptr);
}

}  // namespace
