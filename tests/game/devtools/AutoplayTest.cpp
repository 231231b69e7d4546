// The autoplay bot's pieces that need no running level: style names, shape masks, the paths of
// each style, and the rules and table of the report.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/devtools/AutoplayBot.h"
#include "game/devtools/AutoplayReport.h"

namespace game {
namespace {

using eng::Vector2;

// Names must match exactly and in lower case. One name or the word "all" is accepted; a
// comma-separated list is not. The order that "all" expands to is checked too.
TEST(AutoplayStyles, NamesParseAndAnythingElseIsRefused) {
  struct Case {
    const char* text;
    std::vector<AutoplayStyle> styles;  // empty: refused
  } cases[] = {
      {"all",
       {AutoplayStyle::Careful, AutoplayStyle::Outline, AutoplayStyle::Slow, AutoplayStyle::Lifts,
        AutoplayStyle::Sloppy, AutoplayStyle::Random, AutoplayStyle::Scribble}},
      {"careful", {AutoplayStyle::Careful}},
      {"outline", {AutoplayStyle::Outline}},
      {"slow", {AutoplayStyle::Slow}},
      {"lifts", {AutoplayStyle::Lifts}},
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
      // A refusal has to list every valid name and quote the text it was given. For an empty text
      // that is a pair of quotes with nothing between them.
      EXPECT_NE(error.find("careful, outline, slow, lifts, sloppy, random, scribble, or all"),
                std::string::npos)
          << error;
      EXPECT_NE(error.find(std::string("'") + c.text + "'"), std::string::npos) << error;
    }
  }
}

// Makes the mask from a test of each point's distance to the centre, with the edge itself counted
// as inside.
ShapeMask Disc(Vector2 centre, float radius) {
  return ShapeMask::FromFunction([=](Vector2 p) { return (p - centre).Length() <= radius; });
}

TEST(ShapeMaskTest, BoundsPointsAndTheSpotBesideTheShape) {
  ShapeMask disc = Disc({256, 256}, 100);
  ASSERT_FALSE(disc.Empty());
  EXPECT_TRUE(disc.Inside({256, 256}));
  EXPECT_FALSE(disc.Inside({10, 10}));
  EXPECT_FALSE(disc.Inside({-5, 256})) << "outside the frame is outside the shape";
  // The disc runs from 256 - 100 = 156 to 256 + 100 = 356; the 4 is slack, as the mask need not
  // match the circle to the pixel.
  EXPECT_NEAR(disc.Min().x, 156, 4);
  EXPECT_NEAR(disc.Max().y, 356, 4);
  eng::Random random(7);
  // The fixed seed of 7 makes the 200 draws the same on every run.
  for (int i = 0; i < 200; ++i) EXPECT_TRUE(disc.Inside(disc.RandomPoint(random)));

  // Beside a shape in the middle: a spot of the frame well clear of it.
  Vector2 spot = disc.FarthestOutside();
  // The spot must be at least 96 beyond the disc's edge, or 196 from the centre. The 512 frame has
  // room for that: its corners are about 362 from the centre.
  EXPECT_GT((spot - Vector2{256, 256}).Length(), 100 + 96);
  EXPECT_TRUE(spot.x >= 0 && spot.y >= 0 && spot.x < 512 && spot.y < 512);
  // A shape filling the frame: the spot lies round it, outside the frame.
  ShapeMask full = ShapeMask::FromFunction([](Vector2) { return true; });
  // No point of the frame is free here, so the search has to leave the frame instead of returning
  // a point on the shape.
  Vector2 outside = full.FarthestOutside();
  EXPECT_TRUE(outside.x < 0 || outside.y < 0 || outside.x > 512 || outside.y > 512)
      << outside.x << ", " << outside.y;

  EXPECT_TRUE(ShapeMask::FromFunction([](Vector2) { return false; }).Empty());
}

// One stage with two short rows, at y 200 and 220, over a disc of radius 80. Since fingerFor
// returns its argument, the points of a path can be compared directly with art coordinates.
AutoplayBot::Setup BotSetup(AutoplayStyle style, uint64_t seed = 3) {
  AutoplayBot::Setup setup;
  setup.style = style;
  setup.seed = seed;
  setup.stages.push_back({{{200, 200}, {300, 200}, {300, 220}, {200, 220}}, Disc({256, 256}, 80)});
  setup.fingerFor = [](Vector2 art) { return art; };  // art pixels as finger pixels
  return setup;
}

// The largest distance between neighbouring points, which stands for the finger's speed. Lifts are
// not considered, so the jump from one stroke to the next counts as a step as well. Starting at 1
// makes a path of no points or one point give 0.
float LongestStep(const std::vector<Vector2>& path) {
  float longest = 0;
  for (size_t i = 1; i < path.size(); ++i)
    longest = std::max(longest, (path[i] - path[i - 1]).Length());
  return longest;
}

// PathFor takes a stage and an attempt, and Breaks then gives the indexes in that path at which a
// new stroke begins. The careful path serves as the yardstick: the speeds of the sloppy and slow
// styles are judged against its step of 18.
TEST(AutoplayBotPaths, EachStyleMovesAsItsPlayerWould) {
  // The brush radius is the setup's own default, so the distances below follow if that default
  // changes. The check keeps it large enough for them to mean something.
  const float r = BotSetup(AutoplayStyle::Sloppy).brushRadiusArt;
  ASSERT_GT(r, 20.0f);

  AutoplayBot careful(BotSetup(AutoplayStyle::Careful));
  auto rows = careful.PathFor(0, 0);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), (Vector2{200, 200}));
  EXPECT_EQ(rows.back(), (Vector2{200, 220})) << "the level file's path, as it is";
  // The extra 0.01 is for float rounding; the limit itself is 18 between points.
  EXPECT_LE(LongestStep(rows), 18.01f);

  // Sloppy: rows (then columns) from outline to outline, 10 to 30 screen pixels (8 to 24 art
  // pixels, plus the half outline the mask leaves out) past it at both ends, hurried.
  AutoplayBot sloppy(BotSetup(AutoplayStyle::Sloppy));
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt == 0 ? "rows" : "columns");
    auto sweep = sloppy.PathFor(0, attempt);
    ASSERT_FALSE(sweep.empty());
    int ends = 0;
    // Leaves out the first and last point, as a turn can only be seen with a neighbour on both
    // sides.
    for (size_t i = 1; i + 1 < sweep.size(); ++i) {
      // A turn: the farthest point of a pass, as far past the disc's edge as the overrun says.
      const float along = attempt == 0 ? sweep[i].x : sweep[i].y;
      const float prev = attempt == 0 ? sweep[i - 1].x : sweep[i - 1].y;
      const float next = attempt == 0 ? sweep[i + 1].x : sweep[i + 1].y;
      // A positive product means the finger keeps its direction. For 330, 340, 350 it is 10 * 10
      // and the point is skipped; for 340, 350, 345 it is 10 * -5, so 350 is a turn. Steps under 1
      // are skipped too, as the moves between two passes hardly advance along the pass.
      if ((along - prev) * (next - along) >= 0 || std::abs(along - prev) < 1.0f) continue;
      ++ends;
      const float across = attempt == 0 ? sweep[i].y : sweep[i].x;
      // Half the width of the disc on this pass: 80 through the centre, but 64 at 48 from it,
      // since 6400 - 2304 = 4096. The maximum with 0 keeps the root valid for a pass that misses
      // the disc.
      const float half = std::sqrt(std::max(0.0f, 80.0f * 80.0f - (across - 256) * (across - 256)));
      const float past = std::abs(along - 256) - half;
      // A turn at 346 on the centre row is 90 - 80 = 10 past the edge, which is within limits.
      // Both bounds have 4 of slack, and the upper one adds 2 for the outline, giving a range of 4
      // to 30.
      EXPECT_GT(past, 8.0f - 4.0f) << along << " at " << across;
      EXPECT_LT(past, 24.0f + 2.0f + 4.0f) << along << " at " << across;
    }
    // Without a minimum number of turns, a path that never turned would pass the loop above
    // unchecked.
    EXPECT_GE(ends, 3);
    EXPECT_LE(LongestStep(sweep), 24.01f);
    EXPECT_GT(LongestStep(sweep), 18.01f) << "faster than careful rows";
  }

  // Outline: first a loop just inside the outline (the brush's edge on it), then the rows.
  AutoplayBot outline(BotSetup(AutoplayStyle::Outline));
  auto traced = outline.PathFor(0, 0);
  ASSERT_EQ(outline.Breaks().size(), 1u) << "one lift, between the loop and the rows";
  // The index of the first point after the lift, so the loop is everything before it and the rows
  // start exactly there.
  const size_t loopEnd = outline.Breaks()[0];
  ASSERT_GT(loopEnd, 20u);
  // The loop's centre line lies 0.8 of the brush radius inside the edge, so that the brush reaches
  // the outline. A radius of 25, for example, would put it at 80 - 20 = 60 from the centre.
  for (size_t i = 0; i < loopEnd; ++i)
    EXPECT_NEAR((traced[i] - Vector2{256, 256}).Length(), 80 - 0.8f * r, 6.0f) << i;
  EXPECT_EQ(traced[loopEnd], (Vector2{200, 200})) << "then the level file's rows";
  EXPECT_TRUE(outline.PathFor(0, 1).front() == (Vector2{200, 200})) << "a second pass only fills";

  // Slow: the rows at a third of the speed.
  AutoplayBot slow(BotSetup(AutoplayStyle::Slow));
  auto crawl = slow.PathFor(0, 0);
  EXPECT_LE(LongestStep(crawl), 6.01f);
  // Legs of 100, 20 and 100 need at least 6, 2 and 6 steps of up to 18, but only 17, 4 and 17
  // steps of up to 6. Rounding thus makes the slow path a little shorter than three times the
  // careful one, and the 6 allows for that.
  EXPECT_GE(crawl.size(), 3 * rows.size() - 6);

  // Lifts: rows over the disc in strokes of 10 to 20 frames.
  AutoplayBot::Setup many = BotSetup(AutoplayStyle::Lifts);
  // The two default rows are too short for several strokes. Six rows that alternate in direction,
  // joined at their ends, are 760 long, which takes at least 43 steps of 18 and so more than two
  // strokes of 20 points.
  many.stages[0].sweep.clear();
  for (int row = 0; row < 6; ++row) {
    const float y = 200.0f + 20.0f * static_cast<float>(row);
    many.stages[0].sweep.push_back({row % 2 == 0 ? 200.0f : 310.0f, y});
    many.stages[0].sweep.push_back({row % 2 == 0 ? 310.0f : 200.0f, y});
  }
  AutoplayBot lifts(many);
  auto dabs = lifts.PathFor(0, 0);
  EXPECT_LE(LongestStep(dabs), 18.01f);
  ASSERT_GE(lifts.Breaks().size(), 2u);
  size_t from = 0;
  for (size_t at : lifts.Breaks()) {
    EXPECT_GE(at - from, 10u);
    EXPECT_LE(at - from, 20u);
    from = at;
  }
  // The last stroke gets whatever points remain, so it has an upper limit but no minimum of 10.
  EXPECT_LE(dabs.size() - from, 21u);

  // Random: over the shape, the same strokes for the same seed, others for another.
  AutoplayBot random(BotSetup(AutoplayStyle::Random));
  auto scribble = random.PathFor(0, 0);
  ASSERT_GT(scribble.size(), 100u);
  int near = 0;
  // Points may stray up to 60 beyond the disc's edge. They are counted first, so a stray path
  // gives one failure with the number of good points and not one for each bad point.
  for (Vector2 p : scribble) near += (p - Vector2{256, 256}).Length() < 80 + 60 ? 1 : 0;
  EXPECT_EQ(near, static_cast<int>(scribble.size())) << "the strokes stay about the shape";
  // Made with new bots, so that what the first bot has already drawn from its generator cannot
  // influence the comparison.
  EXPECT_EQ(AutoplayBot(BotSetup(AutoplayStyle::Random)).PathFor(0, 0), scribble);
  EXPECT_NE(AutoplayBot(BotSetup(AutoplayStyle::Random, 4)).PathFor(0, 0), scribble);

  // Scribble: loops clear of the shape (the brush included).
  AutoplayBot beside(BotSetup(AutoplayStyle::Scribble));
  auto loops = beside.PathFor(0, 0);
  ASSERT_GT(loops.size(), 50u);
  // The brush radius is added to the disc's radius, so not even the edge of the brush may touch
  // the shape.
  for (Vector2 p : loops) EXPECT_GT((p - Vector2{256, 256}).Length(), 80 + r) << p.x << ", " << p.y;

  // The setup has a single stage, so stage 1 is out of range and must give an empty path, not an
  // access past the end.
  EXPECT_TRUE(careful.PathFor(1, 0).empty()) << "no such stage";
}

