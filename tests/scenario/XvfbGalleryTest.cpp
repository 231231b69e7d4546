// End to end on a virtual X display, as a player: from the home screen into the gallery, a won
// level's card replays it, painted to a win with mouse drags; the main road's level is the same
// afterwards (NEXT plays it, the save's counter has not moved), and back in the gallery (through
// the pause popup's HOME) the card shows the stars just won. Skipped when Xvfb, xdotool or
// ImageMagick's import/convert are missing.

#include <string>
#include <vector>

#include "scenario/XvfbSupport.h"

namespace scenario {
namespace {

constexpr double kPatience = 60;

// The middle of a card's star `star` (0..2) in the window (540 × 960, half the logical screen),
// for the first chapter's card `index` with the list at its top.
eng::Vector2 StarOnCard(int index, int star) {
  const eng::Vector2 card{540.0f + static_cast<float>(index % 3 - 1) * 330.0f,
                          640.0f + static_cast<float>(index / 3) * 430.0f};
  return (card + eng::Vector2{static_cast<float>(star - 1) * 74.0f, star == 1 ? 126.0f : 132.0f}) *
         0.5f;
}

bool Gold(const std::vector<int>& c) {
  return c.size() == 3 && c[0] > 220 && c[1] > 180 && c[2] < 140;
}

TEST(Xvfb, AReplayFromTheGalleryKeepsTheMainRoadAndShowsItsStars) {
  if (std::string why = XvfbSkipReason(); !why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  XvfbDisplay xvfb(dir / "xvfb.log");
  ASSERT_TRUE(xvfb.Ready()) << xvfb.StartFailure();
  fs::create_directories(dir.Path() / "data");
  // Levels 1 and 2 won, level 1 with one star; level 3 next on the main road.
  WriteFile(dir.Path() / "data/prefs.json",
            "{\"first_boot\": 0, \"level_index\": 1, \"best_stars_level_0\": 1}\n");
  const fs::path log = dir.Path() / "game.log";
  Child game({BRUSHLINE_BINARY, "--window", "540x960", "--data-dir", dir / "data"}, xvfb.GameEnv(),
             log);
  const std::string window = xvfb.FindGameWindow();
  ASSERT_FALSE(window.empty()) << ReadFile(log);
  auto click = [&](eng::Vector2 logical) {
    xvfb.Shell("xdotool mousemove --window " + window + " " + std::to_string(logical.x / 2) + " " +
               std::to_string(logical.y / 2) + " mousedown 1 sleep 0.08 mouseup 1");
  };
  // A press that the game does not answer (its log says nothing of it within 15 s on a machine
  // this busy) is made again, as a player taps again; at most three times.
  auto press = [&](eng::Vector2 logical, const std::string& answer) {
    const size_t before = CountInLog(log, answer);
    for (int attempt = 0; attempt < 3; ++attempt) {
      click(logical);
      if (WaitForLogCount(log, answer, before + 1, 15)) return true;
    }
    return false;
  };
  int left = 0, top = 0;
  xvfb.WindowOrigin(window, left, top);
  auto pixel = [&](const std::string& png, eng::Vector2 at) {
    return PixelAt(png, left + static_cast<int>(at.x), top + static_cast<int>(at.y));
  };
  const eng::Vector2 galleryButton{100, 100}, next{540 + 150, 960 + 790}, pause{1080 - 115, 115},
      home{540 + 185, 960 + 360}, card0{210, 640};

  ASSERT_TRUE(WaitForLog(log, "UI: Home takes presses", kPatience)) << ReadFile(log);
  ASSERT_TRUE(press(galleryButton, "HOME: opens the gallery")) << ReadFile(log);
  ASSERT_TRUE(WaitForLog(log, "UI: Gallery takes presses", kPatience)) << ReadFile(log);
  // The card of level 1: its first star gold, the second grey.
  const std::string before = dir / "gallery-before.png";
  std::vector<int> first = xvfb.ScreenUntil(before, left + static_cast<int>(StarOnCard(0, 0).x),
                                            top + static_cast<int>(StarOnCard(0, 0).y), Gold);
  EXPECT_TRUE(Gold(first)) << "level 1's first star";
  EXPECT_FALSE(Gold(pixel(before, StarOnCard(0, 1)))) << "level 1's second star, before";

  ASSERT_TRUE(press(card0, "GALLERY: replays level 1")) << ReadFile(log);
  ASSERT_TRUE(WaitForLog(log, "GameplayState: playing level 0 (Level_0), a replay", kPatience))
      << ReadFile(log);
  const game::LevelDefinition def = LoadLevel(0);
  for (size_t index = 0; index < def.stages.size(); ++index) {
    ASSERT_TRUE(
        WaitForLog(log, "LEVEL: stage " + std::to_string(index) + " takes strokes", kPatience))
        << ReadFile(log);
    std::vector<eng::Vector2> points;
    for (eng::Vector2 art : SweepRows(def.stages[index].sweep))
      points.push_back(FingerFor(art) * 0.5f);
    xvfb.Shell(MouseDragCommand(window, points));
  }
  ASSERT_TRUE(WaitForLog(log, "won, stars", kPatience)) << ReadFile(log);
  const std::string text = ReadFile(log);
  const int stars = std::atoi(text.c_str() + text.find("won, stars") + 11);
  ASSERT_GE(stars, 1) << text;
  // The win screen saves as it comes in (the frame after the level's last sample).
  ASSERT_TRUE(WaitForLog(log, "UI: Win takes presses", kPatience)) << ReadFile(log);
  std::string prefs = ReadFile(dir.Path() / "data/prefs.json");
  EXPECT_NE(prefs.find("\"level_index\": 1"), std::string::npos) << "the road stays\n" << prefs;
  EXPECT_NE(prefs.find("\"best_stars_level_0\": " + std::to_string(std::max(stars, 1))),
            std::string::npos)
      << prefs;

  // NEXT plays the main road's level, as PLAY would have.
  ASSERT_TRUE(press(next, "UI: shows Gameplay")) << ReadFile(log);
  ASSERT_TRUE(WaitForLog(log, "GameplayState: playing level 2 (Level_2)\n", kPatience))
      << ReadFile(log);
  ASSERT_TRUE(WaitForLogCount(log, "UI: Gameplay takes presses", 2, kPatience)) << ReadFile(log);
  ASSERT_TRUE(press(pause, "UI: shows Pause")) << ReadFile(log);
  ASSERT_TRUE(WaitForLog(log, "UI: Pause takes presses", kPatience)) << ReadFile(log);
  ASSERT_TRUE(press(home, "GameplayState: left level")) << ReadFile(log);
  ASSERT_TRUE(WaitForLogCount(log, "UI: Home takes presses", 2, kPatience)) << ReadFile(log);
  ASSERT_TRUE(press(galleryButton, "HOME: opens the gallery")) << ReadFile(log);
  ASSERT_TRUE(WaitForLogCount(log, "UI: Gallery takes presses", 2, kPatience)) << ReadFile(log);
  // The card shows the stars just won: star `stars` - 1 is gold now.
  const std::string after = dir / "gallery-after.png";
  const eng::Vector2 won = StarOnCard(0, stars - 1);
  std::vector<int> c =
      xvfb.ScreenUntil(after, left + static_cast<int>(won.x), top + static_cast<int>(won.y), Gold);
  EXPECT_TRUE(Gold(c)) << "star " << stars << " of level 1 after a win with " << stars;
  prefs = ReadFile(dir.Path() / "data/prefs.json");
  EXPECT_NE(prefs.find("\"level_index\": 1"), std::string::npos) << prefs;
  EXPECT_TRUE(game.Alive()) << ReadFile(log);
  const int status = game.Stop();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(log);
  xvfb.Stop();
}

}  // namespace
}  // namespace scenario
