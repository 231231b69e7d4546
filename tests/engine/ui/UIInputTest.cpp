// Pointer routing between the UI and the world: presses on the UI never reach the world, clicks
// are a press and a release on the same button, and a world stroke over a button is cut there.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenCanvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "support/TestApp.h"

namespace {

using eng::PointerAction;
using eng::Vector2;

// What the world saw on one frame.
struct WorldView {
  bool held, pressed, released;
};

class UIInput : public ::testing::Test {
 protected:
  UIInput()
      : input(world.app.AddSystem<eng::PointerInput>()),
        ui(world.app.AddSystem<eng::UISystem>(world.app)) {
    eng::Node& canvas = world.scene().CreateNode("Canvas");
    canvas.AddComponent<eng::ScreenCanvas>();
    // A 400 × 200 button centred 300 px above the screen's middle: x 340..740, y 560..760.
    eng::Node& n = world.scene().CreateNode("Button", &canvas);
    auto& rt = n.AddComponent<eng::RectTransform>();
    rt.SetAnchoredPosition({0, 300});
    rt.SetSizeDelta({400, 200});
    n.AddComponent<eng::UIImage>();
    button = &n.AddComponent<eng::Button>();
    button->OnClick().Add([this] { ++clicks; });
  }

  // Feeds one event for the next frame, steps it and records what the world saw.
  WorldView Frame(PointerAction action, Vector2 p) {
    input.Script().Add(world.app.FrameCount() + 1, action, p);
    return Step();
  }
  WorldView Step() {
    world.Frames(1);
    return {input.Held(), input.Pressed(), input.Released()};
  }

  testing_support::TestWorld world;
  eng::PointerInput& input;
  eng::UISystem& ui;
  eng::Button* button = nullptr;
  int clicks = 0;
  const Vector2 onButton{540, 660}, offButton{540, 1400};
};

TEST_F(UIInput, APressOnAButtonNeverReachesTheWorldAndItsReleaseClicks) {
  WorldView v = Frame(PointerAction::Down, onButton);
  EXPECT_FALSE(v.held || v.pressed || v.released);
  EXPECT_TRUE(input.RawHeld());
  EXPECT_TRUE(button->IsPressed());
  // Dragging down onto the world keeps the press the UI's.
  for (float y = 700; y < 1400; y += 100) {
    v = Frame(PointerAction::Move, {540, y});
    EXPECT_FALSE(v.held || v.pressed || v.released) << y;
  }
  Frame(PointerAction::Move, onButton);
  v = Frame(PointerAction::Up, onButton);
  EXPECT_FALSE(v.released);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->IsPressed());
  // The next press on the world is the world's again.
  v = Frame(PointerAction::Down, offButton);
  EXPECT_TRUE(v.held && v.pressed);
  v = Frame(PointerAction::Up, offButton);
  EXPECT_TRUE(v.released);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIInput, ClicksNeedPressAndReleaseOnTheSameInteractableButton) {
  struct Case {
    const char* name;
    Vector2 down, up;
    bool interactable;
    int clicks;
  } cases[] = {
      {"press and release on it", onButton, onButton, true, 1},
      {"slid off before release", onButton, offButton, true, 0},
      {"pressed elsewhere, released on it", offButton, onButton, true, 0},
      {"not interactable", onButton, onButton, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks = 0;
    button->SetInteractable(c.interactable);
    Frame(PointerAction::Down, c.down);
    Frame(PointerAction::Move, c.up);
    Frame(PointerAction::Up, c.up);
    EXPECT_EQ(clicks, c.clicks);
    Step();
  }
}

TEST_F(UIInput, AQuickTapWithinOneFrameClicks) {
  input.Script().Down(world.app.FrameCount() + 1, onButton);
  input.Script().Up(world.app.FrameCount() + 1, onButton);
  WorldView v = Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(v.pressed || v.released || v.held);
}

TEST_F(UIInput, AWorldStrokePassingOverAButtonIsCutThereAndDoesNotClick) {
  std::vector<bool> held;
  Frame(PointerAction::Down, {540, 1000});
  held.push_back(input.Held());
  for (Vector2 p : {Vector2{540, 800}, onButton, Vector2{540, 600}, Vector2{540, 400}}) {
    Frame(PointerAction::Move, p);
    held.push_back(input.Held());
  }
  EXPECT_EQ(held, (std::vector<bool>{true, true, false, false, true}));
  // Released over the button: the stroke ends for the world, the button does not click.
  Frame(PointerAction::Move, onButton);
  WorldView v = Frame(PointerAction::Up, onButton);
  EXPECT_TRUE(v.released);
  EXPECT_EQ(clicks, 0);
}

TEST_F(UIInput, AButtonDestroyedWhilePressedIsForgotten) {
  Frame(PointerAction::Down, onButton);
  world.scene().Destroy(button->GetNode());
  Step();
  WorldView v = Frame(PointerAction::Up, onButton);
  EXPECT_FALSE(v.released);  // still the UI's press
  EXPECT_EQ(clicks, 0);
  v = Frame(PointerAction::Down, onButton);  // nothing there any more: the world's press
  EXPECT_TRUE(v.pressed && v.held);
}

}  // namespace
