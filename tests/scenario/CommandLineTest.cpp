// The binary's command line, headless: input scripts that don't parse, the content check, and the
// preference file across launches.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "scenario/ScenarioSupport.h"

namespace scenario {
namespace {

TEST(InputScript, ABadLineStopsTheRunNamingTheLine) {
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

TEST(ValidateContent, TheShippedContentPasses) {
  RunResult run = RunBrushline("--validate-content");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Has("content ok")) << run.output;
}

void EditJson(const fs::path& file, const std::function<void(nlohmann::json&)>& edit) {
  nlohmann::json doc = nlohmann::json::parse(ReadFile(file));
  edit(doc);
  WriteFile(file, doc.dump(1));
}

TEST(ValidateContent, ABrokenCopyFailsNamingFileAndField) {
  const std::string levels = "Game/Levels/";
  auto Level = [](int i) { return "Level_" + std::to_string(i) + ".json"; };
  int last = 0;
  while (fs::exists(ContentDir() / levels / Level(last + 1))) ++last;
  ASSERT_GE(last, 4);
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
         nlohmann::json d = nlohmann::json::parse(ReadFile(content / levels / "Level_1.json"));
         std::string art = d["art"].get<std::string>() + "/" +
                           d["stages"][0]["name"].get<std::string>() + "_fill.svg";
         fs::remove(content / art);
       },
       levels +
           "Level_1.json: stages[0]: names art/levels/sun/rays_fill.svg, which does not exist"},
      {"gap in the indexes",  // the last level moved one index up
       [&](const fs::path& content) {
         fs::rename(content / levels / Level(last), content / levels / Level(last + 1));
       },
       "Game/Levels: (files): level " + std::to_string(last) + " is missing: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path content = dir.Path() / "content";
    fs::copy(ContentDir(), content, fs::copy_options::recursive);
    c.breakIt(content);
    RunResult run = RunBrushline("--validate-content " + Quote(content.string()));
    EXPECT_NE(run.exitCode, 0) << run.output;
    bool found = false;
    for (const std::string& line : Lines(run.output))
      found = found || line.rfind(c.problem, 0) == 0;
    EXPECT_TRUE(found) << "no line starts with '" << c.problem << "' in\n" << run.output;
  }
}

TEST(Prefs, EveryLaunchLeavesFirstBootAtZero) {
  TempDir dir;
  for (int launch = 1; launch <= 2; ++launch) {
    SCOPED_TRACE(launch);
    RunResult run =
        RunBrushline("--headless --frames 120 --data-dir " + Quote(dir.Path().string()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json prefs = nlohmann::json::parse(ReadFile(dir.Path() / "prefs.json"));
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
  EXPECT_EQ(ReadFile(dir.Path() / "prefs.json.corrupt-1"), garbage);
  nlohmann::json prefs = nlohmann::json::parse(ReadFile(dir.Path() / "prefs.json"));
  EXPECT_EQ(prefs.value("first_boot", -1), 0);
  EXPECT_FALSE(prefs.contains("level_index")) << "started from defaults";
}

}  // namespace
}  // namespace scenario
