// The painter's rig.json: every field typed, ranged and named; the files it names are used.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "game/content/PainterRig.h"

namespace {

// Reads the bytes as they are, white space included. A file that can't be opened gives an empty
// text, which the tests then fail to parse.
std::string ShippedRig() {
  std::ifstream in(std::string(BRUSHLINE_CONTENT_DIR) + "/" + game::kPainterRigFile);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PainterRig, TheShippedLayoutReadsEveryPart) {
  auto result = game::ReadPainterRig(ShippedRig(), game::kPainterRigFile);
  ASSERT_TRUE(result.Ok()) << result.problems.at(0).ToString();
  const game::PainterRig& rig = *result.value;
  EXPECT_EQ(rig.body.file, "art/character/body.svg");
  EXPECT_EQ(rig.head.size, (eng::Vector2{200, 200}));
  EXPECT_EQ(rig.neck, (eng::Vector2{120, 34}));
  EXPECT_EQ(rig.headLooks.at("sad"), "art/character/head_sad.svg");
  EXPECT_EQ(rig.hand, (eng::Vector2{30, 146}));
  EXPECT_EQ(rig.brushTip, "art/character/brush_tip.svg");
  EXPECT_EQ(rig.DrawIndex("arm"), 2);
  EXPECT_EQ(rig.Files().size(), 8u);  // body, head, three looks, arm, brush, tip
}

// Each row damages the shipped layout in one place. Some rows break a rule between fields: a neck
// at [120, 400] is a proper pair, but 400 lies below the bottom of a body 300 high.
TEST(PainterRig, EachBrokenFieldIsNamed) {
  const nlohmann::json good = nlohmann::json::parse(ShippedRig());
  struct Row {
    const char* pointer;
    nlohmann::json value;  // null: remove the field
    const char* problem;   // "field: message" start
  } rows[] = {
      {"/head/neck", {"a", 34}, "head.neck[0]: must be a number, found a string"},  // the crash
      {"/head/neck", {120}, "head.neck: must be an [x, y] pair of numbers"},
      {"/head/neck", {120, 400}, "head.neck: must lie inside the body's 240 × 300 box"},
      {"/body/w", 0, "body.w: must be a number from 1 to 1024, found 0"},        // divided by zero
      {"/arm/h", 11000, "arm.h: must be a number from 1 to 1024, found 11000"},  // 6.75 GB
      {"/brush/w", "wide", "brush.w: must be a number, found a string"},
      {"/head/pivot", nullptr, "head.pivot: is missing"},  // was a silent fallback number
      {"/arm/shoulder", nullptr, "arm.shoulder: is missing"},
      {"/brush/hand", nullptr, "brush.hand: is missing"},
      {"/body/h", nullptr, "body.h: is missing"},
      {"/body/file", nullptr, "body.file: is missing"},
      {"/arm/file", "../x.svg", "arm.file: must be a file name in art/character/"},
      {"/head/files", nlohmann::json::object(), "head.files: must name at least one look"},
      {"/head/files/happy", 3, "head.files.happy: must be a text"},
      {"/head/mood", 1, "head.mood: unknown key"},
      {"/draw_order", {"body", "head", "head", "brush"}, "draw_order[2]: names head a second"},
      {"/draw_order", {"body", "head", "arm"}, "draw_order: must list exactly 4"},
      {"/draw_order/0", "hat", "draw_order[0]: must be one of body, head, arm, brush"},
      {"/brush", 5, "brush: must be an object, found a whole number"},
  };
  for (const Row& row : rows) {
    // Some pointers occur in several rows, such as /head/neck, so the trace alone doesn't single
    // out a row; the line printed on failure does.
    SCOPED_TRACE(row.pointer);
    nlohmann::json doc = good;
    nlohmann::json::json_pointer ptr(row.pointer);
    // Null stands for removal, because writing a null would leave the key present. For /head/pivot
    // the parent is /head and the key erased from it is pivot.
    if (row.value.is_null())
      doc[ptr.parent_pointer()].erase(ptr.back());
    else
      doc[ptr] = row.value;
    // The damaged document is turned back into text, so the row passes through the same reading as
    // a file from disk.
    auto result = game::ReadPainterRig(doc.dump(), game::kPainterRigFile);
    EXPECT_FALSE(result.Ok());
    ASSERT_FALSE(result.problems.empty());
    EXPECT_EQ(result.problems[0].file, game::kPainterRigFile);
    // Joined without the file name, which was compared above, so the rows can stay short.
    std::string line = result.problems[0].field + ": " + result.problems[0].message;
    EXPECT_EQ(line.rfind(row.problem, 0), 0u) << line;
  }
  // The brackets are never closed, so the text is broken JSON as well. The nesting is still what
  // has to be reported, which means the depth limit must take effect before the parser complains
  // about the missing ends.
  auto deep = game::ReadPainterRig("{\"head\": " + std::string(100000, '[') + "}", "rig.json");
  ASSERT_FALSE(deep.problems.empty());
  EXPECT_EQ(deep.problems[0].ToString(),
            "rig.json: (file): nests lists and objects more than 64 deep");
}

}  // namespace
