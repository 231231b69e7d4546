// The canvas side of painting: mapping, dabs, lines, compositing, dirty rectangles, clipping.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/paint/PaintTestSupport.h"
#include "engine/render/MeshRenderer.h"

namespace paint_test {
namespace {

class PaintSurfaceTest : public ::testing::Test, public PaintRig {};

TEST_F(PaintSurfaceTest, WorldPointsMapOntoCanvasPixels) {
  eng::PaintSurface& s = Canvas("canvas", {1, 2, 3});
  struct Case {
    Vector3 world;
    Vector2 pixel;
  };
  const Case unscaled[] = {
      {{1, 2, 3}, {32, 32}},     // centre
      {{0, 3, 3}, {0, 0}},       // top-left corner: pixel row 0 is the top
      {{2, 1, 3}, {64, 64}},     // bottom-right corner
      {{1.5f, 2, 9}, {48, 32}},  // z does not matter
  };
  for (const Case& c : unscaled) {
    Vector2 p = s.WorldToPixel(c.world);
    EXPECT_NEAR(p.x, c.pixel.x, 1e-3f);
    EXPECT_NEAR(p.y, c.pixel.y, 1e-3f);
  }
  // Scaled and turned a quarter to the left: the canvas's right edge now points up (+y).
  s.GetNode().SetLocalScale({2, 2, 1});
  s.GetNode().SetLocalEulerAngles({0, 0, 90});
  const Case turned[] = {{{1, 4, 0}, {64, 32}}, {{1, 2, 0}, {32, 32}}, {{-1, 2, 0}, {32, 0}}};
  for (const Case& c : turned) {
    Vector2 p = s.WorldToPixel(c.world);
    EXPECT_NEAR(p.x, c.pixel.x, 1e-3f);
    EXPECT_NEAR(p.y, c.pixel.y, 1e-3f);
  }
}

TEST_F(PaintSurfaceTest, DrawsThroughAMeshRendererShowingItsTexture) {
  eng::PaintSurface& s = Canvas("canvas");
  eng::MeshRenderer* r = s.GetRenderer();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r, s.GetNode().GetComponent<eng::MeshRenderer>());
  EXPECT_EQ(r->Size(), (Vector2{2, 2}));
  auto texture = std::make_shared<RecordingTexture>(64, 64);
  s.SetTexture(texture);
  EXPECT_EQ(r->GetTexture().get(), texture.get());
  s.SetWorldSize({3, 1});
  EXPECT_EQ(r->Size(), (Vector2{3, 1}));
  // A renderer already on the node is used, not doubled.
  eng::Node& n = world.scene().CreateNode("own renderer");
  auto& own = n.AddComponent<eng::MeshRenderer>(Vector2{1, 1});
  auto& s2 = n.AddComponent<eng::PaintSurface>(Vector2{2, 2}, 16, 16);
  EXPECT_EQ(s2.GetRenderer(), &own);
  std::vector<eng::MeshRenderer*> all;
  n.GetComponents(all);
  EXPECT_EQ(all.size(), 1u);
}

TEST_F(PaintSurfaceTest, DabColoursTheCentreAndLeavesFarPixelsClear) {
  eng::PaintSurface& s = Canvas("canvas");
  eng::Brush& brush = MakeBrush();
  EXPECT_EQ(PaintedCount(s.Canvas()), 0) << "a canvas starts transparent";
  s.PaintDab({0, 0, 0}, brush);
  EXPECT_EQ(PixelAt(s, 0, 0), Color32::From(kStageColor));
  EXPECT_EQ(PixelAt(s, 0.8f, 0.8f).a, 0);
  EXPECT_EQ(PixelAt(s, -0.5f, 0).a, 0);  // just beyond the radius (0.25)
}

TEST_F(PaintSurfaceTest, SoftEdgeFallsOffOverTheOuterPartOfTheRadius) {
  eng::PaintSurface& s = Canvas("canvas", {}, 256);  // 128 px per unit: radius 32 px
  eng::Brush& brush = MakeBrush();
  s.PaintDab({0, 0, 0}, brush);
  struct Case {
    float fraction;  // of the radius, from the centre
    int minAlpha, maxAlpha;
  };
  const Case cases[] = {{0.0f, 255, 255}, {0.5f, 255, 255}, {0.66f, 250, 255}, {0.8f, 110, 230},
                        {0.9f, 20, 140},  {0.97f, 0, 30},   {1.05f, 0, 0}};
  int previous = 256;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fraction);
    int a = PixelAt(s, c.fraction * brush.Radius(), 0).a;
    EXPECT_GE(a, c.minAlpha);
    EXPECT_LE(a, c.maxAlpha);
    EXPECT_LE(a, previous) << "the edge only falls";
    previous = a;
  }
  // The soft edge keeps the paint colour: only alpha fades, so the edge shows no dark fringe.
  Color32 edge = PixelAt(s, 0.85f * brush.Radius(), 0);
  Color32 full = Color32::From(kStageColor);
  EXPECT_EQ(edge.r, full.r);
  EXPECT_EQ(edge.g, full.g);
  EXPECT_EQ(edge.b, full.b);
}

