// The whole game from launch, played by the real binary headless through its screens' buttons:
// home → play → paint level 0 to a win → next → level 2 → lose → retry → pause → the toggles →
// back; then a second launch on the same data folder keeps the progress and the choices.

#include <cmath>
#include <string>
#include <vector>

#include "game/content/LevelDefinition.h"
#include "scenario/ScenarioSupport.h"

namespace scenario {
namespace {

// Logical 1080 × 1920 positions of the buttons (y down): PLAY, NEXT and RETRY keep to the middle
// of the screen.
const eng::Vector2 kPlay{540, 960 + 630};
const eng::Vector2 kNext{540 + 150, 960 + 790};
const eng::Vector2 kRetry{540, 960 + 300};
const eng::Vector2 kPause{1080 - 115, 115};
const eng::Vector2 kPopupMusic{540 + 220, 960 - 170};
const eng::Vector2 kPopupVibration{540 + 220, 960 + 170};
const eng::Vector2 kPopupBack{540 - 185, 960 + 360};  // BACK, left of HOME

// Round and round a small circle in the empty top-left corner of the canvas for `frames` frames.
void Scribble(ScriptWriter& script, int frames) {
  const eng::Vector2 centre = FingerFor({40, 40});
  auto onCircle = [&](int step) {
    float a = static_cast<float>(step) * 0.5f;
    return centre + eng::Vector2{std::cos(a), std::sin(a)} * 18.0f;
  };
  script.Down(onCircle(0));
  for (int step = 1; step < frames; ++step) script.MoveTo(onCircle(step));
  script.Up();
}

// The lines of `output` that contain one of `keys`, in order: each as the longest of `names` it
// contains, or whole when it contains none.
std::vector<std::string> Milestones(const std::string& output, const std::vector<std::string>& keys,
                                    const std::vector<std::string>& names) {
  std::vector<std::string> found;
  for (const std::string& line : Lines(output)) {
    bool key = false;
    for (const std::string& k : keys) key = key || line.find(k) != std::string::npos;
    if (!key) continue;
    std::string name;
    for (const std::string& n : names)
      if (n.size() > name.size() && line.find(n) != std::string::npos) name = n;
    found.push_back(name.empty() ? line : name);
  }
  return found;
}

TEST(WholeGame, FromLaunchThroughWinLoseRetryPauseAndARelaunch) {
  game::LevelDefinition level0 = LoadLevel(0);
  game::LevelDefinition level1 = LoadLevel(1);

  ScriptWriter script;
  script.Wait(60);  // the home screen animates in
  Tap(script, kPlay);
  script.Wait(90);  // the first stage takes input after 1 s
  PaintToAWin(script, level0);
  script.Wait(300);  // the end picture, then the win screen and its stars
  Tap(script, kNext);
  script.Wait(90);
  Scribble(script, level1.thresholds.lose + 30);
  script.Wait(240);  // the lose screen
  Tap(script, kRetry);
  script.Wait(90);
  Tap(script, kPause);
  script.Wait(60);
  Tap(script, kPopupMusic);
  script.Wait(20);
  Tap(script, kPopupVibration);
  script.Wait(20);
  Tap(script, kPopupBack);
  script.Wait(60);
  // The keys: back opens pause and closes it; losing the focus opens it and pauses the sound.
  script.Key("back");
  script.Wait(60);
  script.Key("back");
  script.Wait(60);
  script.Focus("lost");
  script.Wait(30);
  script.Focus("gained");
  script.Wait(60);
  script.Key("back");
  script.Wait(60);

  TempDir dir;
  WriteFile(dir / "flow.txt", script.Text());
  const std::string data = " --data-dir " + Quote(dir / "data");
  RunResult run = RunBrushline("--headless --input-script " + Quote(dir / "flow.txt") + data +
                               " --frames " + std::to_string(script.Frame()));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> keys = {"UI: shows",     "GameplayState: playing level",
                                         "won, stars 3",  "lost",
                                         "KEYS:",         "AUDIO: paused",
                                         "AUDIO: resumed"};
  const std::vector<std::string> expected = {
      "UI: shows Home",
      "UI: shows Gameplay",
      "GameplayState: playing level 0 ",
      "won, stars 3",
      "UI: shows Win",
      "UI: shows Gameplay",
      "GameplayState: playing level 1 ",
      "lost",
      "UI: shows Lose",
      "UI: shows Gameplay",
      "GameplayState: playing level 1 ",
      "UI: shows Pause",
      "KEYS: back opens Pause",
      "UI: shows Pause",
      "KEYS: back closes Pause",
      "AUDIO: paused",
      "KEYS: focus lost; the sound pauses and Pause opens",
      "UI: shows Pause",
      "AUDIO: resumed",
      "KEYS: focus back; the sound resumes",
      "KEYS: back closes Pause",
  };
  EXPECT_EQ(Milestones(run.output, keys, expected), expected) << run.output;
  std::string prefs = ReadFile(dir.Path() / "data/prefs.json");
  EXPECT_NE(prefs.find("\"level_index\": 0"), std::string::npos) << prefs;
  EXPECT_NE(prefs.find("\"music_mute\": 1"), std::string::npos) << prefs;
  EXPECT_NE(prefs.find("\"vibrations_mute\": 1"), std::string::npos) << prefs;
  EXPECT_EQ(prefs.find("\"sound_mute\": 1"), std::string::npos) << prefs;

  // A second launch on the same folder: level 2 next, the music still off.
  ScriptWriter again;
  again.Wait(60);
  Tap(again, kPlay);
  again.Wait(60);
  WriteFile(dir / "again.txt", again.Text());
  RunResult second = RunBrushline("--headless --input-script " + Quote(dir / "again.txt") + data +
                                  " --frames " + std::to_string(again.Frame()));
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_TRUE(second.Has("GameplayState: playing level 1 ")) << second.output;
  prefs = ReadFile(dir.Path() / "data/prefs.json");
  EXPECT_NE(prefs.find("\"music_mute\": 1"), std::string::npos) << prefs;
}

}  // namespace
}  // namespace scenario
