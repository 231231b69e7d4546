#include <gtest/gtest.h>

#include "game/content/LevelDefinition.h"

namespace {

nlohmann::json GoodLevel() {
  return nlohmann::json::parse(R"({
    "title": "Pear", "art": "art/pear", "endPicture": "end.svg",
    "stages": [{"name": "body", "color": "#6BCB77", "sweep": [[10, 20], [30, 40]]}],
    "thresholds": [10, 20, 30], "brushRadius": 0.03,
    "character": {"animator": "a.json", "winTriggers": ["w"], "loseTriggers": ["l"]},
    "tutorial": [[1, 2]]
  })");
}

TEST(LevelDefinition, AGoodFileReadsEveryField) {
  game::LevelDefinition def;
  std::vector<game::ContentProblem> problems;
  ASSERT_TRUE(game::ParseLevelDefinition(GoodLevel(), "Game/Levels/Level_4.json", def, problems));
  EXPECT_EQ(def.assetName, "Level_4");
  EXPECT_EQ(def.StageArt(0, "_fill.svg"), "art/pear/body_fill.svg");
  EXPECT_EQ(def.thresholds, (std::vector<int>{10, 20, 30}));
  EXPECT_FLOAT_EQ(def.brushRadius, 0.03f);
  EXPECT_EQ(def.stages[0].sweep.size(), 2u);
  EXPECT_FLOAT_EQ(def.stages[0].color.g, 0xCB / 255.0f);
  EXPECT_EQ(def.character.winTriggers, (std::vector<std::string>{"w"}));
}

TEST(LevelDefinition, ArtFrameCoversThePaintingWindow) {
  // The 512 × 512 frame (y down) lies exactly on the painting window −0.2..0.2 × −0.3..0.1.
  EXPECT_NEAR(game::ArtToWorld({0, 0}).x, -0.2f, 1e-6);
  EXPECT_NEAR(game::ArtToWorld({0, 0}).y, 0.1f, 1e-6);
  EXPECT_NEAR(game::ArtToWorld({512, 512}).x, 0.2f, 1e-6);
  EXPECT_NEAR(game::ArtToWorld({512, 512}).y, -0.3f, 1e-6);
}

TEST(LevelDefinition, EachBrokenFieldIsNamed) {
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
  };
  for (const Case& c : cases) {
    nlohmann::json doc = GoodLevel();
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
  problems.clear();
  EXPECT_FALSE(game::ParseLevelDefinition(missing, "L.json", def, problems));
  EXPECT_EQ(problems.at(0).ToString(), "L.json: character: is missing");
}

}  // namespace