// The bad points follow from the stars: three stars give 0, two give 10 and none gives 30. A
// three-star run is thus free of bad points unless a test changes it afterwards.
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

// Careful, outline, slow and lifts must all earn three stars, but only careful is also held to
// zero bad points. Random may earn two at most. Sloppy may not beat careful, and must fall below
// it on more than half the levels: 1 of 2 is reported, 2 of 3 is not. Scribbling must lose, and
// the times show the limits: 3.0 s passes, while 2.9 and 6.1 do not.
TEST(AutoplayReportTest, RulesFollowHowPeoplePlay) {
  using S = AutoplayStyle;
  using O = AutoplayRun::Outcome;
  struct Case {
    const char* name;
    std::vector<AutoplayRun> runs;
    std::vector<std::string> problems;  // the start of each expected line's text after the level
  } cases[] = {
      {"as it should be",
       {MakeRun(0, S::Careful, O::Won, 3), MakeRun(0, S::Outline, O::Won, 3),
        MakeRun(0, S::Slow, O::Won, 3), MakeRun(0, S::Lifts, O::Won, 3),
        MakeRun(0, S::Sloppy, O::Won, 2), MakeRun(0, S::Random, O::Won, 1),
        MakeRun(0, S::Scribble, O::Lost, 0, 4.2f)},
       {}},
      {"random loses", {MakeRun(0, S::Sloppy, O::Won, 3), MakeRun(0, S::Random, O::Lost, 0)}, {}},
      {"careful short of three",
       {MakeRun(0, S::Careful, O::Won, 2), MakeRun(0, S::Sloppy, O::Won, 1)},
       {"level 0 (Level0): careful play earns 2 stars, not 3",
        "level 0 (Level0): careful play turns the background red (10 bad points)"}},
      {"the other careful hands short of three",
       {MakeRun(0, S::Outline, O::Won, 2), MakeRun(0, S::Slow, O::Won, 1),
        MakeRun(0, S::Lifts, O::Lost, 0)},
       {"level 0 (Level0): outline play earns 2 stars, not 3",
        "level 0 (Level0): slow play earns 1 stars, not 3",
        "level 0 (Level0): lifts play earns 0 stars, not 3"}},
      {"three stars, but red on the way",
       {[] {
         AutoplayRun r = MakeRun(0, S::Careful, O::Won, 3);
         // Three stars with 4 bad points separates the two rules for careful play: the star rule
         // is met and only the red background is reported.
         r.badPoints = 4;
         return r;
       }()},
       {"level 0 (Level0): careful play turns the background red (4 bad points)"}},
      {"sloppy above careful",
       {MakeRun(0, S::Careful, O::Lost, 0), MakeRun(0, S::Sloppy, O::Won, 1)},
       {"level 0 (Level0): careful play earns 0 stars, not 3",
        "level 0 (Level0): careful play turns the background red",
        "level 0 (Level0): sloppy play earns more stars (1) than careful"}},
      {"sloppy as careful on half the levels",
       {MakeRun(0, S::Careful, O::Won, 3), MakeRun(0, S::Sloppy, O::Won, 2),
        MakeRun(1, S::Careful, O::Won, 3), MakeRun(1, S::Sloppy, O::Won, 3)},
       {"sloppy play earns fewer stars than careful play on only 1 of 2 levels, not most"}},
      {"sloppy below careful on most levels",
       {MakeRun(0, S::Careful, O::Won, 3), MakeRun(0, S::Sloppy, O::Won, 2),
        MakeRun(1, S::Careful, O::Won, 3), MakeRun(1, S::Sloppy, O::Won, 3),
        MakeRun(2, S::Careful, O::Won, 3), MakeRun(2, S::Sloppy, O::Won, 1)},
       {}},
      {"random with three stars",
       {MakeRun(0, S::Sloppy, O::Won, 2), MakeRun(0, S::Random, O::Won, 3)},
       {"level 0 (Level0): random scribbling earns 3 stars, more than 2"}},
      {"scribble too quick, too slow, winning",
       {MakeRun(0, S::Scribble, O::Lost, 0, 2.9f), MakeRun(1, S::Scribble, O::Lost, 0, 6.1f),
        MakeRun(2, S::Scribble, O::Won, 1), MakeRun(3, S::Scribble, O::Lost, 0, 3.0f)},
       {"level 0 (Level0): scribbling beside the shape loses after 2.9 s",
        "level 1 (Level1): scribbling beside the shape loses after 6.1 s",
        "level 2 (Level2): scribbling beside the shape wins"}},
      {"the bot gave up",
       {[] {
         AutoplayRun r = MakeRun(0, S::Random, O::GaveUp, 0);
         // The note has to turn up word for word at the end of the reported line, as it is the
         // only hint at why the bot stopped.
         r.note = "stage 1 still unfinished after 60 s";
         return r;
       }()},
       {"level 0 (Level0): the random bot gave up: stage 1 still unfinished after 60 s"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AutoplayReport report;
    for (const AutoplayRun& run : c.runs) report.Add(run);
    std::vector<std::string> problems = report.Problems();
    // An assertion, because the loop below indexes both lists by the same number and would run
    // past the shorter one.
    ASSERT_EQ(problems.size(), c.problems.size()) << ::testing::PrintToString(problems);
    for (size_t i = 0; i < problems.size(); ++i)
      EXPECT_EQ(problems[i].rfind(c.problems[i], 0), 0u) << problems[i];
  }
}

// The runs are added out of order on purpose: the table must sort levels by number and put careful
// before scribble. A style that was not played on a level shows as a dash, and styles nobody
// played get no column. One star is written in the singular, and 4.25, which a float holds
// exactly, must come out as 4.2.
TEST(AutoplayReportTest, TheTableHasARowPerLevelAndAColumnPerStylePlayed) {
  using S = AutoplayStyle;
  using O = AutoplayRun::Outcome;
  AutoplayReport report;
  report.Add(MakeRun(1, S::Scribble, O::Lost, 0, 4.25f));
  report.Add(MakeRun(0, S::Careful, O::Won, 3, 9.5f));
  report.Add(MakeRun(1, S::Careful, O::Won, 1, 12.0f));
  EXPECT_EQ(report.Table(),
            "| level | careful | scribble |\n"
            "|---|---|---|\n"
            "| 0 Level0 | 3 stars, 0 bad, 9.5 s | - |\n"
            "| 1 Level1 | 1 star, 20 bad, 12.0 s | lost, 30 bad, 4.2 s |\n");
}

}  // namespace
}  // namespace game
