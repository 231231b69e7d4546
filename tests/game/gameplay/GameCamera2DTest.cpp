// The play field's cameras: what the main camera sees, and the switch between the two views.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "game/gameplay/GameCamera2D.h"
#include "support/TestApp.h"

namespace {

using game::GameCamera2D;

// A render target of a given size that draws nothing: it only gives the camera its output shape.
class SizedTarget : public eng::Texture {
 public:
  // The size is what matters here: the camera takes its aspect from it, so 500 by 1000 gives 0.5.
  SizedTarget(int w, int h) : eng::Texture(w, h, eng::TextureKind::Target, false) {}
  bool Upload(const eng::Image&, eng::IntRect) override { return true; }
  bool Valid() const override { return true; }
};

// The camera node as the main scene builds it: the main camera on the node, the invisible one
// on its first child, and the two views.
struct CameraRig {
  // Declared first, so it is built before the pointers below are filled and destroyed after them.
  // It owns the nodes they refer to.
  testing_support::TestWorld world;
  eng::Node* node = nullptr;
  eng::Camera* main = nullptr;
  eng::Camera* hidden = nullptr;
  eng::Node* gameplayView = nullptr;
  eng::Node* winView = nullptr;
  GameCamera2D* camera = nullptr;

  // The flags leave parts out, and the matching pointer then stays null. childHasCamera counts
  // only when there is a child.
  explicit CameraRig(bool withMain = true, bool withChild = true, bool childHasCamera = true) {
    eng::Scene& s = world.scene();
    // Everything is added inside the construction bracket, so the cameras, the child and the views
    // are all in place when FinishConstruction is reached.
    s.BeginConstruction();
    node = &s.CreateNode("GameCamera");
    // Off the origin, so a rectangle that ignored the node's position would show.
    node->SetPosition({1, 2, -10});
    if (withMain) main = &node->AddComponent<eng::Camera>();
    if (withChild) {
      eng::Node& child = node->CreateChild("InvisibleCamera");
      if (childHasCamera) hidden = &child.AddComponent<eng::Camera>();
    }
    camera = &node->AddComponent<GameCamera2D>();
    gameplayView = &s.CreateNode("GameplayView");
    winView = &s.CreateNode("WinView");
    camera->SetViews(gameplayView, winView);
    s.FinishConstruction(nullptr);
  }
};

TEST(GameCamera2D, TakesTheMainCameraFromItsNodeAndTheInvisibleOneFromChildZero) {
  CameraRig r;
  EXPECT_EQ(r.camera->CameraComponent(), r.main);
  EXPECT_EQ(r.camera->InvisibleCameraComponent(), r.hidden);
  // An empty log for a complete rig is the other half of the test for missing cameras below.
  EXPECT_TRUE(r.world.app.GetLog().Lines().empty());
  EXPECT_TRUE(r.gameplayView->ActiveSelf()) << "creation toggles no view";
  EXPECT_TRUE(r.winView->ActiveSelf());
}

TEST(GameCamera2D, WorldRectIsCentredOnTheNode) {
  CameraRig r;
  r.main->SetOrthographicSize(5);
  r.main->SetTargetTexture(std::make_shared<SizedTarget>(500, 1000));  // aspect 0.5
  ASSERT_FLOAT_EQ(r.main->Aspect(), 0.5f);

  // The orthographic size is half the height: 5 gives a height of 10, and the aspect of 0.5 a
  // width of 5. Centred on (1, 2), the corner is at 1 - 2.5 = -1.5 and 2 - 5 = -3.
  eng::Rect rect = r.camera->WorldRect();
  EXPECT_FLOAT_EQ(rect.x, -1.5f);
  EXPECT_FLOAT_EQ(rect.y, -3.0f);
  EXPECT_FLOAT_EQ(rect.width, 5.0f);
  EXPECT_FLOAT_EQ(rect.height, 10.0f);
}

TEST(GameCamera2D, EachSwitchLeavesExactlyOneViewActive) {
  CameraRig r;
  // Both views are still active here, so the first switch has to turn one off and not merely swap
  // the two.
  r.camera->ActiveWinCamera();
  EXPECT_FALSE(r.gameplayView->ActiveSelf());
  EXPECT_TRUE(r.winView->ActiveSelf());
  r.camera->ActiveGameplayView();
  EXPECT_TRUE(r.gameplayView->ActiveSelf());
  EXPECT_FALSE(r.winView->ActiveSelf());
  // The same call a second time: it sets the state and does not flip it.
  r.camera->ActiveGameplayView();
  EXPECT_TRUE(r.gameplayView->ActiveSelf());
  EXPECT_FALSE(r.winView->ActiveSelf());
  r.camera->ActiveWinCamera();
  EXPECT_FALSE(r.gameplayView->ActiveSelf());
  EXPECT_TRUE(r.winView->ActiveSelf());
}

TEST(GameCamera2D, MissingCamerasAreLogged) {
  struct Case {
    const char* what;
    bool withMain, withChild, childHasCamera;
    const char* error;
  };
  const Case cases[] = {
      {"no child", true, false, false, "no invisible camera"},
      {"child without camera", true, true, false, "no invisible camera"},
      {"no main camera", false, true, true, "no camera on GameCamera"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.what);
    CameraRig r(tc.withMain, tc.withChild, tc.childHasCamera);
    EXPECT_TRUE(r.world.app.GetLog().Contains(tc.error, eng::LogLevel::Error));
    // Null in the first two rows. In the last it is the real camera, so a missing main camera does
    // not stop the search for the invisible one.
    EXPECT_EQ(r.camera->InvisibleCameraComponent(), r.hidden);
    if (!tc.withMain) {
      EXPECT_EQ(r.camera->WorldRect(), eng::Rect{}) << "nothing to measure, and no crash";
    }
  }
}

}  // namespace