TEST_F(PaintSurfaceTest, OpacityScalesThePaintAlpha) {
  struct Case {
    float opacity;
    int alpha;
  };
  const Case cases[] = {{0.0f, 0}, {0.25f, 64}, {0.5f, 128}, {1.0f, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opacity);
    eng::PaintSurface& s = Canvas("canvas " + std::to_string(c.opacity));
    s.FlushUpload();
    eng::Brush& brush = MakeBrush();
    brush.SetOpacity(c.opacity);
    s.PaintLine({-0.5f, 0, 0}, {0.5f, 0, 0}, brush);
    EXPECT_NEAR(PixelAt(s, 0, 0).a, c.alpha, 1);
    if (c.opacity == 0) {
      EXPECT_EQ(PaintedCount(s.Canvas()), 0);
      EXPECT_TRUE(s.DirtyRect().Empty());
    }
  }
}

TEST_F(PaintSurfaceTest, LineBetweenFarPointsLeavesNoGap) {
  eng::PaintSurface& s = Canvas("canvas", {}, 256);
  eng::Brush& brush = MakeBrush(kStageColor, 0.05f);  // 6.4 px radius, over a 230 px line
  const Vector3 a{-0.9f, -0.6f, 0}, b{0.9f, 0.7f, 0};
  s.PaintLine(a, b, brush);
  for (int i = 0; i <= 400; ++i) {
    Vector3 p = Vector3::Lerp(a, b, i / 400.0f);
    ASSERT_EQ(PixelAt(s, p.x, p.y).a, 255) << "gap at step " << i;
  }
}

TEST_F(PaintSurfaceTest, StrokeDoesNotBuildUpWhereDabsOverlap) {
  eng::PaintSurface& once = Canvas("once");
  eng::PaintSurface& again = Canvas("again");
  eng::Brush& brush = MakeBrush();
  brush.SetOpacity(0.5f);
  once.PaintDab({0.1f, 0, 0}, brush);
  for (int i = 0; i < 12; ++i) again.PaintDab({0.1f, 0, 0}, brush);
  EXPECT_EQ(std::vector<uint8_t>(once.Canvas().Data(), once.Canvas().Data() + 64 * 64 * 4),
            std::vector<uint8_t>(again.Canvas().Data(), again.Canvas().Data() + 64 * 64 * 4))
      << "the same spot painted again in one stroke changes nothing";

  // Along a half-opacity line the dabs overlap many times; the middle stays half-opaque.
  eng::PaintSurface& line = Canvas("line");
  line.PaintLine({-0.6f, 0, 0}, {0.6f, 0, 0}, brush);
  for (float x = -0.5f; x <= 0.5f; x += 0.05f) EXPECT_NEAR(PixelAt(line, x, 0).a, 128, 1) << x;
}

