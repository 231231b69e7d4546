/*
 * Checks the loading of level files from disk together with what they name: stage art, end
 * picture, painter rig and animator. Each test gets a content folder of its own in the temporary
 * directory, changes something in it and loads it through the asset loader, a LevelLoader or
 * LoadLevelDefinition. The asset loader skips a bad level and logs why, while a LevelLoader hands
 * back a list of problems. A LevelLoader also keeps its verdicts on art, so a test that changes
 * files between loads needs a new one each time.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/app/App.h"
#include "engine/resources/Resources.h"
#include "game/content/LevelLoader.h"
#include "game/levels/Level.h"
#include "game/scene/LevelBuilder.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512"><rect width="9" height="9"/></svg>)";

// A content folder with the shipped painter and one small level's art.
class LevelLoaderTest : public ::testing::Test {
 public:
  void SetUp() override {
    app.GetLog().SetEcho(false);
    // Process id and test name go into the path, so tests running side by side don't delete each
    // other's files.
    root = fs::temp_directory_path() /
           ("brushline-loader-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Populate();
    app.AddSystem<eng::Resources>(app.GetLog(), root.string());
  }
  // Puts the folder back to a known state, wiping whatever a test wrote. Game/Levels is left
  // empty, so a level has to be written after this call, not before.
  void Populate() {
    fs::remove_all(root);
    fs::create_directories(root / "Game/Levels");
    fs::create_directories(root / "art/pear");
    fs::copy(fs::path(BRUSHLINE_CONTENT_DIR) / "art/character", root / "art/character");
    for (const char* f : {"a_outline.svg", "a_fill.svg", "a_done.svg", "end.svg"})
      Write("art/pear/" + std::string(f), kSvg);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(root / rel, std::ios::binary) << text;
  }
  void Level(const std::string& name, const std::string& text) {
    Write("Game/Levels/" + name, text);
  }
  // Text of a level that loads with the default arguments; the arguments let a test name a picture
  // that is missing or a trigger the animator lacks.
  static std::string Good(const std::string& endPicture = "end.svg",
                          const std::string& win = "win_jump") {
    return R"({"title": "Pear", "art": "art/pear", "endPicture": ")" + endPicture +
           R"(", "stages": [{"name": "a", "color": "#6BCB77"}], "thresholds": [1, 2, 3],
              "character": {"animator": "art/character/painter_animator.json",
                            "winTriggers": [")" +
           win + R"("], "loseTriggers": ["lose_sad"]}})";
  }
  // Counts the errors that report this file as skipped. The test wants exactly 0 or 1, so a level
  // reported twice fails as surely as a bad one passed over in silence.
  size_t Skipped(const std::string& file) {
    size_t n = 0;
    for (const auto& line : app.GetLog().Lines())
      if (line.level == eng::LogLevel::Error &&
          line.text.find("skipped Game/Levels/" + file) != std::string::npos)
        ++n;
    return n;
  }

  eng::App app;
  fs::path root;
};

TEST_F(LevelLoaderTest, UnreadableLevelsAreSkippedWithOneLineEachAndTheOthersLoad) {
  Level("Level_0.json", Good());
  Level("Level_1.json", "{ not json");
  Level("Level_2.json", Good("missing.svg"));
  Level("Level_3.json", R"({"title": "Odd"})");
  // The content is good and only the index in the name is out of range, being far above 9999.
  Level("Level_2147483647.json", Good());
  auto assets = game::MakeLevelAssetLoader(app)("Game/Levels/");
  ASSERT_EQ(assets.size(), 1u);
  auto* level = dynamic_cast<game::Level*>(assets[0].get());
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->Index(), 0);
  EXPECT_TRUE(level->Prefab.Valid());

  EXPECT_EQ(Skipped("Level_0.json"), 0u);
  for (const char* f : {"Level_1.json", "Level_2.json", "Level_3.json", "Level_2147483647.json"})
    EXPECT_EQ(Skipped(f), 1u) << f;
  EXPECT_TRUE(app.GetLog().Contains("endPicture: names art/pear/missing.svg, which does not exist",
                                    eng::LogLevel::Error));
  EXPECT_TRUE(app.GetLog().Contains("stages: is missing", eng::LogLevel::Error));
  EXPECT_TRUE(app.GetLog().Contains("level indexes run from 0 to 9999", eng::LogLevel::Error));
}

TEST_F(LevelLoaderTest, WhatALevelNamesIsCheckedTheWayTheGameUsesIt) {
  struct Row {
    const char* name;
    std::function<void(LevelLoaderTest&)> breakIt;
    const char* problem;  // start of "file: field: message"; "" = loads
  } rows[] = {
      {"as shipped", [](LevelLoaderTest&) {}, ""},
      {"a PNG end picture",
       [](LevelLoaderTest& t) {
         // The name still ends in .svg, so only a look at the bytes can tell. The length 29 is
         // given because the text holds zero bytes: without it the string would end after the
         // first 8.
         t.Write("art/pear/end.svg",
                 std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x40\0\0\0\x40"
                             "\x08\x06\0\0\0",
                             29));
       },
       "Game/Levels/Level_0.json: endPicture: names art/pear/end.svg, which is not an SVG file"},
      {"a 30000² BMP header as stage art",
       [](LevelLoaderTest& t) {
         std::string bmp = "BM";
         bmp.resize(14, '\0');
         // Width and height are stored low byte first: 30 75 00 00 is 0x7530, which is 30000. The
         // whole file is only 154 bytes, so the refusal rests on the size the header states.
         bmp += std::string("\x7c\0\0\0\x30\x75\0\0\x30\x75\0\0", 12);
         bmp.resize(154, '\0');
         t.Write("art/pear/a_fill.svg", bmp);
       },
       "Game/Levels/Level_0.json: stages[0]: names art/pear/a_fill.svg, which the game refuses: "
       "it is 30000 × 30000 pixels"},
      {"a trigger the animator lacks",
       [](LevelLoaderTest& t) { t.Level("Level_0.json", Good("end.svg", "win_fly")); },
       "Game/Levels/Level_0.json: character.winTriggers[0]: the animator has no trigger named "
       "win_fly"},
      {"rig.json with a word for a number",
       [](LevelLoaderTest& t) {
         std::ifstream in(t.root / "art/character/rig.json");
         nlohmann::json rig = nlohmann::json::parse(in);
         rig["head"]["neck"] = {"a", 34};
         t.Write("art/character/rig.json", rig.dump());
       },
       "art/character/rig.json: head.neck[0]: must be a number, found a string"},
      {"rig.json is a pipe",  // would block the read for ever
       [](LevelLoaderTest& t) {
         // mkfifo fails when the path exists, so the regular file has to go first.
         fs::remove(t.root / "art/character/rig.json");
         ASSERT_EQ(::mkfifo((t.root / "art/character/rig.json").c_str(), 0600), 0);
       },
       "art/character/rig.json: (file): can't be read: it is not a regular file"},
      {"rig.json naming a part that is missing",
       [](LevelLoaderTest& t) { fs::remove(t.root / "art/character/arm.svg"); },
       "art/character/rig.json: arm.file: names art/character/arm.svg, which does not exist"},
      {"an animator with a number that does not fit",
       [](LevelLoaderTest& t) {
         // A fault in the animator is reported under the level's character.animator field with the
         // animator's path inside the message, unlike one in rig.json, which is reported under
         // rig.json itself.
         t.Write("art/character/painter_animator.json",
                 R"({"states": [{"name": "A", "loop": false, "duration": 1e400}]})");
       },
       "Game/Levels/Level_0.json: character.animator: art/character/painter_animator.json: "
       "(file): is not valid JSON"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The order matters: Populate clears the last row's damage, a good level goes in, and only
    // then does the row break it, since one row overwrites that same level file.
    Populate();
    Level("Level_0.json", Good());
    row.breakIt(*this);
    eng::Resources resources(app.GetLog(), root.string());
    // A new loader for each row: one that had already judged a_fill.svg in an earlier row could
    // answer from memory and miss the change.
    game::LevelLoader loader(resources);
    game::LevelDefinition def;
    std::vector<game::ContentProblem> problems;
    bool ok = loader.Load("Game/Levels/Level_0.json", def, problems);
    if (*row.problem == '\0') {
      EXPECT_TRUE(ok) << problems.at(0).ToString();
      ASSERT_TRUE(def.character.painter);
      ASSERT_TRUE(def.character.graph);
      continue;
    }
    EXPECT_FALSE(ok);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0].ToString().rfind(row.problem, 0), 0u) << problems[0].ToString();
  }
}

TEST_F(LevelLoaderTest, ThePainterIsBuiltFromTheFilesRigJsonNames) {
  // The new file is a copy, so body.svg stays on disk and only rig.json decides which of the two
  // is used.
  fs::copy_file(root / "art/character/body.svg", root / "art/character/torso.svg");
  std::ifstream in(root / "art/character/rig.json");
  nlohmann::json rig = nlohmann::json::parse(in);
  rig["body"]["file"] = "torso.svg";
  rig["head"]["files"] = {
      {"neutral", "head_neutral.svg"}, {"happy", "head_happy.svg"}, {"sad", "head_sad.svg"}};
  Write("art/character/rig.json", rig.dump());
  Level("Level_0.json", Good());
  game::LevelDefinition def;
  std::vector<game::ContentProblem> problems;
  ASSERT_TRUE(game::LoadLevelDefinition(app, "Game/Levels/Level_0.json", def, problems))
      << problems.at(0).ToString();
  ASSERT_TRUE(def.character.painter);
  // rig.json gives the bare file name; the path that comes back has the rig's own folder in front.
  EXPECT_EQ(def.character.painter->body.file, "art/character/torso.svg");
  std::vector<std::string> files;
  for (const auto& [field, file] : def.character.painter->Files()) files.push_back(file);
  EXPECT_NE(std::find(files.begin(), files.end(), "art/character/torso.svg"), files.end());
  EXPECT_EQ(std::find(files.begin(), files.end(), "art/character/body.svg"), files.end());
}

// Many files at once: what each worker's loader finds is what one loader finds file by file, in
// the order of the files, and the loader asked keeps what the workers read.
TEST_F(LevelLoaderTest, LoadingManyFilesAtOnceFindsWhatLoadingThemOneByOneFinds) {
  std::vector<std::string> files;
  // Remainder 1 is broken JSON, 2 a missing picture, and 0 and 3 are good: of the 23 files that
  // makes 6, 6 and 11.
  for (int i = 0; i < 23; ++i) {
    const std::string name = "Level_" + std::to_string(i) + ".json";
    switch (i % 4) {
      case 1:
        Level(name, "{ not json");
        break;
      case 2:
        // Each missing picture has its own number, so a result put in the wrong place shows up in
        // the problem text.
        Level(name, Good("missing_" + std::to_string(i) + ".svg"));
        break;
      default:
        Level(name, Good());
    }
    files.push_back("Game/Levels/" + name);
  }
  eng::Resources resources(app.GetLog(), root.string());
  // Two loaders, so that the one used for comparison can't borrow what the other has read.
  game::LevelLoader one(resources);
  game::LevelLoader many(resources);
  std::vector<game::LevelLoader::Loaded> loaded = many.LoadAll(app.GetJobs(), files);
  ASSERT_EQ(loaded.size(), files.size());
  auto text = [](const std::vector<game::ContentProblem>& problems) {
    std::string all;
    for (const auto& p : problems) all += p.ToString() + "\n";
    return all;
  };
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i]);
    game::LevelDefinition def;
    std::vector<game::ContentProblem> problems;
    const bool ok = one.Load(files[i], def, problems);
    EXPECT_EQ(loaded[i].ok, ok);
    EXPECT_EQ(loaded[i].ok, i % 4 != 1 && i % 4 != 2);
    EXPECT_EQ(text(loaded[i].problems), text(problems));
    EXPECT_EQ(loaded[i].def.file, def.file);
    if (ok) {
      EXPECT_TRUE(loaded[i].def.character.painter && loaded[i].def.character.graph);
    }
  }
  // The art is gone now: the verdicts the workers came to stand.
  fs::remove_all(root / "art/pear");
  // a_fill.svg is deleted by now, so the empty answer, meaning no problem, can come only from what
  // the loader remembered; arm.svg is still on disk.
  EXPECT_EQ(many.CheckSvgArt("art/pear/a_fill.svg"), "");
  EXPECT_EQ(many.CheckSvgArt("art/character/arm.svg"), "");
  EXPECT_NE(many.CheckSvgArt("art/pear/missing_2.svg"), "");
}

}  // namespace
