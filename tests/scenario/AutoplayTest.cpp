// The autoplay bot run by the real binary: its four styles on one level against the star rules,
// and a developer run that leaves the player's saves alone.

#include <regex>
#include <string>

#include "scenario/ScenarioSupport.h"

namespace scenario {
namespace {

// The cell of `style` in the table row of `level` ("| 5 Ice Cream | a | b | c | d |"), in the
// order of the header.
std::string Cell(const std::string& output, int level, const std::string& style) {
  std::vector<std::string> header, row;
  auto split = [](const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    for (char c : line.substr(1)) {
      if (c == '|') {
        cells.push_back(cell.substr(cell.find_first_not_of(' '),
                                    cell.find_last_not_of(' ') - cell.find_first_not_of(' ') + 1));
        cell.clear();
      } else {
        cell += c;
      }
    }
    return cells;
  };
  for (const std::string& line : Lines(output)) {
    if (line.rfind("| level |", 0) == 0) header = split(line);
    if (line.rfind("| " + std::to_string(level) + " ", 0) == 0) row = split(line);
  }
  for (size_t i = 0; i < header.size() && i < row.size(); ++i)
    if (header[i] == style) return row[i];
  return {};
}

// Ice Cream: three small shapes, where scribbling fills fastest and so comes nearest to careful
// play. With HOME, XDG_DATA_HOME and TMPDIR in the test's folder: the player's preference folder
// stays untouched and the bot's temporary data folder is gone afterwards.
TEST(Autoplay, EveryStyleOnOneLevelFollowsTheStarRules) {
  TempDir dir;
  fs::create_directories(dir.Path() / "home");
  fs::create_directories(dir.Path() / "tmp");
  const std::string env = "HOME=" + Quote(dir / "home") +
                          " XDG_DATA_HOME=" + Quote(dir / "home/share") +
                          " TMPDIR=" + Quote(dir / "tmp") + " ";
  // On the GL path: SDL's software renderer crashes now and then drawing the turning rosette of a
  // win screen (inside SDL_RenderPresent), and seven styles show it seven times.
  RunResult run = RunBrushlineWithEnv(env, "--autoplay --play-level 5");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Has("| level | careful | outline | slow | lifts | sloppy | random | scribble |"))
      << run.output;
  EXPECT_TRUE(run.Has("autoplay: every level follows the style rules")) << run.output;

  const std::regex won(R"(([123]) stars?, (\d+) bad, ([\d.]+) s)");
  const std::regex lost(R"(lost, (\d+) bad, ([\d.]+) s)");
  std::smatch m;
  auto stars = [&](const std::string& cell) {
    if (std::regex_match(cell, m, won)) return std::stoi(m[1]);
    EXPECT_TRUE(std::regex_match(cell, lost)) << cell;
    return 0;
  };
  const std::string careful = Cell(run.output, 5, "careful"),
                    sloppy = Cell(run.output, 5, "sloppy"), random = Cell(run.output, 5, "random"),
                    scribble = Cell(run.output, 5, "scribble");
  EXPECT_EQ(stars(careful), 3) << careful;
  for (const char* hand : {"outline", "slow", "lifts"}) {
    const std::string cell = Cell(run.output, 5, hand);
    EXPECT_EQ(stars(cell), 3) << hand << ": " << cell;
  }
  EXPECT_LE(stars(sloppy), stars(careful)) << sloppy;
  EXPECT_LE(stars(random), 2) << random;
  ASSERT_TRUE(std::regex_match(scribble, m, lost)) << scribble;
  const float seconds = std::stof(m[2]);
  EXPECT_GE(seconds, 3.0f) << scribble;
  EXPECT_LE(seconds, 6.0f) << scribble;

  EXPECT_FALSE(fs::exists(dir.Path() / "home/share/Brushline")) << "the player's folder";
  EXPECT_FALSE(fs::exists(dir.Path() / "home/.local")) << "the player's folder";
  EXPECT_TRUE(fs::is_empty(dir.Path() / "tmp")) << "the temporary data folder is removed";
  EXPECT_TRUE(run.Has("GAME: autoplay keeps its saves in " + (dir / "tmp/brushline-autoplay-")))
      << run.output;
}

// Given a data folder, autoplay uses it (and keeps it); the progress there stays as it was.
TEST(Autoplay, AGivenDataFolderIsUsedAndItsProgressKept) {
  TempDir dir;
  fs::create_directories(dir.Path() / "data");
  WriteFile(dir.Path() / "data/prefs.json", "{\"level_index\": 3}");
  RunResult run =
      RunBrushline("--autoplay=sloppy --play-level 0 --software --data-dir " + Quote(dir / "data"));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_FALSE(run.Has("autoplay keeps its saves in")) << run.output;
  EXPECT_NE(ReadFile(dir.Path() / "data/prefs.json").find("\"level_index\": 3"), std::string::npos)
      << ReadFile(dir.Path() / "data/prefs.json");
}

TEST(Autoplay, AnUnknownStyleIsRefused) {
  for (const char* style : {"--autoplay=fast", "--autoplay=Careful"}) {
    SCOPED_TRACE(style);
    RunResult run = RunBrushline(std::string(style) + " --frames 1");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_TRUE(run.Has("careful, outline, slow, lifts, sloppy, random, scribble, or all"))
        << run.output;
  }
}

}  // namespace
}  // namespace scenario
