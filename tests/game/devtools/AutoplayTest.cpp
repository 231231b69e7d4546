// The autoplay bot's pieces that need no running level: style names, shape masks, the paths of
// each style, and the rules and table of the report.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/devtools/AutoplayBot.h"
#include "game/devtools/AutoplayReport.h"

namespace game {
namespace {

using eng::Vector2;

// The names are matched exactly, so a capital letter or a comma list is refused. "all" gives the
// styles in a fixed order, which the comparison of the vectors checks too.
TEST(AutoplayStyles, NamesParseAndAnythingElseIsRefused) {
  struct Case {
    const char* text;
    std::vector<AutoplayStyle> styles;  // empty: refused
  } cases[] = {
      {"all",
       {AutoplayStyle::Careful, AutoplayStyle::Sloppy, AutoplayStyle::Random,
        AutoplayStyle::Scribble}},
      {"careful", {AutoplayStyle::Careful}},
      {"sloppy", {AutoplayStyle::Sloppy}},
      {"random", {AutoplayStyle::Random}},
      {"scribble", {AutoplayStyle::Scribble}},
      {"Careful", {}},
      {"fast", {}},
      {"", {}},
      {"careful,sloppy", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<AutoplayStyle> out;
    std::string error;
    bool ok = ParseAutoplayStyles(c.text, out, error);
    EXPECT_EQ(ok, !c.styles.empty());
    if (ok) {
      EXPECT_EQ(out, c.styles);
    } else {
      // A refusal has to help whoever typed the option: it lists the valid names and quotes the
      // text it was given.
      EXPECT_NE(error.find("careful, sloppy, random, scribble"), std::string::npos) << error;
      EXPECT_NE(error.find(std::string("'") + c.text + "'"), std::string::npos) << error;
    }
  }
}

// A filled circle in art pixels, its edge included. The lambda copies centre and radius, so it
// does not depend on the arguments staying alive.
ShapeMask Disc(Vector2 centre, float radius) {
  return ShapeMask::FromFunction([=](Vector2 p) { return (p - centre).Length() <= radius; });
}

TEST(ShapeMaskTest, BoundsPointsAndTheSpotBesideTheShape) {
  ShapeMask disc = Disc({256, 256}, 100);
  ASSERT_FALSE(disc.Empty());
  EXPECT_TRUE(disc.Inside({256, 256}));
  EXPECT_FALSE(disc.Inside({10, 10}));
  EXPECT_FALSE(disc.Inside({-5, 256})) << "outside the frame is outside the shape";
  // The edges should lie at 256 - 100 = 156 and 256 + 100 = 356. The four pixels of tolerance
  // leave room for the mask's sampling.
  EXPECT_NEAR(disc.Min().x, 156, 4);
  EXPECT_NEAR(disc.Max().y, 356, 4);
  // A fixed seed, so a failing point would come up again in the next run.
  eng::Random random(7);
  for (int i = 0; i < 200; ++i) EXPECT_TRUE(disc.Inside(disc.RandomPoint(random)));

  // Beside a shape in the middle: a spot of the frame well clear of it.
  Vector2 spot = disc.FarthestOutside();
  // At least 96 pixels beyond the edge. The frame has room for it: a corner is about 362 from the
  // centre, so about 262 from the disc.
  EXPECT_GT((spot - Vector2{256, 256}).Length(), 100 + 96);
  EXPECT_TRUE(spot.x >= 0 && spot.y >= 0 && spot.x < 512 && spot.y < 512);
  // A shape filling the frame: the spot lies round it, outside the frame.
  ShapeMask full = ShapeMask::FromFunction([](Vector2) { return true; });
  // With every point of the frame inside the shape there is no free spot in it, so the answer must
  // leave the frame on at least one side.
  Vector2 outside = full.FarthestOutside();
  EXPECT_TRUE(outside.x < 0 || outside.y < 0 || outside.x > 512 || outside.y > 512)
      << outside.x << ", " << outside.y;

  EXPECT_TRUE(ShapeMask::FromFunction([](Vector2) { return false; }).Empty());
}

// A bot with one stage: a file path of two rows, 100 pixels wide and 20 apart, and a disc that
// spans 176 to 336 each way. The two differ on purpose of the tests below, which can tell whether
// a style follows the path or the shape. Because fingerFor changes nothing, paths come back in art
// pixels and can be measured against the disc.
AutoplayBot::Setup BotSetup(AutoplayStyle style, uint64_t seed = 3) {
  AutoplayBot::Setup setup;
  setup.style = style;
  setup.seed = seed;
  setup.stages.push_back({{{200, 200}, {300, 200}, {300, 220}, {200, 220}}, Disc({256, 256}, 80)});
  setup.fingerFor = [](Vector2 art) { return art; };  // art pixels as finger pixels
  return setup;
}

// The largest gap between neighbouring points, which stands for the finger's speed. A path with
// fewer than two points gives 0, as the loop starts at 1 and does not run.
float LongestStep(const std::vector<Vector2>& path) {
  float longest = 0;
  for (size_t i = 1; i < path.size(); ++i)
    longest = std::max(longest, (path[i] - path[i - 1]).Length());
  return longest;
}

TEST(AutoplayBotPaths, EachStyleMovesAsItsPlayerWould) {
  // The brush radius is the setup's default and BotSetup leaves it alone, so it holds for each bot
  // below.
  const float r = BotSetup(AutoplayStyle::Sloppy).brushRadiusArt;

  AutoplayBot careful(BotSetup(AutoplayStyle::Careful));
  auto rows = careful.PathFor(0, 0);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), (Vector2{200, 200}));
  EXPECT_EQ(rows.back(), (Vector2{200, 220})) << "the level file's path, as it is";
  // The file's rows are 100 pixels long, so the bot has to put points in between; 18 is the
  // longest step, and the 0.01 allows for float rounding.
  EXPECT_LE(LongestStep(rows), 18.01f);

