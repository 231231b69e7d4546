/*
 * Follows a level from its asset name to its place in the scene: the name is parsed to an index, a
 * container filters a loader's assets into an ordered catalogue searched by index, and a
 * controller spawns a chosen level. The container tests pass the loader straight in. The
 * controller tests launch a scene on an App, with the loader set on that App beforehand, since the
 * catalogue is filled during the launch. The last test covers the arithmetic that turns a stored
 * progress counter into a catalogue index.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "game/core/GameEngine.h"
#include "game/levels/GameData.h"
#include "game/levels/Level.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelPrefabBase.h"
#include "game/levels/LevelTemplateAsset.h"
#include "game/levels/LevelsContainer.h"

using game::GameData;
using game::ILevel;
using game::Level;
using game::LevelController;
using game::LevelPrefabBase;
using game::LevelsContainer;
using game::LevelTemplateAsset;
using Assets = std::vector<std::shared_ptr<eng::Object>>;

namespace {

std::shared_ptr<Level> MakeLevel(const std::string& name) {
  return std::make_shared<Level>(name);
}

// The index is set on the component by hand and is not parsed from the name here. The prefab is
// empty, so these templates serve lookups, not spawning.
std::shared_ptr<LevelTemplateAsset> MakeTemplate(const std::string& name, int index) {
  auto component = std::make_unique<LevelPrefabBase>();
  component->SetIndex(index);
  return std::make_shared<LevelTemplateAsset>(name, eng::Prefab{}, std::move(component));
}

// Captures the assets by value, so the loader shares ownership and keeps them alive as long as it
// exists. It ignores the path.
game::LevelAssetLoader LoaderOf(Assets assets) {
  return [assets](const std::string&) { return assets; };
}

TEST(LevelIndex, ReadFromTheAssetName) {
  struct Case {
    const char* name;
    int index;
  };
  // INT_MIN marks a name without a usable index. After the exact prefix "Level_" only an optional
  // minus and digits may follow, up to the end: leading zeros are fine, while a plus, a space or a
  // trailing letter spoils the name. 2147483648 is one above INT_MAX and is refused, not wrapped.
  const Case cases[] = {
      {"Level_12", 12},
      {"Level_007", 7},
      {"Level_0", 0},
      {"Level_-4", -4},
      {"Level_2147483647", INT_MAX},
      {"level_3", INT_MIN},
      {"Stage_3", INT_MIN},
      {"Level_x", INT_MIN},
      {"Level_", INT_MIN},
      {"Level_-", INT_MIN},
      {"Level_99999999999", INT_MIN},
      {"Level_2147483648", INT_MIN},
      {"Level_+5", INT_MIN},
      {"Level_ 5", INT_MIN},
      {"Level_5x", INT_MIN},
      {"Level_5 ", INT_MIN},
      {"Level", INT_MIN},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    Level level(tc.name);
    EXPECT_EQ(level.Index(), tc.index);
  }
  EXPECT_EQ(Level("Level_12").Number(), 13);
  EXPECT_EQ(Level("Level_2147483647").Number(), INT_MIN) << "wraps, no overflow";
}

// Renaming parses again, but a failed parse leaves the index alone, so INT_MIN is seen only while
// no name has parsed yet.
TEST(LevelIndex, ABadNameKeepsTheIndexParsedBefore) {
  Level level("Level_5");
  ASSERT_EQ(level.Index(), 5);
  level.SetName("Level_x");
  EXPECT_EQ(level.Index(), 5);
  level.SetName("Level_6");
  EXPECT_EQ(level.Index(), 6);
}

class LevelsContainerTest : public ::testing::Test {
 protected:
  // Echo off does not stop the log from recording: the tests still search it with Contains.
  LevelsContainerTest() { app.GetLog().SetEcho(false); }
  eng::App app;
};

TEST_F(LevelsContainerTest, KeepsTheLoaderOrderAndLogsTheCount) {
  // Handed over out of order to show that the list is not sorted and that lookups go by index, not
  // position: index 0 sits at position 1.
  auto l2 = MakeLevel("Level_2"), l0 = MakeLevel("Level_0"), l1 = MakeLevel("Level_1");
  std::string askedFor;
  LevelsContainer c(app.GetLog(), "Game/Levels/", [&](const std::string& path) {
    askedFor = path;
    return Assets{l2, l0, l1};
  });
  EXPECT_EQ(askedFor, "Game/Levels/");
  EXPECT_EQ(c.Levels(), (std::vector<ILevel*>{l2.get(), l0.get(), l1.get()}));
  EXPECT_EQ(c.GetLevelByIndex(0), l0.get());
  EXPECT_EQ(c.GetLevelByIndex(2), l2.get());
  EXPECT_EQ(c.GetLevelByIndex(3), nullptr);
  EXPECT_TRUE(app.GetLog().Contains("Created LevelsContainer with 3 levels", eng::LogLevel::Info));
}

TEST_F(LevelsContainerTest, NoLoaderGivesAnEmptyCatalogue) {
  LevelsContainer c(app.GetLog(), "Game/Levels/", {});
  EXPECT_EQ(c.LevelsCount(), 0);
  EXPECT_TRUE(app.GetLog().Contains("Created LevelsContainer with 0 levels", eng::LogLevel::Info));
}

// The count can exceed the number of levels that can be reached. All five hold INT_MIN, so a plain
// comparison would find the first one when asked for INT_MIN; that value has to be refused.
TEST_F(LevelsContainerTest, BadNamesCountButAreNeverFound) {
  LevelsContainer c(app.GetLog(), "Game/Levels/",
                    LoaderOf({MakeLevel("level_3"), MakeLevel("Stage_3"), MakeLevel("Level_x"),
                              MakeLevel("Level_99999999999"), MakeLevel("Level_")}));
  EXPECT_EQ(c.LevelsCount(), 5);
  EXPECT_EQ(c.GetLevelByIndex(3), nullptr);
  EXPECT_EQ(c.GetLevelByIndex(INT_MIN), nullptr) << "the unparsed marker is not an index";
}

// A loader's list may hold nulls and unrelated assets, which are skipped without disturbing the
// order of the rest. A template is listed through its component, not as the asset itself.
TEST_F(LevelsContainerTest, OnlyLevelsAndTemplatesWithALevelComponentCount) {
  auto plain = std::make_shared<GameData>();  // some other data asset
  auto bare = std::make_shared<LevelTemplateAsset>("Decor", eng::Prefab{}, nullptr);
  auto withLevel = MakeTemplate("Level_4", 4);
  auto level = MakeLevel("Level_1");
  LevelsContainer c(app.GetLog(), "Game/Levels/",
                    LoaderOf({plain, nullptr, bare, withLevel, level}));
  EXPECT_EQ(c.Levels(), (std::vector<ILevel*>{withLevel->LevelComponent.get(), level.get()}));
}

TEST_F(LevelsContainerTest, TheFirstOfTwoEqualIndexesWins) {
  auto first = MakeLevel("Level_1"), second = MakeLevel("Level_1");
  LevelsContainer c(app.GetLog(), "Game/Levels/", LoaderOf({first, second}));
  EXPECT_EQ(c.GetLevelByIndex(1), first.get());
  EXPECT_EQ(c.GetLevelByIndex<Level>(1), first.get());
}

// The next level is the one whose index is exactly one higher, so after 1 the search finds no 2
// and does not jump on to the highest. For INT_MAX, adding one would wrap to INT_MIN, the marker
// that the unparsed level carries, so this case must end in null.
TEST_F(LevelsContainerTest, NextLevelHasNoWrapAround) {
  auto l0 = MakeLevel("Level_0"), l1 = MakeLevel("Level_1"), top = MakeLevel("Level_2147483647");
  auto unparsed = MakeLevel("Level_x");
  LevelsContainer c(app.GetLog(), "Game/Levels/", LoaderOf({l1, l0, top, unparsed}));
  EXPECT_EQ(c.GetNextLevel(*l0), l1.get());
  EXPECT_EQ(c.GetNextLevel<Level>(*l0), l1.get());
  EXPECT_EQ(c.GetNextLevel(*l1), nullptr);
  EXPECT_EQ(c.GetNextLevel<Level>(*l1), nullptr);
  EXPECT_EQ(c.GetNextLevel(*top), nullptr) << "nothing follows the highest index";
}

// A typed lookup takes the first level with the index and then checks its type; it does not search
// on for a later one that fits.
TEST_F(LevelsContainerTest, AFirstMatchOfAnotherKindHidesTheTypedLookup) {
  auto templ = MakeTemplate("Level_2", 2);
  auto asset = MakeLevel("Level_2");
  LevelsContainer c(app.GetLog(), "Game/Levels/", LoaderOf({templ, asset}));
  EXPECT_EQ(c.GetLevelByIndex(2), templ->LevelComponent.get());
  EXPECT_EQ(c.GetLevelByIndex<Level>(2), nullptr);
  EXPECT_EQ(c.GetLevelByIndex<LevelPrefabBase>(2), templ->LevelComponent.get());
}

// Counts the Inject calls it gets: spawning must not inject.
class InjectProbe : public eng::Component {
 public:
  void Inject(eng::Container&) override { ++Injected; }
  // Shared by all copies and not reset between tests, so a test sets it to 0 before counting.
  static inline int Injected = 0;
};

// The main scene: GameEngine (binding the GameData) and a LevelController on node "Levels" at
// (1, 2, 3). The catalogue comes from `assets`.
class LevelControllerTest : public ::testing::Test {
 protected:
  void Launch(Assets assets) {
    LevelController::SetAssetLoader(app, LoaderOf(std::move(assets)));
    app.GetLog().SetEcho(false);
    // The callback runs inside app.Launch, which is when controller gets its value.
    app.RegisterScene("Main", [this](eng::Scene& s) {
      eng::Node& root = s.CreateNode("Root");
      root.AddComponent<game::GameEngine>().SetDataAssetsToBind({&data});
      eng::Node& node = s.CreateNode("Levels");
      node.SetPosition({1, 2, 3});
      controller = &node.AddComponent<LevelController>();
    });
    ASSERT_TRUE(app.Launch("Main")) << app.FailureMessage();
  }

  // A template whose root is placed and turned on its own, with a level object and a child.
  static std::shared_ptr<Level> SpawnableLevel(const std::string& name) {
    auto level = MakeLevel(name);
    level->Prefab = eng::Prefab("LevelPrefab", [](eng::Scene& s) -> eng::Node& {
      eng::Node& root = s.CreateNode("LevelRoot");
      root.SetPosition({50, 60, 70});
      root.SetLocalEulerAngles({10, 20, 30});
      root.AddComponent<LevelPrefabBase>();
      root.AddComponent<InjectProbe>();
      root.CreateChild("Stage");
      return root;
    });
    return level;
  }
  // Looking at roots is enough, because a spawned level has no parent.
  int LevelRootsInScene() {
    int n = 0;
    eng::Scene& s = *app.ActiveScene();
    for (size_t i = 0; i < s.RootCount(); ++i) n += s.GetRoot(i)->Name() == "LevelRoot";
    return n;
  }

  eng::App app;
  GameData data;
  LevelController* controller = nullptr;
};

TEST_F(LevelControllerTest, CreationForgetsTheLevelChoiceAndLoadsTheCatalogue) {
  Level previous("Level_9");
  data.CurrentLevel = &previous;
  auto l0 = MakeLevel("Level_0"), l1 = MakeLevel("Level_1");
  Launch({l0, l1});
  EXPECT_EQ(data.CurrentLevel.Get(), nullptr);
  EXPECT_EQ(controller->LevelsCount(), 2);
  EXPECT_EQ(controller->GetLevel(1), l1.get());
  EXPECT_EQ(controller->GetLevel(2), nullptr);
  EXPECT_TRUE(app.GetLog().Contains("Created LevelsContainer with 2 levels", eng::LogLevel::Info));
}

TEST_F(LevelControllerTest, TheLoaderBelongsToTheAppItWasSetOn) {
  // A loader set on an App that is gone (holding that App, as the game's loader does) is never
  // called: a later App without a loader gets an empty catalogue.
  int calls = 0;
  {
    eng::App gone;
    LevelController::SetAssetLoader(gone, [&calls, &gone](const std::string&) {
      ++calls;
      gone.GetLog().Info("the loader of a destroyed App ran");
      return std::vector<std::shared_ptr<eng::Object>>{};
    });
  }
  // The scene is registered by hand because the fixture's Launch would set a loader on this App.
  app.GetLog().SetEcho(false);
  app.RegisterScene("Main", [this](eng::Scene& s) {
    s.CreateNode("Root").AddComponent<game::GameEngine>().SetDataAssetsToBind({&data});
    controller = &s.CreateNode("Levels").AddComponent<LevelController>();
  });
  ASSERT_TRUE(app.Launch("Main")) << app.FailureMessage();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(controller->LevelsCount(), 0);
}

// The template comes first and has the same index, so it hides the level asset from GetLevel's
// typed lookup.
TEST_F(LevelControllerTest, GetLevelAsksForLevelAssetsOnly) {
  Launch({MakeTemplate("Level_0", 0), MakeLevel("Level_0")});
  EXPECT_EQ(controller->GetLevel(0), nullptr);
}

TEST_F(LevelControllerTest, SpawnPlacesTheCloneAtTheControllerWithNoRotationAndNoInjection) {
  auto level = SpawnableLevel("Level_0");
  Launch({level});
  InjectProbe::Injected = 0;
  LevelPrefabBase* spawned = controller->SpawnLevel(*level);
  ASSERT_NE(spawned, nullptr);
  eng::Node& root = spawned->GetNode();
  EXPECT_EQ(root.Name(), "LevelRoot");
  EXPECT_EQ(root.Parent(), nullptr);
  // The controller's position replaces the prefab's own (50, 60, 70), and the prefab's rotation of
  // (10, 20, 30) is dropped.
  EXPECT_TRUE(eng::Vector3::Approximately(root.Position(), {1, 2, 3}));
  EXPECT_EQ(root.LocalEulerAngles(), eng::Vector3::Zero());
  EXPECT_EQ(controller->CurrentLevel(), spawned);
  EXPECT_EQ(InjectProbe::Injected, 0);
}

TEST_F(LevelControllerTest, ASecondSpawnDestroysTheFirstWholeLevel) {
  auto level = SpawnableLevel("Level_0");
  Launch({level});
  // A Ref turns false once its object is destroyed, where a raw pointer would dangle. Following
  // the child as well shows that the whole tree goes, not just the component.
  eng::Ref<LevelPrefabBase> first = controller->SpawnLevel(*level);
  eng::Ref<eng::Node> firstStage = first->GetNode().FindDescendant("Stage");
  app.Step(1.0f / 60);
  eng::Ref<LevelPrefabBase> second = controller->SpawnLevel(*level);
  // Checking after a step lets the destruction of the first level take effect.
  app.Step(1.0f / 60);

  EXPECT_FALSE(first);
  EXPECT_FALSE(firstStage);
  ASSERT_TRUE(second);
  EXPECT_EQ(controller->CurrentLevel(), second.Get());
  EXPECT_EQ(LevelRootsInScene(), 1);
}

TEST_F(LevelControllerTest, ALevelWithoutATemplateSpawnsNothing) {
  auto level = SpawnableLevel("Level_0");
  auto empty = MakeLevel("Level_1");
  Launch({level, empty});
  LevelPrefabBase* spawned = controller->SpawnLevel(*level);
  // The template has to be checked before the old level is removed, or a failed spawn would leave
  // nothing in play.
  EXPECT_EQ(controller->SpawnLevel(*empty), nullptr);
  EXPECT_TRUE(app.GetLog().Contains("Level_1 has no play-field template", eng::LogLevel::Error));
  app.Step(1.0f / 60);
  EXPECT_EQ(controller->CurrentLevel(), spawned) << "the level in play stays";
}

}  // namespace

namespace {

// Whatever a save holds, the next level is one of the catalogue's (a stored -2 once made the
// index -1, and the game quit at every start).
TEST(LevelAfterProgress, AnyStoredCounterPicksALevelOfTheCatalogue) {
  // The result is the stored index plus one, taken modulo the count and brought into 0 to count -
  // 1. With 12 levels, 11 gives 12 and so 0, while -2 gives -1 and so 11. INT_MAX must give
  // 2147483648 mod 12 = 8; a sum wrapped in int would end at 4 instead.
  struct Case {
    int levelIndex;
    int count;
    int expected;
  } cases[] = {
      {-1, 12, 0},      {0, 12, 1},           {10, 12, 11},    {11, 12, 0},
      {-2, 12, 11},     {-13, 12, 0},         {-14, 12, 11},   {INT_MIN, 12, 5},
      {INT_MAX, 12, 8}, {INT_MAX - 1, 12, 7}, {INT_MIN, 1, 0}, {INT_MAX, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level_index " << c.levelIndex << ", " << c.count);
    EXPECT_EQ(LevelController::LevelAfterProgress(c.levelIndex, c.count), c.expected);
  }
}

}  // namespace