TEST_F(PaintSurfaceTest, NewStrokeLayersOverThePreviousOne) {
  eng::PaintSurface& s = Canvas("canvas");
  eng::Brush& brush = MakeBrush({1, 0, 0, 1});
  brush.SetOpacity(0.5f);
  s.PaintDab({0, 0, 0}, brush);
  s.EndStroke();
  s.PaintDab({0, 0, 0}, brush);
  EXPECT_NEAR(PixelAt(s, 0, 0).a, 191, 1);  // 1 - 0.5 × 0.5
  // Paint over other paint blends the colours by src-over.
  eng::Brush& blue = MakeBrush({0, 0, 1, 1});
  blue.SetOpacity(0.5f);
  s.BeginStroke();
  s.PaintDab({0, 0, 0}, blue);
  Color32 c = PixelAt(s, 0, 0);
  // dst alpha 0.75 kept at 0.5: 0.375 of the red, 0.5 of the blue over alpha 0.875.
  EXPECT_NEAR(c.a, 223, 1);
  EXPECT_NEAR(c.r, std::lround(255 * 0.375f / 0.875f), 1);
  EXPECT_NEAR(c.b, std::lround(255 * 0.5f / 0.875f), 1);
}

TEST_F(PaintSurfaceTest, ColorOverrideReplacesTheBrushColour) {
  eng::PaintSurface& visible = Canvas("visible");
  eng::PaintSurface& hidden = Canvas("hidden");
  hidden.SetPaintColorOverride(Color::Black());
  eng::Brush& brush = MakeBrush();
  visible.PaintDab({0, 0, 0}, brush);
  hidden.PaintDab({0, 0, 0}, brush);
  EXPECT_EQ(PixelAt(visible, 0, 0), Color32::From(kStageColor));
  EXPECT_EQ(PixelAt(hidden, 0, 0), (Color32{0, 0, 0, 255}));
  // The override's alpha counts like a brush colour's.
  hidden.SetPaintColorOverride({0, 0, 0, 0});
  hidden.Clear();
  hidden.PaintDab({0, 0, 0}, brush);
  EXPECT_EQ(PaintedCount(hidden.Canvas()), 0);
  hidden.ClearPaintColorOverride();
  hidden.PaintDab({0, 0, 0}, brush);
  EXPECT_EQ(PixelAt(hidden, 0, 0), Color32::From(kStageColor));
}

TEST_F(PaintSurfaceTest, DirtyRectangleIsExactlyWhatWasPainted) {
  eng::PaintSurface& s = Canvas("canvas");
  EXPECT_EQ(s.DirtyRect(), (IntRect{0, 0, 64, 64})) << "a new canvas must fill its texture once";
  EXPECT_TRUE(s.FlushUpload());
  EXPECT_TRUE(s.DirtyRect().Empty());
  EXPECT_FALSE(s.FlushUpload());
  eng::Brush& brush = MakeBrush();

  s.PaintDab({0.2f, -0.3f, 0}, brush);
  IntRect dab = s.DirtyRect();
  EXPECT_EQ(dab, PaintedBounds(s.Canvas()));
  EXPECT_LE(dab.w, 17);  // a radius of 8 px
  EXPECT_LE(dab.h, 17);

  s.PaintLine({0.2f, -0.3f, 0}, {-0.4f, 0.5f, 0}, brush);
  EXPECT_EQ(s.DirtyRect(), PaintedBounds(s.Canvas()));
  IntRect painted = s.DirtyRect();
  EXPECT_TRUE(s.FlushUpload());
  EXPECT_EQ(s.LastFlushedRect(), painted);

  // The next frame's rectangle holds only what changed since the flush.
  s.PaintDab({-0.4f, 0.5f, 0}, brush);  // already painted by this stroke: nothing changes
  EXPECT_TRUE(s.DirtyRect().Empty());
  s.EndStroke();
  s.PaintDab({0.7f, 0.7f, 0}, brush);
  IntRect corner = s.DirtyRect();
  EXPECT_GE(corner.x, 40);
  EXPECT_LE(corner.y + corner.h, 24);
}

TEST_F(PaintSurfaceTest, UploadsSendTheDirtyRectangleOnly) {
  eng::PaintSurface& s = Canvas("canvas");
  auto texture = std::make_shared<RecordingTexture>(64, 64);
  s.SetTexture(texture);
  s.FlushUpload();
  ASSERT_EQ(texture->uploads.size(), 1u);
  EXPECT_EQ(texture->uploads[0], (IntRect{0, 0, 64, 64}));
  s.PaintDab({0, 0, 0}, MakeBrush());
  IntRect dirty = s.DirtyRect();
  s.FlushUpload();
  ASSERT_EQ(texture->uploads.size(), 2u);
  EXPECT_EQ(texture->uploads[1], dirty);
  EXPECT_EQ(s.UploadCount(), 2);
}

