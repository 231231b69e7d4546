// The input script format: good lines become events, bad lines stop the run with file:line.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/input/ScriptedPointer.h"

namespace eng::test {
namespace {

TEST(InputScript, ParsesEventsCommentsAndBlankLines) {
  // The text mixes leading spaces, a tab, a trailing comment, a Windows line end, a repeated frame
  // number and a last line without a newline. All of them must be accepted.
  const char* text =
      "# a drag across the canvas\n"
      "\n"
      "1 down 540 1200\n"
      "  2\tmove 560.5 1190   # trailing comment\n"
      "2 move 580 1180\r\n"
      "10 up 600 1170";
  ScriptParseResult r = ParseInputScript(text, "drag.txt");
  ASSERT_TRUE(r.Ok()) << r.error;
  // Six lines give four events, since the comment and the blank line produce none.
  ASSERT_EQ(r.events.size(), 4u);
  struct Row {
    int64_t frame;
    PointerAction action;
    Vector2 p;
  } expected[] = {{1, PointerAction::Down, {540, 1200}},
                  {2, PointerAction::Move, {560.5f, 1190}},
                  {2, PointerAction::Move, {580, 1180}},
                  {10, PointerAction::Up, {600, 1170}}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(r.events[i].frame, expected[i].frame) << i;
    EXPECT_EQ(r.events[i].event.action, expected[i].action) << i;
    EXPECT_EQ(r.events[i].event.position, expected[i].p) << i;
  }
  // A script without events is valid, not an error.
  EXPECT_TRUE(ParseInputScript("", "empty.txt").Ok());
  EXPECT_TRUE(ParseInputScript("# only a comment\n\n", "c.txt").events.empty());
}

TEST(InputScript, ReportsTheFileLineAndFault) {
  struct Row {
    const char* text;
    const char* error;
  } rows[] = {
      {"1 down 1 1\n2 move 3 3\n\n# x\n\n\n7 drag 5 5\n",
       "INPUT: script.txt:7: expected down, move or up, got 'drag'"},
      {"down 1 1", "INPUT: script.txt:1: expected a frame number, got 'down'"},
      {"1.5 down 1 1", "INPUT: script.txt:1: expected a frame number, got '1.5'"},
      {"0 down 1 1", "INPUT: script.txt:1: frames count from 1, got 0"},
      {"-3 down 1 1", "INPUT: script.txt:1: frames count from 1, got -3"},
      {"5 down 1 1\n3 up 1 1",
       "INPUT: script.txt:2: frame 3 comes after frame 5: frames must not go backwards"},
      {"1", "INPUT: script.txt:1: expected down, move or up after the frame number"},
      {"1 up 4", "INPUT: script.txt:1: expected X and Y after 'up'"},
      {"1 up x 4", "INPUT: script.txt:1: expected a number for X, got 'x'"},
      {"1 up 4 4px", "INPUT: script.txt:1: expected a number for Y, got '4px'"},
      {"1 up 4 4 5", "INPUT: script.txt:1: unexpected '5' after the event"},
      {"1 Down 4 4", "INPUT: script.txt:1: expected down, move or up, got 'Down'"},
  };
  for (const Row& r : rows) {
    ScriptParseResult res = ParseInputScript(r.text, "script.txt");
    EXPECT_FALSE(res.Ok()) << r.text;
    EXPECT_EQ(res.error, r.error) << r.text;
    // A failed parse gives no events at all: the first row has two good lines before the bad one,
    // and they are dropped as well.
    EXPECT_TRUE(res.events.empty());
  }
}

TEST(InputScript, LoadsAFile) {
  std::string path = ::testing::TempDir() + "/pointer_script.txt";
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // LoadFile reads it.
  std::ofstream(path) << "3 down 10 20\n4 up 10 20\n";
  ScriptedPointer sp;
  std::string error;
  ASSERT_TRUE(sp.LoadFile(path, error)) << error;
  EXPECT_EQ(sp.Size(), 2u);
  EXPECT_EQ(sp.LastFrame(), 4);

  std::ofstream(path) << "3 down 10 20\n4 press 10 20\n";
  EXPECT_FALSE(sp.LoadFile(path, error));
  EXPECT_EQ(error, "INPUT: " + path + ":2: expected down, move or up, got 'press'");
  // A missing file has a message of its own, without a line number, and it replaces the text left
  // in error by the call before.
  EXPECT_FALSE(sp.LoadFile(path + ".missing", error));
  EXPECT_EQ(error, "INPUT: the input script " + path + ".missing does not exist");
}

}  // namespace
}  // namespace eng::test
