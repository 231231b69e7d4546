/*
 * Checks how level folders in a data folder become playable entries. The fixture writes them under
 * data/levels from the shipped fish, and the tests follow them through listing, mounting under the
 * name @levels, and joining the catalogue behind the shipped levels. Broken folders are judged by
 * the error lines left in the app's log, so a test can tell a folder passed over in silence from
 * one that was reported.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/resources/Resources.h"
#include "game/content/ImportedLevels.h"
#include "game/levels/Level.h"
#include "game/scene/LevelBuilder.h"

namespace fs = std::filesystem;

namespace {

// A data folder of the test's own with imported levels made from the shipped fish.
class ImportedLevelsTest : public ::testing::Test {
 public:
  void SetUp() override {
    app.GetLog().SetEcho(false);
    data = fs::path(::testing::TempDir()) / "data";
    fs::create_directories(data / "levels");
  }
  // A copy of the fish's level under `slug`, titled `title`; `edit` changes its level file.
  fs::path Add(const std::string& slug, const std::string& title,
               const std::function<void(nlohmann::json&)>& edit = {}) {
    const fs::path content = BRUSHLINE_CONTENT_DIR;
    const fs::path folder = data / "levels" / slug;
    fs::create_directories(folder);
    for (const auto& e : fs::directory_iterator(content / "art/levels/fish"))
      if (e.path().extension() == ".svg") fs::copy_file(e.path(), folder / e.path().filename());
    nlohmann::json level =
        nlohmann::json::parse(std::ifstream(content / "Game/Levels/Level_3.json"));
    level["art"] = ".";
    level["title"] = title;
    // The edit runs last, so it can override the art and title set here: the elsewhere level puts
    // a content path back in place of the dot.
    if (edit) edit(level);
    std::ofstream(folder / "level.json") << level.dump();
    return folder;
  }
  // Collects the error lines logged since the fixture was built; gtest makes a new fixture, and so
  // a new App and log, for each test.
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const auto& line : app.GetLog().Lines())
      if (line.level == eng::LogLevel::Error) out.push_back(line.text);
    return out;
  }

  eng::App app;
  fs::path data;
};

TEST_F(ImportedLevelsTest, ListsTheGoodOnesByTitleAndNamesEachBrokenOneOnce) {
  Add("zebra-fish", "Angel Fish");
  Add("pear", "Pear");
  Add(".import-a1b2c3", "Half written");  // an import in progress: silently not a level
  Add("Upper Case", "Odd name");
  fs::remove(Add("no-art", "No art") / "end.svg");
  Add("not-json", "x");
  std::ofstream(data / "levels/not-json/level.json") << "{ nope";
  Add("elsewhere", "Elsewhere", [](nlohmann::json& j) { j["art"] = "art/levels/fish"; });
  fs::create_directories(data / "levels/empty");
  std::ofstream(data / "levels/stray-file.json") << "{}";

  auto levels = game::ListImportedLevels(app.GetLog(), data.string());
  ASSERT_EQ(levels.size(), 2u);
  // The order follows the title and not the slug: Angel Fish precedes Pear although zebra-fish
  // sorts after pear.
  EXPECT_EQ(levels[0].slug, "zebra-fish");
  EXPECT_EQ(levels[0].title, "Angel Fish");
  EXPECT_EQ(levels[0].levelFile, "@levels/zebra-fish/level.json");
  EXPECT_EQ(levels[1].slug, "pear");

  auto errors = Errors();
  for (const char* name : {"Upper Case", "no-art", "not-json", "elsewhere", "empty"}) {
    size_t n = 0;
    for (const auto& e : errors)
      if (e.find("levels/" + std::string(name) + ":") != std::string::npos) ++n;
    EXPECT_EQ(n, 1u) << name;
  }
  // Five bad folders give five errors in all, so the stray file beside them is passed over without
  // one.
  EXPECT_EQ(errors.size(), 5u);
  for (const auto& e : errors) EXPECT_EQ(e.find("import-a1b2c3"), std::string::npos) << e;
}

TEST_F(ImportedLevelsTest, NoLevelsFolderIsNoLevels) {
  fs::remove_all(data / "levels");
  EXPECT_TRUE(game::ListImportedLevels(app.GetLog(), data.string()).empty());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ImportedLevelsTest, TheMountReadsTheDataFolderAndRefusesWhatWouldLeaveIt) {
  Add("pear", "Pear");
  eng::Resources resources(app.GetLog());
  game::MountImportedLevels(resources, data.string());
  EXPECT_TRUE(resources.Exists("@levels/pear/level.json"));
  EXPECT_TRUE(resources.Exists("Game/Levels/Level_0.json"));  // the content folder as before
  // The first two climb out of the levels folder, to data/prefs.json and data/x, and the third
  // names a mount that was never made.
  for (const char* refused : {"@levels/../prefs.json", "@levels/pear/../../x", "@nothing/a.svg"})
    EXPECT_FALSE(resources.Resolve(refused)) << refused;
  auto files = resources.ListFiles("@levels/pear", ".svg");
  ASSERT_FALSE(files.empty());
  EXPECT_EQ(files.front().rfind("@levels/pear/", 0), 0u) << files.front();
  EXPECT_FALSE(resources.Mount("levels", data.string()));  // a mount name starts with '@'
}

TEST_F(ImportedLevelsTest, TheCatalogueHasThemAfterTheShippedLevelsWithTheirArtInTheirFolder) {
  Add("pear", "Pear");
  Add("apple-two", "Apple Two");
  app.AddSystem<eng::Resources>(app.GetLog());
  auto assets = game::MakeLevelAssetLoader(app, data.string())("Game/Levels/");
  std::vector<game::Level*> levels;
  for (auto& a : assets) levels.push_back(dynamic_cast<game::Level*>(a.get()));
  ASSERT_GE(levels.size(), 3u);
  // Two levels were added, so the rest are shipped; the size check above keeps this unsigned
  // subtraction from wrapping and leaves at least one shipped level to look at.
  const size_t shipped = levels.size() - 2;
  for (size_t i = 0; i < shipped; ++i) EXPECT_FALSE(levels[i]->Imported) << i;
  // Indexes run on from the shipped ones: with 10 shipped levels, Apple Two gets 10 and Pear 11,
  // in title order though Pear was added first.
  EXPECT_EQ(levels[shipped]->Index(), static_cast<int>(shipped));
  EXPECT_EQ(levels[shipped]->File, "@levels/apple-two/level.json");
  EXPECT_EQ(levels[shipped + 1]->Index(), static_cast<int>(shipped + 1));
  EXPECT_TRUE(levels[shipped + 1]->Imported);

  game::LevelDefinition def;
  std::vector<game::ContentProblem> problems;
  ASSERT_TRUE(game::LoadLevelFileOf(app, *levels[shipped + 1], def, problems));
  EXPECT_EQ(def.title, "Pear");
  // The art value "." stands for the level's own folder, so stage body and the suffix give a path
  // inside @levels/pear.
  EXPECT_EQ(def.StageArt(0, "_fill.svg"), "@levels/pear/body_fill.svg");
  // Without a data folder the catalogue is the shipped levels alone.
  EXPECT_EQ(game::MakeLevelAssetLoader(app)("Game/Levels/").size(), shipped);
}

}  // namespace
