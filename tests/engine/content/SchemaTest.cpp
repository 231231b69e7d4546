// The content schema layer: any text is read or refused with a named problem, never thrown, and
// typed reads refuse what does not fit instead of wrapping it.

#include <gtest/gtest.h>

#include <string>

#include "engine/content/Schema.h"

namespace eng {
namespace {

// The wrapping object is itself one level, so Nested(63) is 64 deep and Nested(64) is 65. The
// innermost value and the closing brackets keep the text valid JSON, which leaves depth as the
// only reason to refuse it.
std::string Nested(size_t depth, std::string_view inner = "1") {
  return "{\"maxAngle\": " + std::string(depth, '[') + std::string(inner) +
         std::string(depth, ']') + "}";
}

TEST(ContentSchema, ParseNamesEveryKindOfBrokenText) {
  // The last row is two brackets around 4194304 spaces, which gives the 4194306 bytes its message
  // names.
  struct Row {
    const char* name;
    std::string text;
    const char* message;  // start of the "(file)" problem
  } rows[] = {
      {"a number too big for a double", R"({"thresholds": [1e400, 2, 3]})", "is not valid JSON: "},
      {"a negative one", R"({"x": -1e400})", "is not valid JSON: "},
      {"syntax", "{ \"x\": 1,, }", "is not valid JSON: parse error"},
      {"bad UTF-8 in a string", "{\"x\": \"\xff\xfe\"}", "is not valid JSON: "},
      {"empty", "", "is not valid JSON: "},
      {"nested 150,000 deep", Nested(150000), "nests lists and objects more than 64 deep"},
      {"nested 65 deep", Nested(64), "nests lists and objects more than 64 deep"},
      {"over the size limit", "[" + std::string(kMaxContentJsonBytes, ' ') + "]",
       "is 4194306 bytes; content files are at most 4194304 bytes"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<ContentProblem> problems;
    SchemaReader r("Game/Levels/Level_1.json", problems);
    nlohmann::json doc;
    EXPECT_FALSE(r.Parse(row.text, doc));
    // One broken text must give exactly one problem, and the assert also guards the indexing
    // below.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, "Game/Levels/Level_1.json");
    EXPECT_EQ(problems[0].field, "(file)");
    // rfind with position 0 can match only at the start, so this is a prefix test. The parser's
    // own wording after the prefix is left free.
    EXPECT_EQ(problems[0].message.rfind(row.message, 0), 0u) << problems[0].message;
  }
  // 63 levels of lists inside the object: 64 deep, still read.
  std::vector<ContentProblem> problems;
  SchemaReader r("f.json", problems);
  nlohmann::json doc;
  // The streamed message is evaluated only when the check fails, so at(0) never meets the empty
  // list of a good parse.
  EXPECT_TRUE(r.Parse(Nested(63), doc)) << problems.at(0).message;
}

TEST(ContentSchema, NestingDepthSkipsStringsAndCountsInConstantStack) {
  // The object is level 1, the list under b level 2, and [1] or the inner object level 3. Brackets
  // inside strings do not count, even after an escaped quote.
  EXPECT_EQ(JsonNestingDepth(R"({"a": "[[[{{{", "b": [[1], {"c": "\"]]"}]})"), 3);
  EXPECT_EQ(JsonNestingDepth("[]"), 1);
  EXPECT_EQ(JsonNestingDepth("7"), 0);
  EXPECT_EQ(JsonNestingDepth(std::string(1'000'000, '['), 100), 100) << "stops at the limit";
}

TEST(ContentSchema, TypedReadsRefuseWhatDoesNotFit) {
  // The numbers sit just outside integer types: 4294967296 is 2^32 and would wrap to 0 in 32 bits,
  // which lies inside 0..100 and would pass unnoticed. Likewise -2147483649 is one below the
  // 32-bit minimum.
  const nlohmann::json doc = nlohmann::json::parse(R"({
    "big": 4294967296, "huge": 18446744073709551615, "low": -2147483649, "frac": 2.5,
    "text": "x", "ok": 7, "float": 3e38, "flag": true, "pt": [1, "a"], "empty": ""
  })");
  struct Row {
    const char* key;
    bool integer;  // Integer (0..100) or Number (0..1000)
    const char* message;
  } rows[] = {
      {"big", true, "must be a whole number from 0 to 100, found 4294967296"},
      {"huge", true, "must be a whole number from 0 to 100, found 18446744073709551615"},
      {"low", true, "must be a whole number from 0 to 100, found -2147483649"},
      {"frac", true, "must be a whole number, found 2.5"},
      {"text", true, "must be a whole number, found a string"},
      {"flag", true, "must be a whole number, found a boolean"},
      {"float", false, "must be a number from 0 to 1000, found 3e+38"},
      {"text", false, "must be a number, found a string"},
      {"missing", false, "is missing"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    std::vector<ContentProblem> problems;
    SchemaReader r("f.json", problems);
    // -5 lies outside both allowed ranges, so no accepted value could be mistaken for it.
    int i = -5;
    float f = -5;
    bool ok = row.integer ? r.Integer(doc, row.key, "level", i, 0, 100, Need::Required)
                          : r.Number(doc, row.key, "level", f, 0, 1000, Need::Required);
    EXPECT_FALSE(ok);
    EXPECT_EQ(i, -5) << "a failed read leaves the value alone";
    EXPECT_EQ(f, -5.0f);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].ToString(), std::string("f.json: level.") + row.key + ": " + row.message);
  }
  std::vector<ContentProblem> problems;
  SchemaReader r("f.json", problems);
  int i = 0;
  EXPECT_TRUE(r.Integer(doc, "ok", "", i, 0, 100, Need::Required));
  EXPECT_EQ(i, 7);
  // An absent optional key counts as success and must leave the 7 from the read before.
  EXPECT_TRUE(r.Integer(doc, "absent", "", i, 0, 100, Need::Optional));
  EXPECT_EQ(i, 7);
  Vector2 p;
  // The first coordinate fits and the second is a string, so the problem names the element,
  // counted from 0: pt[1].
  EXPECT_FALSE(r.Point(doc, "pt", "", p, 0, 10, Need::Required));
  std::string s;
  EXPECT_FALSE(r.Text(doc, "empty", "", s, Need::Required));
  EXPECT_TRUE(r.Object(doc, "", {"big", "huge"}) == false) << "unknown keys are problems";
  // At least three, because the test does not fix how many of the unknown keys are reported.
  ASSERT_GE(problems.size(), 3u);
  EXPECT_EQ(problems[0].field, "pt[1]");
  EXPECT_EQ(problems[1].ToString(), "f.json: empty: must not be empty");
  EXPECT_EQ(problems[2].field, "empty");  // the first key not in the list (keys are sorted)
}

}  // namespace
}  // namespace eng
