// Pointer state frame by frame: held, pressed, released, position.

#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/input/PointerInput.h"

namespace eng::test {
namespace {

struct Expect {
  int64_t frame;
  bool held, pressed, released;
  Vector2 position;
};

void Check(PointerInput& input, const std::vector<Expect>& frames) {
  for (const Expect& e : frames) {
    input.BeginFrame(e.frame);
    EXPECT_EQ(input.Held(), e.held) << "frame " << e.frame;
    EXPECT_EQ(input.Pressed(), e.pressed) << "frame " << e.frame;
    EXPECT_EQ(input.Released(), e.released) << "frame " << e.frame;
    EXPECT_EQ(input.Position(), e.position) << "frame " << e.frame;
  }
}

TEST(PointerInput, ScriptedDragAcrossFrames) {
  PointerInput input;
  input.Script().Down(2, {100, 200});
  input.Script().Move(3, {110, 190});
  input.Script().Move(3, {120, 180});
  input.Script().Up(5, {130, 170});
  Check(input, {
                   {1, false, false, false, {0, 0}},
                   {2, true, true, false, {100, 200}},
                   {3, true, false, false, {120, 180}},  // both moves applied, the last wins
                   {4, true, false, false, {120, 180}},  // nothing new: still held
                   {5, false, false, true, {130, 170}},
                   {6, false, false, false, {130, 170}},
               });
  EXPECT_TRUE(input.Script().Finished());
}

TEST(PointerInput, TapWithinOneFrame) {
  // Down and up on the same frame: pressed and released, not held afterwards.
  PointerInput input;
  input.Script().Down(1, {5, 5});
  input.Script().Up(1, {6, 6});
  input.Script().Up(2, {7, 7});  // stray up: only moves
  input.Script().Down(3, {8, 8});
  input.Script().Down(4, {9, 9});  // down while held: only moves
  Check(input, {
                   {1, false, true, true, {6, 6}},
                   {2, false, false, false, {7, 7}},
                   {3, true, true, false, {8, 8}},
                   {4, true, false, false, {9, 9}},
               });
}

TEST(PointerInput, PlatformEventsAndTheAppFrameCount) {
  App app;
  app.GetLog().SetEcho(false);
  auto& input = app.AddSystem<PointerInput>();
  app.RegisterScene("T", [](Scene&) {});
  app.Launch("T");
  input.Script().Down(1, {1, 1});  // frame 1 is the first stepped frame
  app.Step(1.0f / 60);
  EXPECT_TRUE(input.Pressed());
  EXPECT_TRUE(input.Held());

  input.Feed(PointerEvent{PointerAction::Move, {40, 50}});
  app.Step(1.0f / 60);
  EXPECT_EQ(input.Position(), (Vector2{40, 50}));
  EXPECT_EQ(input.Delta(), (Vector2{39, 49}));
  EXPECT_TRUE(input.Held());
  EXPECT_FALSE(input.Pressed());

  input.Feed({{PointerAction::Up, {41, 51}}});
  app.Step(1.0f / 60);
  EXPECT_TRUE(input.Released());
  EXPECT_FALSE(input.Held());
  app.Step(1.0f / 60);
  EXPECT_FALSE(input.Released());
}

}  // namespace
}  // namespace eng::test
