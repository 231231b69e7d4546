/*
 * Feeds small SVG texts to the picture importer and checks the level folders, level data and log
 * lines that come out. The fixture starts a headless game; Picture writes a source file, Import
 * sends it through ImportIntoGame, and LevelFolders lists what reached the disk. The longest test
 * loads the written art back through the texture cache and measures the painting sweeps against
 * it. The others cover splitting, refusals, repeated titles, the folder of dropped pictures and
 * the naming rules, which need no game at all.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "../../support/HeadlessGame.h"
#include "engine/resources/TextureCache.h"
#include "game/content/ImportedLevels.h"
#include "game/importer/ImportIntoGame.h"
#include "game/importer/PictureGrid.h"
#include "game/importer/PictureImporter.h"

namespace fs = std::filesystem;

namespace {

// A picture drawn as emoji sets draw them: a colour group (a body, a head, a spot too small to
// paint on its own) and a line group over it.
constexpr const char* kEmojiLike =
    R"svg(<svg id="emoji" viewBox="0 0 72 72" xmlns="http://www.w3.org/2000/svg">
  <g id="color">
    <rect x="10" y="30" width="52" height="30" fill="#EA5A47"/>
    <circle cx="36" cy="20" r="12" fill="#FCEA2B"/>
    <circle cx="32" cy="18" r="1.5" fill="#FFFFFF"/>
    <rect x="30" y="40" width="12" height="12" style="fill:#92D3F5"/>
  </g>
  <g id="line">
    <rect x="10" y="30" width="52" height="30" fill="none" stroke="#000" stroke-width="2"/>
    <circle cx="36" cy="20" r="12" fill="none" stroke="#000" stroke-width="2"/>
    <circle cx="40" cy="18" r="1.5"/>
  </g>
</svg>)svg";

class PictureImporterTest : public ::testing::Test {
 public:
  // If the platform cannot start, the reason is kept and the paths stay unset, so each test must
  // look at skipped before it uses them.
  void SetUp() override {
    app.GetLog().SetEcho(false);
    std::string error;
    if (!testing_support::AddHeadlessGameSystems(app, {.windowWidth = 270, .windowHeight = 480},
                                                 error)) {
      skipped = "no headless platform: " + error;
      return;
    }
    folder = ::testing::TempDir();
    data = fs::path(folder) / "data";
  }
  // The temporary stream is closed at the end of its statement, so the file is complete on disk
  // before the path is returned. A file of the same name is overwritten.
  fs::path Picture(const std::string& name, const std::string& text) {
    fs::path p = fs::path(folder) / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  // Every import goes through the same in.svg, so the title alone decides the folder name.
  game::ImportResult Import(const std::string& text, const std::string& title = "Test") {
    return game::ImportIntoGame(app, {Picture("in.svg", text).string(), title, data.string()});
  }
  // Everything in the levels folder, hidden folders included.
  std::vector<std::string> LevelFolders() const {
    std::vector<std::string> names;
    // With an error code the iterator does not throw when the levels folder does not exist; the
    // list is then simply empty.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data / "levels", ec))
      names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted to compare with fixed lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  eng::App app;
  // Why the game could not start; empty when it is running.
  std::string skipped;
  fs::path folder, data;
};

TEST_F(PictureImporterTest, AnEmojiShapedPictureBecomesALevelTheGameLoadsAndTheBotCanPaint) {
  if (!skipped.empty()) GTEST_SKIP() << skipped;
  game::ImportResult result = Import(kEmojiLike, "Red Box");
  ASSERT_TRUE(result.ok) << result.refusal;
  EXPECT_EQ(result.slug, "red-box");
  EXPECT_EQ(result.parts, 3);  // the white spot joins the head
  EXPECT_EQ(LevelFolders(), std::vector<std::string>{"red-box"});
  auto listed = game::ListImportedLevels(app.GetLog(), data.string());
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].title, "Red Box");

  nlohmann::json level = nlohmann::json::parse(std::ifstream(data / "levels/red-box/level.json"));
  ASSERT_EQ(level["stages"].size(), 3u);
  // The body measures 52 × 30 = 1560 units, and even without the 144 under the small panel it far
  // exceeds the head's 452 or so.
  EXPECT_EQ(level["stages"][0]["color"], "#EA5A47");  // the largest part is played first
  EXPECT_EQ(level["art"], ".");
  auto t = level["thresholds"];
  // The three thresholds must rise strictly; two equal ones would fail here.
  EXPECT_TRUE(t[0] < t[1] && t[1] < t[2]) << t;

  // Each sweep stays inside its part and reaches nearly all of it.
  auto* cache = app.GetSystem<eng::TextureCache>();
  for (size_t s = 0; s < level["stages"].size(); ++s) {
    const auto& stage = level["stages"][s];
    // Read at the import size, so that the sweep's coordinates can be used directly as pixels of
    // this image.
    auto fill = cache->GetImage("@levels/red-box/" + stage["name"].get<std::string>() + "_fill.svg",
                                game::kImportPixels, game::kImportPixels);
    ASSERT_TRUE(fill) << s;
    // One byte per pixel, row by row, set where the fill is more than half opaque.
    std::vector<uint8_t> mask(static_cast<size_t>(fill->Width()) * fill->Height());
    for (int y = 0; y < fill->Height(); ++y)
      for (int x = 0; x < fill->Width(); ++x)
        mask[static_cast<size_t>(y) * fill->Width() + x] = fill->GetPixel32(x, y).a > 127;
    std::vector<eng::Vector2> sweep;
    size_t outside = 0;
    for (const auto& p : stage["sweep"]) {
      sweep.push_back({p[0].get<float>(), p[1].get<float>()});
      // The casts drop the fraction, so a point at (3.7, 2.2) is looked up in row 2, column 3.
      if (!mask[static_cast<size_t>(sweep.back().y) * fill->Width() +
                static_cast<size_t>(sweep.back().x)])
        ++outside;
    }
    EXPECT_EQ(outside, 0u) << s;
    // Staying inside is not enough, as a single dot would manage that; the sweep must also reach
    // over 95% of the part.
    EXPECT_GT(game::SweepCoverage(mask, fill->Width(), sweep, 16.0f), 0.95f) << s;
  }
  // The end picture draws the line art; the outlines are traced.
  std::ifstream end(data / "levels/red-box/end.svg");
  std::string text((std::istreambuf_iterator<char>(end)), {});
  // The source says #000, so finding six digits shows that the stroke colour was parsed and
  // written out anew.
  EXPECT_NE(text.find("stroke=\"#000000\""), std::string::npos);
}

TEST_F(PictureImporterTest, OneColourIsCutInTwoParts) {
  if (!skipped.empty()) GTEST_SKIP() << skipped;
  game::ImportResult result =
      Import(R"(<svg viewBox="0 0 100 100"><circle cx="50" cy="50" r="40" fill="#6BCB77"/></svg>)");
  ASSERT_TRUE(result.ok) << result.refusal;
  // One shape of one colour goes in, so the second part can only come from cutting it.
  EXPECT_EQ(result.parts, 2);
}

TEST_F(PictureImporterTest, RefusesInOneLineAndLeavesNothingBehind) {
  if (!skipped.empty()) GTEST_SKIP() << skipped;
  // Each square is harmless by itself; it is the count of 6000 that goes over the limits.
  std::string many = R"(<svg viewBox="0 0 100 100">)";
  for (int i = 0; i < 6000; ++i) many += R"(<rect width="1" height="1" fill="red"/>)";
  many += "</svg>";
  // Each picture fails for a different reason: the strip is 90 wide but only 1 high, for instance,
  // and the square at x = 500 lies wholly outside a view 100 wide.
  struct Case {
    std::string svg, why;
  } cases[] = {
      {R"(<svg viewBox="0 0 100 100"><rect width="50" height="50" fill="red"/><text>A</text></svg>)",
       "holds text"},
      {R"(<svg viewBox="0 0 100 100"><g id="line"><path d="M0 0L9 9" stroke="#000"/></g></svg>)",
       "has no filled shapes"},
      {R"(<svg viewBox="0 0 100 100"><rect width="90" height="1" fill="red"/></svg>)",
       "a part too small to paint"},
      {R"(<svg viewBox="0 0 100 100"><rect x="500" width="9" height="9" fill="red"/></svg>)",
       "draws nothing"},
      {many, "over the art limits"},
      {"<svg viewBox='0 0 9 9'><rect", "not well-formed"},
  };
  for (const Case& c : cases) {
    game::ImportResult result = Import(c.svg);
    EXPECT_FALSE(result.ok) << c.why;
    EXPECT_NE(result.refusal.find(c.why), std::string::npos) << result.refusal;
    // The refusal is a message of one line, so a line break inside it counts as a failure.
    EXPECT_EQ(result.refusal.find('\n'), std::string::npos) << result.refusal;
    // front() in the message is evaluated only when the check fails, and then the list has at
    // least one name.
    EXPECT_TRUE(LevelFolders().empty()) << c.why << ": " << LevelFolders().front();
  }
  game::ImportResult missing =
      game::ImportIntoGame(app, {(fs::path(folder) / "none.svg").string(), "", data.string()});
  // Compared as a whole, unlike the cases above, which look for a fragment.
  EXPECT_EQ(missing.refusal, "does not exist");
}

TEST_F(PictureImporterTest, TheSameTitleTwiceGetsTwoFolders) {
  if (!skipped.empty()) GTEST_SKIP() << skipped;
  ASSERT_TRUE(Import(kEmojiLike, "Box").ok);
  ASSERT_TRUE(Import(kEmojiLike, "Box").ok);
  // The second import must neither replace the first level nor be refused; it takes the next free
  // name.
  EXPECT_EQ(LevelFolders(), (std::vector<std::string>{"box", "box-2"}));
}

TEST_F(PictureImporterTest, DroppedPicturesAreImportedOnceEach) {
  if (!skipped.empty()) GTEST_SKIP() << skipped;
  fs::create_directories(data / "pictures");
  // No title is passed for dropped files, so the folder name comes from the file name.
  std::ofstream(data / "pictures/red-box.svg") << kEmojiLike;
  std::ofstream(data / "pictures/note.svg") << R"(<svg viewBox="0 0 9 9"><text>note</text></svg>)";
  // The result counts new levels only, so the refused note is left out.
  EXPECT_EQ(game::ImportDroppedPictures(app, data.string()), 1);
  EXPECT_EQ(LevelFolders(), std::vector<std::string>{"red-box"});
  size_t refusals = 0;
  for (const auto& line : app.GetLog().Lines())
    refusals += line.text.find("IMPORT: pictures/note.svg is refused: it holds text") == 0;
  EXPECT_EQ(refusals, 1u);
  // Again: nothing new, nothing said.
  const size_t lines = app.GetLog().Lines().size();
  EXPECT_EQ(game::ImportDroppedPictures(app, data.string()), 0);
  EXPECT_EQ(LevelFolders(), std::vector<std::string>{"red-box"});
  EXPECT_EQ(app.GetLog().Lines().size(), lines);
  // A changed file is looked at again.
  std::ofstream(data / "pictures/note.svg", std::ios::trunc) << kEmojiLike;
  // The time is pushed on by five seconds because a rewrite this soon could carry the same
  // timestamp on a file system with coarse times.
  fs::last_write_time(data / "pictures/note.svg",
                      fs::last_write_time(data / "pictures/note.svg") + std::chrono::seconds(5));
  // Only the note counts now; the unchanged red box is passed over.
  EXPECT_EQ(game::ImportDroppedPictures(app, data.string()), 1);
  EXPECT_EQ(LevelFolders(), (std::vector<std::string>{"note", "red-box"}));
}

TEST(PictureImporterNames, TitlesAndSlugsFromNames) {
  // The folder and extension are dropped, dashes and underscores become spaces, and the first
  // letter is raised.
  EXPECT_EQ(game::TitleFromFileName("/x/red-apple_2.svg"), "Red apple 2");
  EXPECT_EQ(game::TitleFromFileName("1F34E.svg"), "1F34E");
  // Nothing is left once the dashes are gone, so a stock title stands in; the slug of "***" below
  // falls back in the same way.
  EXPECT_EQ(game::TitleFromFileName("---.svg"), "Picture");
  EXPECT_EQ(game::SlugFromTitle("Red Apple 2!"), "red-apple-2");
  // Letters outside ASCII are dropped and not transliterated, and they leave no dash at the front.
  EXPECT_EQ(game::SlugFromTitle("Ça va"), "a-va");
  EXPECT_EQ(game::SlugFromTitle("***"), "picture");
  // Whatever the title's length, the slug must pass the check that level names have to meet.
  EXPECT_TRUE(game::IsLevelSlug(game::SlugFromTitle(std::string(100, 'x'))));
}

}  // namespace