TEST_F(PaintSurfaceTest, PaintingAtAndBeyondTheEdgesIsClipped) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    Vector3 from, to;
    bool paints;
  };
  const Case cases[] = {
      {"corner dab", {-1, 1, 0}, {-1, 1, 0}, true},
      {"just outside the right edge", {1.1f, 0, 0}, {1.1f, 0, 0}, true},
      {"beyond the reach of the radius", {1.3f, 0, 0}, {1.3f, 0, 0}, false},
      {"line along the bottom edge", {-1.2f, -1, 0}, {1.2f, -1, 0}, true},
      {"line from far away across the canvas", {-1e6f, 0, 0}, {1e6f, 0.1f, 0}, true},
      {"line far away", {-1e9f, 1e9f, 0}, {1e9f, 1e9f, 0}, false},
      {"infinite end", {0, 0, 0}, {inf, 0, 0}, false},
  };
  eng::Brush& brush = MakeBrush();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::PaintSurface& s = Canvas(c.name);
    s.FlushUpload();
    s.PaintLine(c.from, c.to, brush);
    EXPECT_EQ(PaintedCount(s.Canvas()) > 0, c.paints);
    IntRect d = s.DirtyRect();
    EXPECT_EQ(d, PaintedBounds(s.Canvas()));
    if (!d.Empty()) {
      EXPECT_GE(d.x, 0);
      EXPECT_GE(d.y, 0);
      EXPECT_LE(d.x + d.w, 64);
      EXPECT_LE(d.y + d.h, 64);
    }
  }
}

TEST_F(PaintSurfaceTest, NodeScaleShrinksTheDabInCanvasPixels) {
  eng::PaintSurface& plain = Canvas("plain");
  eng::PaintSurface& doubled = Canvas("doubled");
  doubled.GetNode().SetLocalScale({2, 1, 1});  // wider quad: the brush covers fewer pixels across
  eng::Brush& brush = MakeBrush();
  plain.PaintDab({0, 0, 0}, brush);
  doubled.PaintDab({0, 0, 0}, brush);
  IntRect p = PaintedBounds(plain.Canvas()), d = PaintedBounds(doubled.Canvas());
  EXPECT_NEAR(d.w, p.w / 2.0, 1.5);
  EXPECT_EQ(d.h, p.h);
}

TEST_F(PaintSurfaceTest, ClearMakesEverythingTransparentAgain) {
  eng::PaintSurface& s = Canvas("canvas");
  eng::Brush& brush = MakeBrush();
  s.PaintLine({-0.5f, 0, 0}, {0.5f, 0, 0}, brush);
  s.FlushUpload();
  s.Clear();
  EXPECT_EQ(PaintedCount(s.Canvas()), 0);
  EXPECT_EQ(s.DirtyRect(), (IntRect{0, 0, 64, 64}));
  EXPECT_FALSE(s.InStroke());
  s.PaintDab({0.5f, 0, 0}, brush);  // the stroke mask was cleared too: this paints again
  EXPECT_EQ(PixelAt(s, 0.5f, 0).a, 255);
}

// A canvas with nothing on it is known to be blank, and its renderer draws nothing; the first
// pixel painted makes it drawn, Clear makes it blank again. A dab that changes no pixel (opacity 0)
// leaves it blank.
TEST_F(PaintSurfaceTest, BlankCanvasIsNotDrawnUntilSomethingIsPainted) {
  eng::PaintSurface& s = Canvas("canvas");
  eng::MeshRenderer* r = s.GetRenderer();
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(s.Blank());
  EXPECT_TRUE(r->TextureBlank());
  eng::Brush& nothing = MakeBrush();
  nothing.SetOpacity(0);
  s.PaintDab({0, 0, 0}, nothing);
  EXPECT_TRUE(r->TextureBlank()) << "a dab that paints nothing";
  s.PaintDab({0, 0, 0}, MakeBrush());
  EXPECT_FALSE(s.Blank());
  EXPECT_FALSE(r->TextureBlank());
  s.Clear();
  EXPECT_TRUE(s.Blank());
  EXPECT_TRUE(r->TextureBlank());
}

}  // namespace
}  // namespace paint_test
