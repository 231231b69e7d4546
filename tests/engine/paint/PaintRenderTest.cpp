// Painting through to pixels: a drag paints the canvas, the dirty rectangle streams to the
// surface's texture, and a camera drawing the canvas shows the paint (GPU and software paths).

#include <gtest/gtest.h>

#include <iterator>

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

  // Nothing painted yet: the canvas costs no drawing at all.
  world->device->ResetStats();
  readCam.Render();
  EXPECT_EQ(world->device->Stats().drawCalls, 0) << "a blank canvas is not drawn";

  // Drag from (-1, 0) to (1, 0) world: screen x 540 ∓ 192, the finger 200 px below y 960.
  pointer.Script().Down(1, {348, 1160});
  pointer.Script().Move(2, {732, 1160});
  world->app.Step(1.0f / 60);
  world->app.Step(1.0f / 60);
  EXPECT_GE(surface.UploadCount(), 2);

  world->device->ResetStats();
  readCam.Render();
  EXPECT_GT(world->device->Stats().drawCalls, 0) << "a painted canvas is drawn";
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

// The surface's own texture is a pair: each flush fills the one the last frame did not draw, and
// carries the rectangle the other one missed, so every frame shows all the paint so far.
TEST_P(PaintRender, EachFlushDrawsTheOtherTextureOfThePairWithAllThePaint) {
  Camera& readCam = world->AddCamera(5, Color::Clear(), "ReadCamera");
  readCam.SetTargetTexture(world->device->CreateTexture(108, 192, TextureKind::Target));
  readCam.SetRenderAutomatically(false);
  Node& canvasNode = world->GetScene().CreateNode("canvas");
  auto& surface = canvasNode.AddComponent<PaintSurface>(Vector2{4, 4}, 128, 128);
  Brush& brush = world->GetScene().CreateNode("brush").AddComponent<Brush>(Color{1, 0, 0, 1}, 0.3f);
  ASSERT_TRUE(surface.FlushUpload()) << "the first flush fills the new texture";
  EXPECT_EQ(surface.LastUploadedRect(), (IntRect{0, 0, 128, 128}));

  Image img;
  auto shows = [&](float x, float y) {
    readCam.Render();
    auto& target = readCam.TargetTexture();
    EXPECT_TRUE(
        world->device->ReadPixels(target.get(), {0, 0, target->Width(), target->Height()}, img));
    Vector3 p = readCam.WorldToScreenPoint({x, y, 0});
    return Near(img.GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y)), {255, 0, 0, 255});
  };
  const Vector3 dabs[] = {{-1.5f, 1.5f, 0}, {1.5f, 1.5f, 0}, {0, 0, 0}, {-1.5f, -1.5f, 0}};
  const Texture* last = surface.GetTexture().get();
  for (size_t i = 0; i < std::size(dabs); ++i) {
    SCOPED_TRACE(i);
    surface.PaintDab(dabs[i], brush);
    IntRect flushed = surface.DirtyRect();
    ASSERT_TRUE(surface.FlushUpload());
    EXPECT_NE(surface.GetTexture().get(), last) << "the other texture of the pair";
    EXPECT_EQ(surface.GetRenderer()->GetTexture(), surface.GetTexture());
    last = surface.GetTexture().get();
    IntRect up = surface.LastUploadedRect();
    EXPECT_TRUE(up.x <= flushed.x && up.y <= flushed.y && up.x + up.w >= flushed.x + flushed.w &&
                up.y + up.h >= flushed.y + flushed.h);
    for (size_t j = 0; j <= i; ++j) EXPECT_TRUE(shows(dabs[j].x, dabs[j].y)) << "dab " << j;
  }
  EXPECT_FALSE(surface.FlushUpload()) << "nothing dirty, nothing sent";

  // A texture given explicitly is used alone.
  auto own = world->device->CreateTexture(128, 128, TextureKind::Streaming);
  surface.SetTexture(own);
  ASSERT_TRUE(surface.FlushUpload());
  EXPECT_EQ(surface.GetTexture(), own);
  surface.PaintDab({1.5f, -1.5f, 0}, brush);
  ASSERT_TRUE(surface.FlushUpload());
  EXPECT_EQ(surface.GetTexture(), own);
  EXPECT_TRUE(shows(-1.5f, 1.5f));
  EXPECT_TRUE(shows(1.5f, -1.5f));
}

INSTANTIATE_TEST_SUITE_P(BothPaths, PaintRender,
                         ::testing::Values(RenderPath::Gpu, RenderPath::Software), PathParamName);

}  // namespace
}  // namespace eng::test
