// The back key and the window focus: the script's key and focus lines, and what a frame sees.

#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/input/AppInput.h"
#include "engine/input/PointerInput.h"
#include "engine/input/ScriptedPointer.h"

namespace eng::test {
namespace {

// Covers both outcomes of parsing: a good script split into pointer events and app events, then
// bad scripts matched against their exact error text.
TEST(InputScript, KeyAndFocusLines) {
  ScriptParseResult r = ParseInputScript(
      "1 down 5 5\n2 key back\n2 focus lost # away\n9 focus gained\n"
      "9 key fullscreen\n",
      "k.txt");
  ASSERT_TRUE(r.Ok()) << r.error;
  // Only the "down" line is a pointer event; the other four go to appEvents in script order, and
  // "# away" is skipped as a comment.
  EXPECT_EQ(r.events.size(), 1u);
  ASSERT_EQ(r.appEvents.size(), 4u);
  EXPECT_EQ(r.appEvents[0].event.key, Key::Back);
  EXPECT_EQ(r.appEvents[3].event.kind, AppEventKind::KeyDown);
  EXPECT_EQ(r.appEvents[3].event.key, Key::Fullscreen);
  EXPECT_EQ(r.appEvents[0].frame, 2);
  EXPECT_EQ(r.appEvents[0].event.kind, AppEventKind::KeyDown);
  EXPECT_EQ(r.appEvents[1].event.kind, AppEventKind::FocusLost);
  EXPECT_EQ(r.appEvents[2].frame, 9);
  EXPECT_EQ(r.appEvents[2].event.kind, AppEventKind::FocusGained);

  struct Row {
    const char* text;
    const char* error;
  } rows[] = {
      {"1 key", "INPUT: s.txt:1: expected back or fullscreen after 'key'"},
      {"1 key escape", "INPUT: s.txt:1: expected back or fullscreen after 'key', got 'escape'"},
      {"1 focus", "INPUT: s.txt:1: expected lost or gained after 'focus'"},
      {"1 focus back", "INPUT: s.txt:1: expected lost or gained after 'focus', got 'back'"},
      {"1 key back now", "INPUT: s.txt:1: unexpected 'now' after the event"},
      {"4 key back\n3 up 1 1",
       "INPUT: s.txt:2: frame 3 comes after frame 4: frames must not go backwards"},
  };
  for (const Row& row : rows) {
    ScriptParseResult res = ParseInputScript(row.text, "s.txt");
    EXPECT_EQ(res.error, row.error) << row.text;
  }
}

TEST(AppInput, APressLastsOneFrameAndFocusChangesCountOnce) {
  App app;
  app.GetLog().SetEcho(false);
  // The script belongs to the pointer system, but its key and focus events are read back through
  // AppInput, so the test needs both systems.
  auto& pointer = app.AddSystem<PointerInput>();
  auto& input = app.AddSystem<AppInput>();
  app.RegisterScene("T", [](Scene&) {});
  app.Launch("T");
  // Frame numbers count steps after launch, so the event for frame 1 arrives with the first Step
  // below.
  pointer.Script().SetAppEvents({{1, {AppEventKind::KeyDown, Key::Back}},
                                 {2, {AppEventKind::KeyDown, Key::Fullscreen}},
                                 {3, {AppEventKind::FocusLost}},
                                 {4, {AppEventKind::FocusLost}},
                                 {5, {AppEventKind::FocusGained}}});
  // What should be seen after each step. The first four flags hold for a single frame, while
  // focused is a state that lasts until the opposite event: it stays false through frame 4
  // although lost is true in frame 3 alone.
  struct Frame {
    bool back, fullscreen, lost, gained, focused;
  } frames[] = {
      {true, false, false, false, true},    // 1: the scripted back key
      {false, true, false, false, true},    // 2: the fullscreen key
      {false, false, true, false, false},   // 3: focus lost
      {false, false, false, false, false},  // 4: lost again: nothing new
      {false, false, false, true, true},    // 5: back
  };
  for (size_t i = 0; i < std::size(frames); ++i) {
    SCOPED_TRACE(i + 1);
    app.Step(1.0f / 60);
    EXPECT_EQ(input.BackPressed(), frames[i].back);
    EXPECT_EQ(input.FullscreenPressed(), frames[i].fullscreen);
    EXPECT_EQ(input.FocusLost(), frames[i].lost);
    EXPECT_EQ(input.FocusGained(), frames[i].gained);
    EXPECT_EQ(input.Focused(), frames[i].focused);
  }
  // The script has run out by now, so this sixth step can get its key press only from Feed, which
  // is called before the step that reports it.
  input.Feed(AppEvent{AppEventKind::KeyDown, Key::Back});
  app.Step(1.0f / 60);
  EXPECT_TRUE(input.BackPressed()) << "fed by the platform";
}

}  // namespace
}  // namespace eng::test
