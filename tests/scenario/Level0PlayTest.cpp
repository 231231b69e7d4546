// Level 0 ("Apple") played by the real binary, headless, from generated input scripts: a careful
// sweep of each stage's shape wins it; scribbling beside the shape loses it.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "game/content/LevelDefinition.h"
#include "scenario/ScenarioSupport.h"

namespace scenario {
namespace {

game::LevelDefinition Level0() {
  game::LevelDefinition def;
  std::vector<game::ContentProblem> problems;
  nlohmann::json doc = nlohmann::json::parse(ReadFile(ContentDir() / "Game/Levels/Level_0.json"));
  EXPECT_TRUE(game::ParseLevelDefinition(doc, "Game/Levels/Level_0.json", def, problems));
  return def;
}

// The zig-zag rows of a sweep path, top to bottom: the path up to its first step back up the shape
// (the strokes after that touch up what the rows already painted).
std::vector<eng::Vector2> Rows(const std::vector<eng::Vector2>& sweep) {
  for (size_t i = 1; i < sweep.size(); ++i)
    if (sweep[i].y < sweep[i - 1].y - 10)
      return {sweep.begin(), sweep.begin() + static_cast<long>(i)};
  return sweep;
}

// Each stage in turn: press at the first point, follow the path, hold still for 10 frames (the
// last coverage samples come in), lift, and wait until the next stage takes input (1 s). The
// finger positions are for a logical screen of screenW × screenH.
ScriptWriter CarefulSweep(const game::LevelDefinition& def, bool rowsOnly, float screenW = 1080,
                          float screenH = 1920) {
  ScriptWriter script;
  auto finger = [&](eng::Vector2 art) { return FingerFor(art, screenW, screenH); };
  for (const auto& stage : def.stages) {
    std::vector<eng::Vector2> path = rowsOnly ? Rows(stage.sweep) : stage.sweep;
    script.Down(finger(path.front()));
    for (eng::Vector2 p : path) script.MoveTo(finger(p));
    script.Wait(10);
    script.Up();
    script.Wait(65);
  }
  return script;
}

TEST(Level0, ACarefulSweepWins) {
  game::LevelDefinition def = Level0();
  ASSERT_EQ(def.stages.size(), 2u);
  struct Case {
    const char* name;
    bool rowsOnly;
    const char* result;
  } cases[] = {
      // Painting only new ground: no bad point, not even at the stage starts.
      {"rows", true, "won, stars 3"},
      // The touch-up strokes repaint painted ground, a bad point a frame, but still win.
      {"whole path", false, "won, stars "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ScriptWriter script = CarefulSweep(def, c.rowsOnly);
    WriteFile(dir / "sweep.txt", script.Text());
    RunResult run = RunBrushline("--headless --play-level 0 --input-script " +
                                 Quote(dir / "sweep.txt") + " --data-dir " + Quote(dir / "data") +
                                 " --frames " + std::to_string(script.Frame() - 40));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Has(c.result)) << run.output;
    EXPECT_FALSE(run.Has("lost")) << run.output;
    std::string analytics = ReadFile(dir.Path() / "data/analytics.jsonl");
    EXPECT_EQ(CountLinesWith(analytics, "\"level_win\""), 1) << analytics;
    EXPECT_EQ(CountLinesWith(analytics, "\"index\":\"1\""), 1) << analytics;
    EXPECT_EQ(CountLinesWith(analytics, "\"level_lose\""), 0) << analytics;
  }
}

// The bad points of "LevelSession: level 0 ended with N bad points", or -1.
int BadPoints(const std::string& output) {
  const std::string key = "ended with ";
  size_t at = output.find(key);
  return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + key.size());
}

// The same careful sweep over the same points of the picture, on windows of every shape players
// have: the screen shows more or less around the field, but the brush lands on the same world
// points, the painting window and the coverage ratio don't change, so the result is the same.
TEST(Level0, TheSameSweepScoresTheSameOnEveryScreenShape) {
  game::LevelDefinition def = Level0();
  ASSERT_EQ(def.stages.size(), 2u);
  struct Shape {
    const char* name;
    int w, h;
  } shapes[] = {
      {"9:16", 540, 960},  {"9:19.5", 540, 1170}, {"9:20", 540, 1200},
      {"9:21", 540, 1260}, {"3:4", 768, 1024},    {"16:9", 1280, 720},
  };
  std::string referenceStars;
  int referenceBad = -1;
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    int screenW = 0, screenH = 0;
    eng::LogicalScreenSize(1080, 1920, shape.w, shape.h, screenW, screenH);
    TempDir dir;
    ScriptWriter script =
        CarefulSweep(def, true, static_cast<float>(screenW), static_cast<float>(screenH));
    WriteFile(dir / "sweep.txt", script.Text());
    RunResult run = RunBrushline("--headless --play-level 0 --window " + std::to_string(shape.w) +
                                 "x" + std::to_string(shape.h) + " --input-script " +
                                 Quote(dir / "sweep.txt") + " --data-dir " + Quote(dir / "data") +
                                 " --frames " + std::to_string(script.Frame() - 40));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.Has("screen " + std::to_string(screenW) + "x" + std::to_string(screenH)))
        << run.output;
    size_t at = run.output.find("won, stars ");
    ASSERT_NE(at, std::string::npos) << run.output;
    std::string stars = run.output.substr(at, 12);
    int bad = BadPoints(run.output);
    ASSERT_GE(bad, 0) << run.output;
    if (referenceBad < 0) {
      referenceStars = stars;
      referenceBad = bad;
      continue;
    }
    EXPECT_EQ(stars, referenceStars) << run.output;
    // Off-screen rounding moves the odd sample across the threshold, no more.
    EXPECT_NEAR(bad, referenceBad, 3) << run.output;
  }
}

