// Camera maths: screen pixels (y down) to world rays and back.

#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTestWorld.h"

namespace eng::test {
namespace {

// Checks an orthographic camera's output size, its visible world and the conversion between screen
// pixels and world points. The fixture puts a camera of size 5 at (1, 2, -10) in an app without a
// render system, so the logical screen is the 1080 × 1920 reference. The other tests use a
// software render world with targets of several shapes, or call LogicalScreenSize directly.
class CameraMaths : public ::testing::Test {
 protected:
  void SetUp() override {
    app.GetLog().SetEcho(false);
    app.RegisterScene("T", [](Scene&) {});
    app.Launch("T");
    Node& n = app.ActiveScene()->CreateNode("Camera");
    n.SetLocalPosition({1, 2, -10});
    cam = &n.AddComponent<Camera>();
    cam->SetOrthographicSize(5);
  }
  App app;
  Camera* cam = nullptr;
};

TEST_F(CameraMaths, ScreenIs1080By1920WithoutARenderSystem) {
  EXPECT_EQ(cam->PixelWidth(), 1080);
  EXPECT_EQ(cam->PixelHeight(), 1920);
  // Size 5 is half the view's height, so 1920 pixels span 10 units, 192 each. Half the width is 5
  // × 0.5625 = 2.8125.
  EXPECT_FLOAT_EQ(cam->PixelsPerUnit(), 192.0f);
  EXPECT_FLOAT_EQ(cam->Aspect(), 0.5625f);
  Rect r = cam->VisibleWorldRect();
  EXPECT_FLOAT_EQ(r.x, 1 - 2.8125f);
  EXPECT_FLOAT_EQ(r.y, 2 - 5.0f);
  EXPECT_FLOAT_EQ(r.height, 10.0f);
}

TEST_F(CameraMaths, ScreenPointToRayAndBack) {
  struct Row {
    Vector2 screen;
    Vector2 world;
  } rows[] = {
      {{540, 960}, {1, 2}},                  // centre of the screen: under the camera
      {{0, 0}, {1 - 2.8125f, 2 + 5}},        // top-left
      {{1080, 1920}, {1 + 2.8125f, 2 - 5}},  // bottom-right
      {{540, 760}, {1, 2 + 200.0f / 192}},   // 200 px above the centre
  };
  for (const Row& r : rows) {
    Ray ray = cam->ScreenPointToRay(r.screen);
    EXPECT_NEAR(ray.origin.x, r.world.x, 1e-4) << r.screen.x << "," << r.screen.y;
    EXPECT_NEAR(ray.origin.y, r.world.y, 1e-4) << r.screen.x << "," << r.screen.y;
    EXPECT_FLOAT_EQ(ray.origin.z, -10);
    EXPECT_EQ(ray.direction, (Vector3{0, 0, 1}));
    // The ray starts at the camera's z of -10 and runs along +z, so 10 units on it meets the plane
    // z 0. The z that comes back is the depth in front of the camera.
    Vector3 back = cam->WorldToScreenPoint(ray.GetPoint(10));
    EXPECT_NEAR(back.x, r.screen.x, 1e-3);
    EXPECT_NEAR(back.y, r.screen.y, 1e-3);
    EXPECT_NEAR(back.z, 10, 1e-5);
  }
  // Here z goes in as depth, so 10 gives world z 0. Pixel (300, 1500) is 240 left of and 540 below
  // the centre, which is world (-0.25, -0.8125).
  Vector3 w = cam->ScreenToWorldPoint({300, 1500, 10});
  Vector3 s = cam->WorldToScreenPoint(w);
  EXPECT_NEAR(s.x, 300, 1e-3);
  EXPECT_NEAR(s.y, 1500, 1e-3);
  EXPECT_NEAR(w.z, 0, 1e-5);
}

TEST(CameraOutput, TargetAndScreenSizes) {
  auto w = RenderTestWorld::Make(RenderPath::Software, 216, 480);  // a 9:20 window
  ASSERT_TRUE(w) << RenderTestWorld::SkipReason();
  Camera& cam = w->AddCamera(5);
  EXPECT_EQ(cam.PixelWidth(), 1080) << "the logical screen is 1080 wide on tall windows";
  // The 216-wide window scales by 5 to reach 1080, so its 480 rows become 2400, or 240 for each of
  // the 10 units in view.
  EXPECT_EQ(cam.PixelHeight(), 2400);
  EXPECT_FLOAT_EQ(cam.PixelsPerUnit(), 240);

  cam.SetTargetTexture(w->device->CreateTexture(432, 768, TextureKind::Target, true));
  EXPECT_EQ(cam.PixelWidth(), 432);
  EXPECT_EQ(cam.PixelHeight(), 768);
  EXPECT_FLOAT_EQ(cam.Aspect(), 432.0f / 768.0f);
  EXPECT_FLOAT_EQ(cam.PixelsPerUnit(), 76.8f);
  EXPECT_TRUE(cam.TargetTexture()->HasDepth());

  // Only render targets are accepted.
  cam.SetTargetTexture(w->device->CreateTexture(8, 8, TextureKind::Streaming));
  // A refused texture leaves the previous target in place, so the width is still 432 and not 8.
  EXPECT_EQ(cam.PixelWidth(), 432);
  EXPECT_TRUE(w->app.GetLog().Contains("not a render target", LogLevel::Error));
}

// One side keeps its reference value and the other grows to match the window, so neither falls
// below 1080 or 1920. For 768 × 1024 the height stays 1920 and the width becomes 1920 × 768 / 1024
// = 1440.
TEST(LogicalScreen, HoldsTheReferenceAtTheWindowsShape) {
  struct Row {
    int windowW, windowH, screenW, screenH;
  } rows[] = {
      {540, 960, 1080, 1920},    // 9:16: the reference itself
      {1080, 1920, 1080, 1920},  //
      {540, 1170, 1080, 2340},   // 9:19.5: taller, same width
      {540, 1260, 1080, 2520},   // 9:21
      {768, 1024, 1440, 1920},   // 3:4: wider, same height
      {1280, 720, 3413, 1920},   // 16:9 (3413.3 rounded)
      {1, 1, 1920, 1920},        // square
      {0, 720, 1080, 1920},      // degenerate windows give the reference
      {1280, -1, 1080, 1920},
  };
  for (const Row& r : rows) {
    int w = 0, h = 0;
    LogicalScreenSize(1080, 1920, r.windowW, r.windowH, w, h);
    EXPECT_EQ(w, r.screenW) << r.windowW << "x" << r.windowH;
    EXPECT_EQ(h, r.screenH) << r.windowW << "x" << r.windowH;
  }
}

TEST(CameraOutput, AMinimumWidthGrowsTheSizeOnNarrowOutputsOnly) {
  auto w = RenderTestWorld::Make(RenderPath::Software, 540, 960);
  ASSERT_TRUE(w) << RenderTestWorld::SkipReason();
  Camera& cam = w->AddCamera(0.6f);
  cam.SetMinimumWidth(0.675f);  // what 0.6 shows at 9:16
  // The size needed is half the minimum width divided by the aspect, used when it exceeds the set
  // size: 0.3375 × 2520 / 1080 = 0.7875. At 3:4 it would be 0.45, so 0.6 stays and 0.9 units show
  // across.
  struct Row {
    int targetW, targetH;
    float size;
  } rows[] = {
      {1080, 1920, 0.6f},     // exactly wide enough
      {1080, 2520, 0.7875f},  // 9:21: more height, the same width
      {1440, 1920, 0.6f},     // 3:4: the set size, more width
      {432, 1008, 0.7875f},   // a 0.4-scale coverage target of the 9:21 screen
  };
  for (const Row& r : rows) {
    cam.SetTargetTexture(w->device->CreateTexture(r.targetW, r.targetH, TextureKind::Target));
    SCOPED_TRACE(::testing::Message() << r.targetW << "x" << r.targetH);
    EXPECT_NEAR(cam.OrthographicSize(), r.size, 1e-5f);
    EXPECT_FLOAT_EQ(cam.BaseOrthographicSize(), 0.6f);
    Rect seen = cam.VisibleWorldRect();
    EXPECT_GE(seen.width, 0.675f - 1e-5f);
    EXPECT_NEAR(seen.height, 2 * r.size, 1e-4f);
  }
  // A negative minimum becomes 0. The narrow 432 × 1008 target is still set, so the return to 0.6
  // comes from dropping the minimum, not from a wider output.
  cam.SetMinimumWidth(-1);
  EXPECT_EQ(cam.MinimumWidth(), 0.0f);
  EXPECT_FLOAT_EQ(cam.OrthographicSize(), 0.6f) << "without a minimum the set size holds";
}

}  // namespace
}  // namespace eng::test
