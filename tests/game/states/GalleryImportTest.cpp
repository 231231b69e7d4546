// A picture imported while the game runs (what the browser's IMPORT leads to once its file picker
// wrote the file into the pictures folder): the importer takes it, the gallery's My pictures shows
// it at once, and the line on the screen says what became of it; the record keeps it from being
// imported again at the next start.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../../support/HeadlessGame.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "game/core/GameServices.h"
#include "game/importer/ImportIntoGame.h"
#include "game/levels/LevelController.h"
#include "game/scene/LevelBuilder.h"
#include "game/scene/MainScene.h"
#include "game/states/GalleryState.h"

namespace fs = std::filesystem;

namespace {

// Two flat-coloured parts under a line group, as emoji sets draw them.
constexpr const char* kPear = R"svg(<svg viewBox="0 0 72 72" xmlns="http://www.w3.org/2000/svg">
  <g id="color">
    <rect x="10" y="30" width="52" height="30" fill="#6BCB77"/>
    <circle cx="36" cy="20" r="12" fill="#FFD93D"/>
  </g>
  <g id="line">
    <rect x="10" y="30" width="52" height="30" fill="none" stroke="#000" stroke-width="2"/>
    <circle cx="36" cy="20" r="12" fill="none" stroke="#000" stroke-width="2"/>
  </g>
</svg>)svg";
constexpr const char* kWords = R"svg(<svg viewBox="0 0 72 72" xmlns="http://www.w3.org/2000/svg">
  <rect x="10" y="30" width="52" height="30" fill="#6BCB77"/><text x="10" y="20">Hi</text>
</svg>)svg";

class GalleryImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "brushline-gallery-XXXXXX").string();
    if (!mkdtemp(pattern.data())) GTEST_SKIP() << "no temporary folder";
    _folder = pattern;
    _data = _folder / "data";
    fs::create_directories(_data / "pictures");
    _app.GetLog().SetEcho(false);
    game::GameServices::Of(_app).SetPrefStore(&_prefs);
    std::string error;
    if (!testing_support::AddHeadlessGameSystems(_app, {.windowWidth = 270, .windowHeight = 480},
                                                 error))
      GTEST_SKIP() << "no headless platform: " << error;
    game::LevelController::SetAssetLoader(_app, game::MakeLevelAssetLoader(_app, _data.string()));
    const std::string data = _data.string();
    _app.RegisterScene("Main", [data](eng::Scene& s) {
      game::MainSceneOptions options;
      options.dataDir = data;
      game::BuildMainScene(s, options);
    });
    ASSERT_TRUE(_app.Launch("Main")) << _app.FailureMessage();
    _gallery = _app.ActiveScene()->FindComponent<game::GalleryState>(true);
    ASSERT_NE(_gallery, nullptr);
  }
  void TearDown() override {
    game::GameServices::Of(_app).SetPrefStore(nullptr);
    std::error_code ec;
    if (!_folder.empty()) fs::remove_all(_folder, ec);
  }
  std::string Picture(const std::string& name, const std::string& text) {
    const fs::path p = _data / "pictures" / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  std::vector<std::string> MyPictures() {
    std::vector<std::string> titles;
    const auto sections = _gallery->Sections();
    for (const auto& card : sections.back().cards) titles.push_back(card.title);
    return titles;
  }

  fs::path _folder, _data;
  eng::MemoryPrefStore _prefs;
  eng::App _app;
  game::GalleryState* _gallery = nullptr;
};

TEST_F(GalleryImportTest, APictureBecomesACardAtOnceOrSaysWhyNot) {
  EXPECT_TRUE(MyPictures().empty());
  EXPECT_EQ(_gallery->OnPicturePicked("", "big.svg is larger than 4 MB"),
            "Could not import the picture: big.svg is larger than 4 MB");

  const std::string refused = _gallery->OnPicturePicked(Picture("hello.svg", kWords), "");
  EXPECT_EQ(refused.rfind("hello.svg was not imported: ", 0), 0u) << refused;
  EXPECT_NE(refused.find("text"), std::string::npos) << refused;
  EXPECT_TRUE(MyPictures().empty());

  EXPECT_EQ(_gallery->OnPicturePicked(Picture("green-pear.svg", kPear), ""),
            "Green pear is in My pictures");
  EXPECT_EQ(MyPictures(), std::vector<std::string>{"Green pear"});
  const auto sections = _gallery->Sections();
  ASSERT_FALSE(sections.back().cards.empty());
  const game::GalleryCardInfo& card = sections.back().cards.front();
  EXPECT_TRUE(card.reached);
  EXPECT_FALSE(card.painted);
  // Kept with what became of it: the next start imports neither again.
  EXPECT_EQ(game::ImportDroppedPictures(_app, _data.string()), 0);
  EXPECT_TRUE(fs::exists(_data / "pictures/green-pear.svg"));
}

}  // namespace
