/*
 * Checks how a level's JSON becomes a LevelDefinition and how mistakes in it are reported.
 * GoodLevel supplies a document that parses; the tests then spoil it in one place and expect the
 * first ContentProblem to name the file and the field. ParseLevelDefinition is given parsed JSON,
 * while ReadLevelFile starts from text and so also answers for syntax and nesting. The level files
 * here exist only as text in memory: the path passed in serves the messages and the asset name.
 */
#include <gtest/gtest.h>

#include "game/content/LevelDefinition.h"

namespace {

nlohmann::json GoodLevel() {
  return nlohmann::json::parse(R"({
    "title": "Pear", "art": "art/pear", "endPicture": "end.svg",
    "stages": [{"name": "body", "color": "#6BCB77", "sweep": [[10, 20], [30, 40]]}],
    "thresholds": [10, 20, 30], "brushRadius": 0.03,
    "character": {"animator": "a.json", "rig": {"maxAngle": 28}, "winTriggers": ["w"],
                  "loseTriggers": ["l"]},
    "tutorial": [[1, 2]]
  })");
}

TEST(LevelDefinition, AGoodFileReadsEveryField) {
  game::LevelDefinition def;
  std::vector<game::ContentProblem> problems;
  ASSERT_TRUE(game::ParseLevelDefinition(GoodLevel(), "Game/Levels/Level_4.json", def, problems));
  // The asset name comes from the path, without folder and extension; nothing in the document
  // supplies it.
  EXPECT_EQ(def.assetName, "Level_4");
  // Art folder, stage name and suffix are joined: art/pear, body and _fill.svg.
  EXPECT_EQ(def.StageArt(0, "_fill.svg"), "art/pear/body_fill.svg");
  EXPECT_EQ(def.thresholds, (game::LevelThresholds{10, 20, 30}));
  EXPECT_FLOAT_EQ(def.brushRadius, 0.03f);
  EXPECT_EQ(def.stages[0].sweep.size(), 2u);
  // The middle byte of #6BCB77 is 0xCB, or 203, so green is 203 / 255, about 0.796.
  EXPECT_FLOAT_EQ(def.stages[0].color.g, 0xCB / 255.0f);
  EXPECT_EQ(def.character.winTriggers, (std::vector<std::string>{"w"}));
}

TEST(LevelDefinition, ArtFrameCoversThePaintingWindow) {
  // The 512 × 512 frame (y down) lies exactly on the painting window −0.2..0.2 × −0.3..0.1.
  EXPECT_NEAR(game::ArtToWorld({0, 0}).x, -0.2f, 1e-6);
  // Across 512 units of art, x rises by 0.4 and y falls by 0.4, so the art's top row is the
  // window's highest y.
  EXPECT_NEAR(game::ArtToWorld({0, 0}).y, 0.1f, 1e-6);
  EXPECT_NEAR(game::ArtToWorld({512, 512}).x, 0.2f, 1e-6);
  EXPECT_NEAR(game::ArtToWorld({512, 512}).y, -0.3f, 1e-6);
}

