// The gallery played by the real binary headless through its buttons, on a save with three levels
// won: a drag that ends on the card it began on clicks nothing; a won level's card replays it, and
// its win keeps the main road where it was (and raises the level's best stars); NEXT goes back to
// the main road; the pause popup's HOME leaves the level for the home screen; the back key leaves
// the gallery; a drag that scrolls the list by one row brings the next row's card under the
// finger.

#include <string>
#include <vector>

#include "scenario/ScenarioSupport.h"

namespace scenario {
namespace {

// Logical 1080 × 1920 positions (y down).
const eng::Vector2 kGalleryButton{100, 100};
const eng::Vector2 kNext{540 + 150, 960 + 790};
const eng::Vector2 kPause{1080 - 115, 115};
const eng::Vector2 kPopupHome{540 + 185, 960 + 360};
// The first chapter's cards, three a row, 430 apart, the first row's middle at y 640 while the
// list is at its top.
eng::Vector2 Card(int index, float scrolled = 0) {
  return {540.0f + static_cast<float>(index % 3 - 1) * 330.0f,
          640.0f + static_cast<float>(index / 3) * 430.0f - scrolled};
}

// A drag from `from` by `by`, held still at the end so the list does not glide on.
void Drag(ScriptWriter& script, eng::Vector2 from, eng::Vector2 by) {
  script.Down(from);
  script.MoveTo(from + by);
  script.Wait(6);
  script.Up();
}

TEST(Gallery, ReplaysKeepTheMainRoadAndTheListScrollsUnderTheFinger) {
  const game::LevelDefinition level0 = LoadLevel(0);
  ASSERT_FALSE(level0.stages.empty());
  TempDir dir;
  fs::create_directories(dir.Path() / "data");
  // Levels 1 to 3 won (level 1 with one star), level 4 next.
  WriteFile(dir.Path() / "data/prefs.json",
            "{\"first_boot\": 0, \"level_index\": 2, \"best_stars_level_0\": 1}\n");

  ScriptWriter script;
  script.Wait(60);
  Tap(script, kGalleryButton);
  script.Wait(70);
  // Down on level 1's card and dragged down: the list is at its top and cannot follow, and the
  // release over the same card is no tap.
  Drag(script, Card(0) + eng::Vector2{0, -150}, {0, 260});
  script.Wait(20);
  Tap(script, Card(0));
  script.Wait(90);
  PaintToAWin(script, level0);
  script.Wait(300);
  Tap(script, kNext);
  script.Wait(90);
  Tap(script, kPause);
  script.Wait(60);
  Tap(script, kPopupHome);
  script.Wait(70);
  Tap(script, kGalleryButton);
  script.Wait(70);
  script.Key("back");
  script.Wait(70);
  Tap(script, kGalleryButton);
  script.Wait(70);
  // One row up: level 4's card now lies where level 1's was.
  Drag(script, {540, 1600}, {0, -430});
  script.Wait(20);
  Tap(script, Card(3, 430));
  script.Wait(60);

  WriteFile(dir / "flow.txt", script.Text());
  RunResult run =
      RunBrushline("--headless --input-script " + Quote(dir / "flow.txt") + " --data-dir " +
                   Quote(dir / "data") + " --frames " + std::to_string(script.Frame()));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::vector<std::string> seen;
  for (const std::string& line : Lines(run.output))
    for (const char* key : {"GALLERY: replays", "GALLERY: plays", "GameplayState: playing level",
                            "GameplayState: left", "won, stars", "KEYS: back", "HOME: opens"})
      if (line.find(key) != std::string::npos) seen.push_back(line.substr(line.find(key)));
  const std::vector<std::string> expected = {
      "HOME: opens the gallery (3 levels won)",
      "GALLERY: replays level 1 (Level_0); the main road stays where it is",
      "GameplayState: playing level 0 (Level_0), a replay",
      "won, stars 3",
      "GameplayState: playing level 3 (Level_3)",
      "GameplayState: left level 4 for the home screen; the progress stays",
      "HOME: opens the gallery (3 levels won)",
      "KEYS: back leaves the gallery",
      "HOME: opens the gallery (3 levels won)",
      "GALLERY: plays level 4, the next on the main road",
      "GameplayState: playing level 3 (Level_3)",
  };
  EXPECT_EQ(seen, expected) << run.output;
  EXPECT_TRUE(run.Has("Logging an event : replay_win\nindex : 1")) << run.output;
  EXPECT_FALSE(run.Has("Logging an event : level_win")) << "a replay is not a win of the road";
  const std::string prefs = ReadFile(dir.Path() / "data/prefs.json");
  EXPECT_NE(prefs.find("\"level_index\": 2"), std::string::npos) << prefs;
  EXPECT_NE(prefs.find("\"best_stars_level_0\": 3"), std::string::npos) << prefs;
}

}  // namespace
}  // namespace scenario