TEST(Level0, ScribblingBesideTheShapeLoses) {
  game::LevelDefinition def = Level0();
  // Round and round a small circle in the empty top-left corner of the canvas: no sample ever
  // lowers the unpainted count, so after the first eleven frames every frame is a bad point.
  const int loseFrame = def.thresholds.lose + 12;
  ScriptWriter script;
  const eng::Vector2 centre = FingerFor({40, 40});
  auto onCircle = [&](int step) {
    float a = static_cast<float>(step) * 0.5f;
    return centre + eng::Vector2{std::cos(a), std::sin(a)} * 18.0f;
  };
  script.Down(onCircle(0));
  for (int step = 1; step < loseFrame + 20; ++step) script.MoveTo(onCircle(step));
  script.Up();
  TempDir dir;
  WriteFile(dir / "scribble.txt", script.Text());
  // Stop before the level restarts (3 s after the loss).
  RunResult run = RunBrushline("--headless --play-level 0 --input-script " +
                               Quote(dir / "scribble.txt") + " --data-dir " + Quote(dir / "data") +
                               " --frames " + std::to_string(script.Frame() + 20));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Has("lost")) << run.output;
  EXPECT_FALSE(run.Has("won, stars")) << run.output;
  std::string analytics = ReadFile(dir.Path() / "data/analytics.jsonl");
  EXPECT_EQ(CountLinesWith(analytics, "\"level_lose\""), 1) << analytics;
  EXPECT_EQ(CountLinesWith(analytics, "\"index\":\"1\""), 1) << analytics;
  EXPECT_EQ(CountLinesWith(analytics, "\"level_win\""), 0) << analytics;
}

// --play-level: the lose screen stays up for three seconds, then the same level starts again.
TEST(Level0, APlayedLevelStartsAgainAfterItsEnd) {
  game::LevelDefinition def = Level0();
  ScriptWriter script;
  const eng::Vector2 centre = FingerFor({40, 40});
  script.Down(centre);
  for (int step = 1; step < def.thresholds.lose + 40; ++step)
    script.MoveTo(centre + eng::Vector2{std::cos(static_cast<float>(step) * 0.5f),
                                        std::sin(static_cast<float>(step) * 0.5f)} *
                               18.0f);
  script.Up();
  TempDir dir;
  WriteFile(dir / "scribble.txt", script.Text());
  RunResult run = RunBrushline("--headless --play-level 0 --input-script " +
                               Quote(dir / "scribble.txt") + " --data-dir " + Quote(dir / "data") +
                               " --frames " + std::to_string(script.Frame() + 240));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(CountLinesWith(run.output, "UI: shows Lose"), 1) << run.output;
  EXPECT_EQ(CountLinesWith(run.output, "GameplayState: playing level 0 "), 2) << run.output;
}

}  // namespace
}  // namespace scenario