TEST(LevelDefinition, EachBrokenFieldIsNamed) {
  // One change to the good document, and the field the first problem must name. A fault in one
  // entry names that entry, such as thresholds[0] for -1, while a wrong order or length names the
  // whole list.
  struct Case {
    const char* pointer;  // JSON pointer to change
    nlohmann::json value;
    const char* field;
  } cases[] = {
      {"/stages", nlohmann::json::array(), "stages"},
      {"/stages/0/color", "red", "stages[0].color"},
      {"/stages/0/name", "", "stages[0].name"},
      {"/stages/0/sweep/1", {1}, "stages[0].sweep[1]"},
      {"/thresholds", {30, 20, 10}, "thresholds"},
      {"/thresholds", {1, 2}, "thresholds"},
      {"/thresholds/0", -1, "thresholds[0]"},
      {"/brushRadius", -0.1, "brushRadius"},
      {"/character/winTriggers", nlohmann::json::array(), "character.winTriggers"},
      {"/character/loseTriggers/0", "", "character.loseTriggers[0]"},
      {"/title", 7, "title"},
      {"/tutorial", "here", "tutorial"},
      {"/thresholds", {10, 20, 30, 40}, "thresholds"},   // four thresholds
      {"/thresholds/2", 4294967296LL, "thresholds[2]"},  // 2^32 wrapped to 0 once
      {"/thresholds/1", 20.5, "thresholds[1]"},
      {"/stages/0/sweep/0/0", 3e38, "stages[0].sweep[0][0]"},  // autoplay's sweep points
      {"/stages/0/sweep/0/1", -1, "stages[0].sweep[0][1]"},
      {"/stages/0/name", "../x", "stages[0].name"},
      {"/stages/0/extra", 1, "stages[0].extra"},  // unknown keys are mistakes
      {"/tutorial/0", {600, 2}, "tutorial[0][0]"},
      {"/endPicture", "end.png", "endPicture"},  // the game draws SVG only
      {"/endPicture", "end.bmp", "endPicture"},
      {"/brushRadius", "big", "brushRadius"},
      {"/character/rig/maxAngle", 500, "character.rig.maxAngle"},
      {"/character/rig/restDirection", {0, 0}, "character.rig.restDirection"},
      {"/character/animator", 3, "character.animator"},
      {"/titel", "Pear", "titel"},
  };
  for (const Case& c : cases) {
    nlohmann::json doc = GoodLevel();
    // Writing through a JSON pointer creates a key that is not there yet, which is how extra,
    // titel and restDirection get into the document.
    doc[nlohmann::json::json_pointer(c.pointer)] = c.value;
    game::LevelDefinition def;
    std::vector<game::ContentProblem> problems;
    EXPECT_FALSE(game::ParseLevelDefinition(doc, "L.json", def, problems)) << c.pointer;
    ASSERT_FALSE(problems.empty()) << c.pointer;
    EXPECT_EQ(problems[0].field, c.field) << c.pointer;
    EXPECT_EQ(problems[0].file, "L.json");
  }
  game::LevelDefinition def;
  std::vector<game::ContentProblem> problems;
  EXPECT_FALSE(game::ParseLevelDefinition(nlohmann::json::array(), "L.json", def, problems));
  nlohmann::json missing = GoodLevel();
  missing.erase("character");
  // The list is used again, so it is emptied to make entry 0 belong to this parse.
  problems.clear();
  EXPECT_FALSE(game::ParseLevelDefinition(missing, "L.json", def, problems));
  EXPECT_EQ(problems.at(0).ToString(), "L.json: character: is missing");
}

TEST(LevelDefinition, TooManyStagesAreRefused) {
  nlohmann::json doc = GoodLevel();
  // One stage is there already, so 1000 copies make the 1001 that the message reports.
  for (int i = 0; i < 1000; ++i) doc["stages"].push_back(doc["stages"][0]);
  game::LevelDefinition def;
  std::vector<game::ContentProblem> problems;
  EXPECT_FALSE(game::ParseLevelDefinition(doc, "L.json", def, problems));
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(problems[0].ToString(), "L.json: stages: must list 1 to 16 entries, found 1001");
}

TEST(LevelDefinition, AnyBrokenTextIsANamedProblem) {
  const std::string good = GoodLevel().dump();
  // The problem is only the start of the expected line: whatever the JSON parser says after it is
  // left open.
  struct Row {
    const char* name;
    std::string text;
    const char* problem;
  } rows[] = {
      {"a number that does not fit", R"({"title": "P", "brushRadius": 1e400})",
       "Game/Levels/Level_2.json: (file): is not valid JSON: "},
      {"150,000 levels of nesting",
       R"({"maxAngle": )" + std::string(150000, '[') + std::string(150000, ']') + "}",
       "Game/Levels/Level_2.json: (file): nests lists and objects more than 64 deep"},
      {"a list", "[1, 2]", "Game/Levels/Level_2.json: (document): must be an object, found a list"},
      {"cut short", good.substr(0, good.size() / 2),
       "Game/Levels/Level_2.json: (file): is not valid"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto result = game::ReadLevelFile(row.text, "Game/Levels/Level_2.json");
    EXPECT_FALSE(result.Ok());
    ASSERT_FALSE(result.problems.empty());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(result.problems[0].ToString().rfind(row.problem, 0), 0u)
        << result.problems[0].ToString();
  }
  auto result = game::ReadLevelFile(good, "Game/Levels/Level_2.json");
  ASSERT_TRUE(result.Ok());
  EXPECT_EQ(result.value->assetName, "Level_2");
  EXPECT_FLOAT_EQ(result.value->character.rig.MaxAngle, 28.0f);
}

}  // namespace