  // Sloppy: fast sweeps over the bounding box (176..336 each way), past each side.
  AutoplayBot sloppy(BotSetup(AutoplayStyle::Sloppy));
  // The second argument of PathFor is the attempt: 0 sweeps in rows and 1 in columns, so a second
  // try crosses what the first one left from the other direction.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt == 0 ? "rows" : "columns");
    auto sweep = sloppy.PathFor(0, attempt);
    ASSERT_FALSE(sweep.empty());
    auto [minX, maxX] = std::minmax_element(sweep.begin(), sweep.end(),
                                            [](Vector2 a, Vector2 b) { return a.x < b.x; });
    auto [minY, maxY] = std::minmax_element(sweep.begin(), sweep.end(),
                                            [](Vector2 a, Vector2 b) { return a.y < b.y; });
    // Measured along the sweep: left and right for rows, top and bottom for columns. Both ends
    // must pass the box by more than the brush radius, so the whole brush leaves the shape before
    // it turns. If a row reached x = 350, for example, the overshoot would be 14.
    const float overshoot = attempt == 0 ? maxX->x - 336 : maxY->y - 336;
    const float before = attempt == 0 ? 176 - minX->x : 176 - minY->y;
    EXPECT_GT(overshoot, r);
    EXPECT_GT(before, r);
    EXPECT_LE(LongestStep(sweep), 40.01f);
    EXPECT_GT(LongestStep(sweep), 30.0f) << "faster than careful rows";
  }

  // Random: over the shape, the same strokes for the same seed, others for another.
  AutoplayBot random(BotSetup(AutoplayStyle::Random));
  auto scribble = random.PathFor(0, 0);
  ASSERT_GT(scribble.size(), 100u);
  int near = 0;
  // Counts the points within 140 of the centre, the disc's 80 and 60 more for strokes that run
  // over the edge. The next line wants this to be the whole path.
  for (Vector2 p : scribble) near += (p - Vector2{256, 256}).Length() < 80 + 60 ? 1 : 0;
  EXPECT_EQ(near, static_cast<int>(scribble.size())) << "the strokes stay about the shape";
  // A new bot is built for each comparison, so it starts from its seed and not from wherever the
  // strokes above have left `random`.
  EXPECT_EQ(AutoplayBot(BotSetup(AutoplayStyle::Random)).PathFor(0, 0), scribble);
  EXPECT_NE(AutoplayBot(BotSetup(AutoplayStyle::Random, 4)).PathFor(0, 0), scribble);

  // Scribble: loops clear of the shape (the brush included).
  AutoplayBot beside(BotSetup(AutoplayStyle::Scribble));
  auto loops = beside.PathFor(0, 0);
  ASSERT_GT(loops.size(), 50u);
  // Farther from the centre than the disc's radius and the brush's together, so a brush at any of
  // these points does not touch the shape.
  for (Vector2 p : loops) EXPECT_GT((p - Vector2{256, 256}).Length(), 80 + r) << p.x << ", " << p.y;

  // The setup has just stage 0. An index past the end gives an empty path.
  EXPECT_TRUE(careful.PathFor(1, 0).empty()) << "no such stage";
}

// The bad points follow from the stars: three give 0, one gives 20 and none gives 30. The table
// test below counts on these numbers.
AutoplayRun MakeRun(int level, AutoplayStyle style, AutoplayRun::Outcome outcome, int stars,
                    float seconds = 10) {
  AutoplayRun run;
  run.level = level;
  run.title = "Level" + std::to_string(level);
  run.style = style;
  run.outcome = outcome;
  run.stars = stars;
  run.badPoints = 10 * (3 - stars);
  run.seconds = seconds;
  return run;
}

