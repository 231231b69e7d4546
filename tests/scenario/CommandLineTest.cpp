// The binary's command line, headless: input scripts that don't parse, the content check, and the
// preference file across launches.

#include <sys/stat.h>

#include <climits>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "game/levels/LevelController.h"
#include "scenario/ScenarioSupport.h"

namespace scenario {
namespace {

// Starts the real binary headless with good and bad arguments, content folders and preference
// files, and judges it by its exit code, its output lines and the files it leaves. Each case works
// in a temporary folder, so nothing carries over unless a test launches twice on the same one. The
// tests expect exit code 2 for refused options and special script files, 1 for broken content, and
// 0 whenever the game can carry on, as it must with a damaged preference file. Many cases compare
// the start of an output line, so the wording of those messages is part of what is tested.
TEST(InputScript, ABadLineStopsTheRunNamingTheLine) {
  // Comments and blank lines count towards the line number: in the second case the bad line is the
  // fourth. Frames start at 1 and may not go backwards, so a 3 after a 5 is refused on the line
  // that holds the 3.
  struct Case {
    const char* text;
    int line;
  } cases[] = {
      {"1 down 540 1500\n2 drag 550 1500\n", 2},
      {"# a comment\n\n1 down 540 1500\n2 move 550\n", 4},
      {"5 down 540 1500\n3 up 540 1500\n", 2},
      {"0 down 540 1500\n", 1},
      {"1 down x 1500\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir dir;
    const std::string file = dir / "bad.txt";
    WriteFile(file, c.text);
    RunResult run = RunBrushline("--headless --frames 5 --input-script " + Quote(file) +
                                 " --data-dir " + Quote(dir / "data"));
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Has(file + ":" + std::to_string(c.line) + ": ")) << run.output;
  }
}

// A script that is not a regular file is refused at once, never read: a FIFO would wait for a
// writer forever and /dev/zero would be read until memory ran out.
TEST(InputScript, ASpecialFileIsRefusedInOneLine) {
  // The problem is null where just the exit code and the single line are checked, as for the
  // folder.
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* problem;
  } cases[] = {
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "is not a regular file (it is a FIFO)"},
      {"symlink to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "is not a regular file (it is a character device)"},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = dir / "script.txt";
    c.make(file);
    RunResult run = RunBrushline("--headless --frames 5 --input-script " + Quote(file) +
                                 " --data-dir " + Quote(dir / "data"));
    EXPECT_EQ(run.exitCode, 2) << run.output;
    if (c.problem) {
      EXPECT_TRUE(run.Has(file + " " + c.problem)) << run.output;
    }
    // The refusal may come as a logged error or as an option message, so both forms are counted
    // and must add up to one. A line holding both marks would count twice and fail.
    EXPECT_EQ(CountLinesWith(run.output, "[error]") + CountLinesWith(run.output, "--input-script"),
              1)
        << run.output;
  }
}

// A number that does not fit or is not plain decimal stops the program before anything starts,
// with exit code 2 and one line naming the option.
TEST(Options, BadNumbersAreRefusedNamingTheOption) {
  // Several values sit right at a limit: 18446744073709551616 is 2^64, one above the largest seed,
  // and 10000 is one above the highest level index, 9999. Signs of another notation, such as 1e9
  // and 0x10, and trailing characters, as in 010x, are refused instead of being read up to the
  // first odd character.
  struct Case {
    const char* args;
    const char* line;  // the start of the one line
  } cases[] = {
      {"--frames 99999999999999999999", "--frames: 99999999999999999999 is out of range"},
      {"--frames -1", "--frames: -1 is out of range"},
      {"--frames 1e9", "--frames: expected a whole number"},
      {"--seed 18446744073709551616", "--seed: 18446744073709551616 is out of range"},
      {"--seed 0x10", "--seed: expected a whole number"},
      {"--play-level 10000", "--play-level: 10000 is out of range"},
      {"--play-level 010x", "--play-level: expected a whole number"},
      {"--window 16384x16", "--window: 16384x16 is out of range"},
      {"--window 540x960x", "--window: expected WIDTHxHEIGHT"},
      {"--screenshot 99999999999999999999:/tmp/x.png", "--screenshot: expected FRAME:PATH"},
      {"--no-such-option", "brushline: The following argument was not expected: --no-such-option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    TempDir dir;
    RunResult run =
        RunBrushline(std::string("--headless ") + c.args + " --data-dir " + Quote(dir / "data"));
    EXPECT_EQ(run.exitCode, 2) << run.output;
    std::vector<std::string> lines = Lines(run.output);
    // Must stop the test here, because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u) << run.output;
    // rfind with position 0 looks at the start alone, so this is a "starts with" test.
    EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << run.output;
    // The data folder is created by a running game, so its absence shows that the options were
    // checked first.
    EXPECT_FALSE(fs::exists(dir / "data")) << "nothing started";
  }
}

// "010" is ten, not octal eight; the largest seed is taken as it is.
TEST(Options, NumbersAreDecimal) {
  TempDir dir;
  RunResult run = RunBrushline(
      "--headless --frames 3 --play-level 010 --seed 18446744073709551615 "
      "--data-dir " +
      Quote(dir / "data"));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The space after 10 keeps a longer number such as 100 from matching.
  EXPECT_TRUE(run.Has("GameplayState: playing level 10 ")) << run.output;
}

TEST(ValidateContent, TheShippedContentPasses) {
  RunResult run = RunBrushline("--validate-content");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Has("content ok")) << run.output;
}

// Parses the whole file, lets the caller change the tree and writes it back, so the layout changes
// along with the edited field. Text that the tree cannot hold, such as a number beyond a double,
// has to be replaced in the raw file instead, as some cases below do. Invalid JSON throws.
void EditJson(const fs::path& file, const std::function<void(nlohmann::json&)>& edit) {
  nlohmann::json doc = nlohmann::json::parse(ReadFile(file));
  edit(doc);
  WriteFile(file, doc.dump(1));
}

TEST(ValidateContent, ABrokenCopyFailsNamingFileAndField) {
  const std::string levels = "Game/Levels/";
  auto Level = [](int i) { return "Level_" + std::to_string(i) + ".json"; };
  // Finds the last level of the unbroken run that starts at 0, so the gap cases still hold when
  // levels are added.
  int last = 0;
  while (fs::exists(ContentDir() / levels / Level(last + 1))) ++last;
  // The cases below edit files up to Level_4.json.
  ASSERT_GE(last, 4);
  // The problem is a std::string because some are put together from the last index. The lambdas
  // capture by reference, which holds because the names they use outlive the loop.
  struct Case {
    const char* name;
    std::function<void(const fs::path& content)> breakIt;
    std::string problem;  // the start of one "file: field: message" line
  } cases[] = {
      {"thresholds falling",
       [&](const fs::path& content) {
         EditJson(content / levels / "Level_3.json", [](auto& d) {
           d["thresholds"] = {50, 40, 90};
         });
       },
       levels + "Level_3.json: thresholds: "},
      {"no win trigger",
       [&](const fs::path& content) {
         EditJson(content / levels / "Level_2.json",
                  [](auto& d) { d["character"]["winTriggers"] = nlohmann::json::array(); });
       },
       levels + "Level_2.json: character.winTriggers: "},
      {"missing art",
       [&](const fs::path& content) {
         // The path to delete is read from the level, but the expected message spells it out, so
         // renaming that level's art folder or first stage means changing the message too.
         nlohmann::json d = nlohmann::json::parse(ReadFile(content / levels / "Level_1.json"));
         std::string art = d["art"].get<std::string>() + "/" +
                           d["stages"][0]["name"].get<std::string>() + "_fill.svg";
         fs::remove(content / art);
       },
       levels +
           "Level_1.json: stages[0]: names art/levels/sun/rays_fill.svg, which does not exist"},
      {"gap in the indexes",  // the last level moved one index up
       [&](const fs::path& content) {
         // Removing the last level alone would leave no gap. Moved up by one, it leaves a hole
         // below itself: if the last were 9, level 10 would exist and 9 would be missing.
         fs::rename(content / levels / Level(last), content / levels / Level(last + 1));
       },
       "Game/Levels: (files): level " + std::to_string(last) + " is missing: "},
      {"a wide gap is one line",
       [&](const fs::path& content) {
         // Leaves 19 indexes free, last + 1 to last + 19, which must come out as one range and not
         // as 19 lines.
         fs::copy_file(content / levels / Level(0), content / levels / Level(last + 20));
       },
       "Game/Levels: (files): levels " + std::to_string(last + 1) + " to " +
           std::to_string(last + 19) + " are missing: "},
      {"a huge level number",  // once one problem per missing index: 23.5 GB
       [&](const fs::path& content) {
         // The largest 32-bit signed number: it must be refused by the index range before the gap
         // below it is looked at.
         fs::copy_file(content / levels / Level(0), content / levels / "Level_2147483647.json");
       },
       levels + "Level_2147483647.json: (file name): level indexes run from 0 to 9999"},
      {"rig.json with a word for a number",  // passed the check, then crashed the game
       [&](const fs::path& content) {
         EditJson(content / "art/character/rig.json", [](auto& d) {
           d["head"]["neck"] = {"a", 34};
         });
       },
       "art/character/rig.json: head.neck[0]: must be a number"},
      {"rig.json with a zero width",
       [&](const fs::path& content) {
         EditJson(content / "art/character/rig.json", [](auto& d) { d["arm"]["w"] = 0; });
       },
       "art/character/rig.json: arm.w: "},
      {"no tutorial hand",
       [&](const fs::path& content) { fs::remove(content / "art/env/hand.svg"); },
       "(play field): art: names art/env/hand.svg, which does not exist"},
      {"no background",
       [&](const fs::path& content) { fs::remove(content / "art/env/background.svg"); },
       "(play field): art: names art/env/background.svg, which does not exist"},
      {"four thresholds",
       [&](const fs::path& content) {
         EditJson(content / levels / "Level_3.json", [](auto& d) {
           d["thresholds"] = {10, 20, 30, 40};
         });
       },
       levels + "Level_3.json: thresholds: "},
      {"a threshold of 2^32",
       [&](const fs::path& content) {
         // 2^32 cut down to 32 bits would be 0, so the check has to see the full value.
         EditJson(content / levels / "Level_3.json",
                  [](auto& d) { d["thresholds"][2] = 4294967296LL; });
       },
       levels + "Level_3.json: thresholds[2]: must be a whole number"},
      {"a PNG end picture",
       [&](const fs::path& content) {
         EditJson(content / levels / "Level_2.json", [](auto& d) { d["endPicture"] = "end.png"; });
       },
       levels + "Level_2.json: endPicture: must be an SVG file"},
      {"1e400 in the animator",
       [&](const fs::path& content) {
         std::string text = ReadFile(content / "art/character/painter_animator.json");
         // The 15 is the length of the text being replaced, quotes included. The number is written
         // as text because 1e400 is beyond a double. If the animator's duration changes, find
         // returns npos and replace throws. The problem is reported under Level_0.json, which
         // names the animator, and not under the edited file alone.
         text.replace(text.find("\"duration\": 1.2"), 15, "\"duration\": 1e400");
         WriteFile(content / "art/character/painter_animator.json", text);
       },
       levels + "Level_0.json: character.animator: art/character/painter_animator.json: (file): "
                "is not valid JSON"},
      {"150,000 levels of nesting in a level file",
       [&](const fs::path& content) {
         std::string text = ReadFile(content / levels / "Level_1.json");
         // The brackets balance, so the text is valid JSON apart from its depth, and the depth
         // limit has to be what refuses it. The 14 is again the length of the replaced text.
         text.replace(text.find("\"maxAngle\": 28"), 14,
                      "\"maxAngle\": " + std::string(150000, '[') + std::string(150000, ']'));
         WriteFile(content / levels / "Level_1.json", text);
       },
       levels + "Level_1.json: (file): nests lists and objects more than 64 deep"},
      {"a thousand stages",
       [&](const fs::path& content) {
         EditJson(content / levels / "Level_4.json", [](auto& d) {
           auto stage = d["stages"][0];
           stage.erase("sweep");
           // Every added stage is a copy of a valid one, so the count is what breaks the limit of
           // 16.
           for (int i = 0; i < 1000; ++i) d["stages"].push_back(stage);
         });
       },
       levels + "Level_4.json: stages: must list 1 to 16 entries"},
      {"a sweep point of 3e38",
       [&](const fs::path& content) {
         // 3e38 still fits in a float, whose largest value is about 3.4e38, so the range check has
         // to catch it; a test for infinity would let it through.
         EditJson(content / levels / "Level_4.json",
                  [](auto& d) { d["stages"][0]["sweep"][0][0] = 3e38; });
       },
       levels + "Level_4.json: stages[0].sweep[0][0]: must be a number from 0 to 512"},
      {"a BMP header claiming 30000² as stage art",
       [&](const fs::path& content) {
         nlohmann::json d = nlohmann::json::parse(ReadFile(content / levels / "Level_1.json"));
         std::string bmp = "BM";
         bmp.resize(14, '\0');
         // The length 12 is given because the bytes contain zeros, and without it the string would
         // end at the first one.
         bmp += std::string("\x7c\0\0\0\x30\x75\0\0\x30\x75\0\0", 12);
         bmp.resize(154, '\0');
         // Saved under the .svg name that the level uses, so the content has to be examined, not
         // the extension. The file is 154 bytes long, but 30000 × 30000 pixels at four bytes each
         // would need 3.6 GB, so the size must be refused before decoding.
         WriteFile(content / (d["art"].get<std::string>() + "/end.svg"), bmp);
       },
       levels + "Level_1.json: endPicture: names art/levels/sun/end.svg, which the game refuses: "
                "it is 30000 × 30000 pixels"},
      {"dashes that never finish",
       [&](const fs::path& content) {
         // The diagonal is about 136 units long and a dash with its gap takes 0.000002, which
         // makes some 68 million dashes for a single line.
         WriteFile(
             content / "art/env/sights.svg",
             R"(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96"><path d="M0 0L96 96" stroke="#000" stroke-dasharray="0.000001 0.000001"/></svg>)");
       },
       "(play field): art: names art/env/sights.svg, which the game refuses: it has a "
       "stroke-dasharray"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path content = dir.Path() / "content";
    // Each case breaks its own full copy, so the shipped content stays as it is and no case sees
    // another's damage.
    fs::copy(ContentDir(), content, fs::copy_options::recursive);
    c.breakIt(content);
    RunResult run = RunBrushline("--validate-content " + Quote(content.string()));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    bool found = false;
    // Searches all lines, since one break may be reported more than once or along with other
    // problems.
    for (const std::string& line : Lines(run.output))
      found = found || line.rfind(c.problem, 0) == 0;
    EXPECT_TRUE(found) << "no line starts with '" << c.problem << "' in\n" << run.output;
    // The game runs the same checks: it refuses to start, it does not crash or hang.
    RunResult game = RunBrushline("--headless --frames 30 --content " + Quote(content.string()) +
                                  " --data-dir " + Quote(dir / "data"));
    EXPECT_EQ(game.exitCode, 1) << game.output;
    EXPECT_TRUE(game.Has("the game does not start")) << game.output;
  }
}

TEST(Prefs, EveryLaunchLeavesFirstBootAtZero) {
  TempDir dir;
  // Both launches share one folder: the first starts without a preference file, the second reads
  // what the first one saved.
  for (int launch = 1; launch <= 2; ++launch) {
    SCOPED_TRACE(launch);
    RunResult run =
        RunBrushline("--headless --frames 120 --data-dir " + Quote(dir.Path().string()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json prefs = nlohmann::json::parse(ReadFile(dir.Path() / "prefs.json"));
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(prefs.value("first_boot", -1), 0) << prefs.dump();
  }
}

TEST(Prefs, AGarbageFileIsKeptAsideAndTheGameStarts) {
  TempDir dir;
  const std::string garbage = "{\"level_index\": 3,, garbage";
  WriteFile(dir.Path() / "prefs.json", garbage);
  RunResult run = RunBrushline("--headless --frames 60 --data-dir " + Quote(dir.Path().string()));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(CountLinesWith(run.output, "[error]"), 1) << run.output;
  EXPECT_TRUE(run.Has("prefs.json.corrupt-1")) << run.output;
  // The file set aside must match byte for byte, so nothing of the player's data is lost even
  // though it cannot be parsed.
  EXPECT_EQ(ReadFile(dir.Path() / "prefs.json.corrupt-1"), garbage);
  nlohmann::json prefs = nlohmann::json::parse(ReadFile(dir.Path() / "prefs.json"));
  EXPECT_EQ(prefs.value("first_boot", -1), 0);
  // The broken text does hold a level_index of 3, but nothing is picked out of a file that fails
  // to parse as a whole.
  EXPECT_FALSE(prefs.contains("level_index")) << "started from defaults";
}

// The level PLAY deals for the stored `levelIndex`, with the shipped levels (however many ship).
int DealtAfter(int levelIndex) {
  int shipped = 0;
  // Counts the level files on disk, so the expected level follows the shipped content without a
  // number to maintain.
  for (const auto& e : fs::directory_iterator(ContentDir() / "Game/Levels"))
    shipped += e.path().extension() == ".json" ? 1 : 0;
  // Asks the game's own rule, so the extreme cases test that the stored number reaches it
  // unharmed, not the rule itself.
  return game::LevelController::LevelAfterProgress(levelIndex, shipped);
}

// Whatever the save holds, the game starts and plays a level of the catalogue.
TEST(Prefs, AnySaveStartsTheGameOnALevelOfTheCatalogue) {
  // A case with an error text also expects the old file to be set aside; a null error expects a
  // run without any error line.
  struct Case {
    const char* name;
    std::function<void(const fs::path& prefs)> make;
    int level;          // the level played first
    const char* error;  // the one error line, or null for none
  } cases[] = {
      {"level_index -2", [](const fs::path& p) { WriteFile(p, R"({"level_index": -2})"); },
       DealtAfter(-2), nullptr},
      {"level_index INT_MIN",
       [](const fs::path& p) { WriteFile(p, R"({"level_index": -2147483648})"); },
       DealtAfter(INT_MIN), nullptr},
      {"level_index INT_MAX",
       [](const fs::path& p) { WriteFile(p, R"({"level_index": 2147483647})"); },
       DealtAfter(INT_MAX), nullptr},
      {"nested 100,000 deep",
       [](const fs::path& p) {
         // The brackets are balanced, so what is wrong is a list in place of a number. The level
         // falls back to 0, because the damaged value is the progress itself.
         WriteFile(
             p, "{\"level_index\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
       },
       0, "not an integer"},
      // One odd value: the level reached (4, so level 5 is dealt) is kept, the key is named.
      {"music_mute \"1\"",
       [](const fs::path& p) { WriteFile(p, R"({"level_index": 4, "music_mute": "1"})"); }, 5,
       "\"music_mute\""},
      {"music_mute 1.5",
       [](const fs::path& p) { WriteFile(p, R"({"level_index": 4, "music_mute": 1.5})"); }, 5,
       "\"music_mute\""},
      {"sound_mute true",
       [](const fs::path& p) { WriteFile(p, R"({"level_index": 4, "sound_mute": true})"); }, 5,
       "\"sound_mute\""},
      {"vibrations_mute null",
       [](const fs::path& p) { WriteFile(p, R"({"vibrations_mute": null, "level_index": 4})"); }, 5,
       "\"vibrations_mute\""},
      {"music_mute [..]",
       [](const fs::path& p) { WriteFile(p, R"({"level_index": 4, "music_mute": [1, [0]]})"); }, 5,
       "\"music_mute\""},
      {"music_mute 1e999",
       [](const fs::path& p) { WriteFile(p, R"({"level_index": 4, "music_mute": 1e999})"); }, 5,
       "\"music_mute\""},
      // Keys of a newer version are not this one's business: no error, the level is kept.
      {"a newer version's keys",
       [](const fs::path& p) {
         // The same 1e999 that is an error under music_mute must be ignored under an unknown key,
         // so a number out of range may not fail the whole file.
         WriteFile(p, R"({"level_index": 4, "theme": "dusk", "volume": 0.5, "far": 1e999})");
       },
       5, nullptr},
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, 0,
       "is not a regular file (it is a FIFO)"},
      {"symlink to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, 0,
       "is not a regular file (it is a character device)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // Made before the launch, at the path where the game looks for its preferences.
    c.make(dir.Path() / "prefs.json");
    // The home screen's play button, pressed once the screen has come in.
    WriteFile(dir.Path() / "play.txt", "50 down 540 1590\n52 up 540 1590\n");
    // The press is on frame 50 and the release on 52, which leaves 38 of the 90 frames for the
    // level to start.
    RunResult run = RunBrushline("--headless --frames 90 --input-script " +
                                 Quote((dir.Path() / "play.txt").string()) + " --data-dir " +
                                 Quote(dir.Path().string()));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The space after the number keeps level 1 from matching level 10.
    EXPECT_TRUE(run.Has("GameplayState: playing level " + std::to_string(c.level) + " "))
        << run.output;
    if (c.error) {
      EXPECT_EQ(CountLinesWith(run.output, "[error]"), 1) << run.output;
      EXPECT_TRUE(run.Has(c.error)) << run.output;
      // Even one odd value sets the old file aside, while the good values in it, such as
      // level_index 4, are still used.
      EXPECT_TRUE(run.Has("prefs.json.corrupt-1")) << run.output;
      // symlink_status looks at the entry itself. Following the link would examine /dev/zero
      // instead of the link that was moved.
      EXPECT_TRUE(fs::symlink_status(dir.Path() / "prefs.json.corrupt-1").type() !=
                  fs::file_type::not_found);
    } else {
      EXPECT_EQ(CountLinesWith(run.output, "[error]"), 0) << run.output;
    }
    // A link must not count as a regular file through its target, so this too looks at the entry
    // itself: after the run a new file has to stand where the FIFO or link was.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.Path() / "prefs.json")))
        << "the game saved a regular file";
  }
}

}  // namespace
}  // namespace scenario
