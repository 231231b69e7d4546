// Painting through to pixels: a drag paints the canvas, the dirty rectangle streams to the
// surface's texture, and a camera drawing the canvas shows the paint (GPU and software paths).

#include <gtest/gtest.h>

#include "engine/input/PointerInput.h"
#include "engine/paint/Brush.h"
#include "engine/paint/PaintSurface.h"
#include "engine/paint/PaintSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTestWorld.h"

namespace eng::test {
namespace {

bool Near(Color32 a, Color32 b, int tolerance = 3) {
  auto d = [](uint8_t x, uint8_t y) { return std::abs(int(x) - int(y)); };
  return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance &&
         d(a.a, b.a) <= tolerance;
}

class PaintRender : public ::testing::TestWithParam<RenderPath> {
 protected:
  void SetUp() override {
    world = RenderTestWorld::Make(GetParam());
    if (!world) GTEST_SKIP() << RenderTestWorld::SkipReason();
  }
  std::unique_ptr<RenderTestWorld> world;
};

TEST_P(PaintRender, DragShowsOnTheDrawnCanvas) {
  auto& pointer = world->app.AddSystem<PointerInput>();
  auto& paint = world->app.AddSystem<PaintSystem>();
  // The painting camera maps the screen; the reading camera draws the same view into a target.
  Camera& screenCam = world->AddCamera(5, Color::Clear(), "PaintCamera");
  screenCam.SetRenderAutomatically(false);
  paint.SetCamera(&screenCam);
  paint.SetPointerOffset({0, -200});
  Camera& readCam = world->AddCamera(5, Color::Clear(), "ReadCamera");
  readCam.SetTargetTexture(world->device->CreateTexture(108, 192, TextureKind::Target));
  readCam.SetRenderAutomatically(false);

  Node& canvasNode = world->GetScene().CreateNode("canvas");
  auto& surface = canvasNode.AddComponent<PaintSurface>(Vector2{4, 4}, 128, 128);
  ASSERT_NE(surface.GetTexture(), nullptr) << "the surface makes its streaming texture";
  EXPECT_EQ(surface.GetTexture()->Kind(), TextureKind::Streaming);
  ASSERT_NE(surface.GetRenderer(), nullptr);
  world->GetScene().CreateNode("brush").AddComponent<Brush>(Color{1, 0, 0, 1}, 0.4f);

  // Drag from (-1, 0) to (1, 0) world: screen x 540 ∓ 192, the finger 200 px below y 960.
  pointer.Script().Down(1, {348, 1160});
  pointer.Script().Move(2, {732, 1160});
  world->app.Step(1.0f / 60);
  world->app.Step(1.0f / 60);
  EXPECT_GE(surface.UploadCount(), 2);

  readCam.Render();
  Image img;
  auto& target = readCam.TargetTexture();
  ASSERT_TRUE(
      world->device->ReadPixels(target.get(), {0, 0, target->Width(), target->Height()}, img));
  auto at = [&](float x, float y) {
    Vector3 p = readCam.WorldToScreenPoint({x, y, 0});
    return img.GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  for (float x : {-1.0f, 0.0f, 1.0f})
    EXPECT_TRUE(Near(at(x, 0), {255, 0, 0, 255})) << "along the stroke at " << x;
  EXPECT_EQ(at(0, 1.5f).a, 0) << "unpainted canvas stays transparent";
  EXPECT_EQ(at(0, -1.5f).a, 0);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, PaintRender,
                         ::testing::Values(RenderPath::Gpu, RenderPath::Software), PathParamName);

}  // namespace
}  // namespace eng::test