// Careful play must earn three stars, each less careful style may equal the one above it but not
// beat it, and random play must not reach three. Scribbling beside the shape must lose, and not
// too soon or too late: 2.9 s and 6.1 s are reported, 3.0 s and 4.2 s are not. A style that was
// not played is not missed, so the row without a careful run reports nothing.
TEST(AutoplayReportTest, RulesFollowHowPeoplePlay) {
  using S = AutoplayStyle;
  using O = AutoplayRun::Outcome;
  struct Case {
    const char* name;
    std::vector<AutoplayRun> runs;
    std::vector<std::string> problems;  // the start of each expected line's text after the level
  } cases[] = {
      {"as it should be",
       {MakeRun(0, S::Careful, O::Won, 3), MakeRun(0, S::Sloppy, O::Won, 2),
        MakeRun(0, S::Random, O::Won, 1), MakeRun(0, S::Scribble, O::Lost, 0, 4.2f)},
       {}},
      {"random loses", {MakeRun(0, S::Sloppy, O::Won, 3), MakeRun(0, S::Random, O::Lost, 0)}, {}},
      {"careful short of three",
       {MakeRun(0, S::Careful, O::Won, 2), MakeRun(0, S::Sloppy, O::Won, 2)},
       {"careful play earns 2 stars, not 3"}},
      {"sloppy above careful",
       {MakeRun(0, S::Careful, O::Lost, 0), MakeRun(0, S::Sloppy, O::Won, 1)},
       {"careful play earns 0 stars, not 3", "sloppy play earns more stars (1) than careful"}},
      {"random above sloppy, and three",
       {MakeRun(0, S::Sloppy, O::Won, 2), MakeRun(0, S::Random, O::Won, 3)},
       {"random scribbling earns more stars (3) than sloppy", "random scribbling earns 3 stars"}},
      {"scribble too quick, too slow, winning",
       {MakeRun(0, S::Scribble, O::Lost, 0, 2.9f), MakeRun(1, S::Scribble, O::Lost, 0, 6.1f),
        MakeRun(2, S::Scribble, O::Won, 1), MakeRun(3, S::Scribble, O::Lost, 0, 3.0f)},
       {"scribbling beside the shape loses after 2.9 s",
        "scribbling beside the shape loses after 6.1 s", "scribbling beside the shape wins"}},
      {"the bot gave up",
       {[] {
         // MakeRun sets no note, so the run is finished in a lambda that is called on the spot.
         AutoplayRun r = MakeRun(0, S::Random, O::GaveUp, 0);
         r.note = "stage 1 still unfinished after 60 s";
         return r;
       }()},
       {"the random bot gave up: stage 1 still unfinished after 60 s"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AutoplayReport report;
    for (const AutoplayRun& run : c.runs) report.Add(run);
    std::vector<std::string> problems = report.Problems();
    // An assertion that stops the test, because the loop below uses one index for both lists. The
    // problems must also come in the order the case gives.
    ASSERT_EQ(problems.size(), c.problems.size()) << ::testing::PrintToString(problems);
    for (size_t i = 0; i < problems.size(); ++i) {
      // rfind from position 0 can match at the start only, so this is a "starts with" check. The
      // expected text may then stand anywhere after it.
      EXPECT_EQ(problems[i].rfind("level ", 0), 0u) << problems[i];
      EXPECT_NE(problems[i].find(c.problems[i]), std::string::npos) << problems[i];
    }
  }
}

TEST(AutoplayReportTest, TheTableHasARowPerLevelAndAColumnPerStylePlayed) {
  using S = AutoplayStyle;
  using O = AutoplayRun::Outcome;
  AutoplayReport report;
  // The runs come in out of order. The table must still list level 0 first and put careful before
  // scribble, with no column for the two styles nobody played.
  report.Add(MakeRun(1, S::Scribble, O::Lost, 0, 4.25f));
  report.Add(MakeRun(0, S::Careful, O::Won, 3, 9.5f));
  report.Add(MakeRun(1, S::Careful, O::Won, 1, 12.0f));
  // A level without a run of a column's style shows a dash. The 4.25 s print as 4.2, because 4.25
  // is exact in binary and a tie goes to the even digit.
  EXPECT_EQ(report.Table(),
            "| level | careful | scribble |\n"
            "|---|---|---|\n"
            "| 0 Level0 | 3 stars, 0 bad, 9.5 s | - |\n"
            "| 1 Level1 | 1 star, 20 bad, 12.0 s | lost, 30 bad, 4.2 s |\n");
}

}  // namespace
}  // namespace game
