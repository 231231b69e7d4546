// Buttons over the real play field: a press that starts on a button never paints, samples or
// counts a bad point, and a stroke from the field that passes over a button is cut there and does
// not click it. Main scene and Level_0 ("Apple") on a headless App, scripted pointer.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/input/PointerInput.h"
#include "engine/paint/PaintSystem.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenCanvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "game/analytics/sdk/AppEventsSdk.h"
#include "game/content/LevelDefinition.h"
#include "game/core/GameServices.h"
#include "game/gameplay/GameCamera2D.h"
#include "game/gameplay/GameEnvironment.h"
#include "game/levels/LevelPrefab.h"
#include "game/levels/LevelResult.h"
#include "game/program/Game.h"
#include "game/scene/LevelBuilder.h"
#include "game/scene/MainScene.h"
#include "scenario/ScenarioSupport.h"
#include "support/HeadlessGame.h"

namespace {

using eng::Vector2;
using eng::Vector3;

class ButtonOverPlayField : public ::testing::Test {
 protected:
  void SetUp() override {
    app.GetLog().SetEcho(false);
    std::string error;
    if (!testing_support::AddHeadlessGameSystems(app, {.pointerInput = true, .ui = true}, error,
                                                 &input))
      GTEST_SKIP() << "no headless platform: " << error;
    game::GameServices::Of(app).SetPrefStore(&prefs);
    game::sdk::AppEventsSdk::SetDataDir(app, dir.Path().string());
    app.RegisterScene("Main", [](eng::Scene& s) {
      game::BuildMainScene(s, {});
      if (auto* session = s.FindComponent<game::LevelSession>(true))
        session->GetNode().SetActive(false);
    });
    ASSERT_TRUE(app.Launch("Main")) << app.FailureMessage();
    eng::Scene& scene = *app.ActiveScene();
    auto* camera = scene.FindComponent<game::GameCamera2D>();
    auto* env = scene.FindComponent<game::GameEnvironment>();
    ASSERT_TRUE(camera && env);
    game::LevelDefinition def;
    std::vector<game::ContentProblem> problems;
    ASSERT_TRUE(game::LoadLevelDefinition(app, "Game/Levels/Level_0.json", def, problems));
    level = game::BuildLevel(scene, def).GetComponent<game::LevelPrefab>();
    level->Init({}, {}, {}, {}, camera, env);
    level->SetAllowInput(true);
    Frames(62);  // the first stage becomes paintable after a second

    // A button across the band where a finger paints the apple's middle.
    eng::Node& canvas = scene.CreateNode("Canvas");
    canvas.AddComponent<eng::ScreenCanvas>();
    eng::Node& b = scene.CreateNode("Button", &canvas);
    auto& rt = b.AddComponent<eng::RectTransform>();
    Vector2 finger = scenario::FingerFor({300, 300});
    rt.SetAnchoredPosition({0, 960 - finger.y});
    rt.SetSizeDelta({1080, 160});
    b.AddComponent<eng::UIImage>().SetColor({1, 1, 1, 0.3f});
    button = &b.AddComponent<eng::Button>();
    button->OnClick().Add([this] { ++clicks; });
  }
  void TearDown() override {
    game::GameServices::Of(app).SetPrefStore(nullptr);
    game::sdk::AppEventsSdk::SetDataDir(app, {});
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Step(1.0f / 60.0f);
  }
  // One frame with the finger on the art point `art` (its painting point 200 px higher).
  void Event(eng::PointerAction action, Vector2 art) {
    input->Script().Add(app.FrameCount() + 1, action, scenario::FingerFor(art));
    Frames(1);
    painted += app.GetSystem<eng::PaintSystem>()->LastPaintedSurfaceCount();
  }
  // A sweep across the apple's middle, at art y, from x 150 to 450.
  void Sweep(float y) {
    Event(eng::PointerAction::Down, {150, y});
    for (float x = 160; x <= 450; x += 10) Event(eng::PointerAction::Move, {x, y});
  }
  float Score() const { return level->Result()->Score; }

  scenario::TempDir dir;
  eng::MemoryPrefStore prefs;
  eng::App app;
  eng::PointerInput* input = nullptr;
  game::LevelPrefab* level = nullptr;
  eng::Button* button = nullptr;
  int clicks = 0, painted = 0;
};

TEST_F(ButtonOverPlayField, APressOnAButtonNeverPaintsSamplesOrCountsBadPoints) {
  Sweep(300);  // the finger runs along the button the whole way
  EXPECT_EQ(painted, 0);
  EXPECT_EQ(Score(), 0);
  EXPECT_EQ(level->BadPoints(), 0);
  Event(eng::PointerAction::Up, {450, 300});
  EXPECT_EQ(clicks, 1);

  // The same sweep higher up, with the finger and the painting point both off the button, paints.
  Sweep(200);
  Event(eng::PointerAction::Up, {450, 200});
  EXPECT_GT(painted, 10);
  EXPECT_GT(Score(), 0.01f);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonOverPlayField, AStrokeFromTheFieldIsCutOverAButtonAndDoesNotClickIt) {
  Event(eng::PointerAction::Down, {300, 200});
  Event(eng::PointerAction::Move, {300, 210});
  int before = painted;
  EXPECT_GT(before, 0);
  // Down onto the button and along it: nothing paints there.
  for (float x = 300; x <= 400; x += 10) Event(eng::PointerAction::Move, {x, 300});
  EXPECT_EQ(painted, before);
  // Off the button again, the stroke goes on.
  Event(eng::PointerAction::Move, {400, 200});
  Event(eng::PointerAction::Move, {410, 200});
  EXPECT_GT(painted, before);
  // Released over the button: no click.
  Event(eng::PointerAction::Move, {410, 300});
  Event(eng::PointerAction::Up, {410, 300});
  EXPECT_EQ(clicks, 0);
}

}  // namespace
