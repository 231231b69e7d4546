#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/app/App.h"
#include "engine/resources/Resources.h"
#include "game/levels/Level.h"
#include "game/scene/LevelBuilder.h"

namespace fs = std::filesystem;

namespace {

// A content folder with one good level and broken neighbours around it.
class LevelLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.GetLog().SetEcho(false);
    root = fs::temp_directory_path() / ("brushline-loader-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Game/Levels");
    fs::create_directories(root / "art/pear");
    for (const char* f : {"a_outline.svg", "a_fill.svg", "a_done.svg", "end.svg", "anim.json"})
      std::ofstream(root / "art/pear" / f) << "x";
    app.AddSystem<eng::Resources>(app.GetLog(), root.string());
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void Level(const std::string& name, const std::string& text) {
    std::ofstream(root / "Game/Levels" / name) << text;
  }
  static std::string Good(const std::string& endPicture = "end.svg") {
    return R"({"title": "Pear", "art": "art/pear", "endPicture": ")" + endPicture +
           R"(", "stages": [{"name": "a", "color": "#6BCB77"}], "thresholds": [1, 2, 3],
              "character": {"animator": "art/pear/anim.json", "winTriggers": ["w"], "loseTriggers": ["l"]}})";
  }

  eng::App app;
  fs::path root;
};

TEST_F(LevelLoaderTest, UnreadableLevelsAreSkippedWithOneLineEachAndTheOthersLoad) {
  Level("Level_0.json", Good());
  Level("Level_1.json", "{ not json");
  Level("Level_2.json", Good("missing.svg"));
  Level("Level_3.json", R"({"title": "Odd"})");
  auto assets = game::MakeLevelAssetLoader(app)("Game/Levels/");
  ASSERT_EQ(assets.size(), 1u);
  auto* level = dynamic_cast<game::Level*>(assets[0].get());
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->Index(), 0);
  EXPECT_TRUE(level->Prefab.Valid());

  auto errors = [&](const std::string& file) {
    size_t n = 0;
    for (const auto& line : app.GetLog().Lines())
      if (line.level == eng::LogLevel::Error &&
          line.text.find("skipped Game/Levels/" + file) != std::string::npos)
        ++n;
    return n;
  };
  EXPECT_EQ(errors("Level_0.json"), 0u);
  EXPECT_EQ(errors("Level_1.json"), 1u);
  EXPECT_EQ(errors("Level_2.json"), 1u);
  EXPECT_EQ(errors("Level_3.json"), 1u);
  EXPECT_TRUE(app.GetLog().Contains("endPicture: names art/pear/missing.svg, which does not exist",
                                    eng::LogLevel::Error));
  EXPECT_TRUE(app.GetLog().Contains("stages: is missing", eng::LogLevel::Error));
}

}  // namespace
