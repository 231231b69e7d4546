// Drawing through cameras into render targets and reading the pixels back, on both the GPU
// (offscreen GL) and the software renderer.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTestWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"

namespace eng::test {
namespace {

constexpr Color32 kClear{0, 0, 0, 0};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kGreen{0, 1, 0, 1};

bool Near(Color32 a, Color32 b, int tolerance = 2) {
  auto d = [](uint8_t x, uint8_t y) { return std::abs(int(x) - int(y)); };
  return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance &&
         d(a.a, b.a) <= tolerance;
}

// Sets every pixel of `r` (inside the image) to `c`.
void FillRect(Image& img, IntRect r, Color32 c) {
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) img.SetPixel32(x, y, c);
}

std::string Str(Color32 c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

class RenderPipeline : public ::testing::TestWithParam<RenderPath> {
 protected:
  void SetUp() override {
    world = RenderTestWorld::Make(GetParam());
    if (!world) GTEST_SKIP() << RenderTestWorld::SkipReason();
  }

  // A camera (half height 5) drawing into a fresh 108 × 192 target: 19.2 pixels per unit.
  Camera& TargetCamera(int w = 108, int h = 192, Color background = Color::Clear()) {
    Camera& cam = world->AddCamera(5, background);
    cam.SetTargetTexture(world->device->CreateTexture(w, h, TextureKind::Target));
    cam.SetRenderAutomatically(false);
    return cam;
  }

  MeshRenderer& Quad(const char* name, Vector3 pos, Vector2 size, Color color) {
    Node& n = world->GetScene().CreateNode(name);
    n.SetLocalPosition(pos);
    auto& m = n.AddComponent<MeshRenderer>(size);
    m.SetColor(color);
    return m;
  }

  Image RenderAndRead(Camera& cam) {
    cam.Render();
    Image img;
    auto& t = cam.TargetTexture();
    EXPECT_TRUE(world->device->ReadPixels(t.get(), {0, 0, t->Width(), t->Height()}, img));
    return img;
  }

  // The pixel under a world point.
  static Color32 At(const Image& img, const Camera& cam, Vector2 worldPoint) {
    Vector3 p = cam.WorldToScreenPoint({worldPoint.x, worldPoint.y, 0});
    return img.GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y));
  }

  // An 8 × 4 texture, left half red, right half blue, sampled nearest. (The software renderer's
  // triangles sample 1-pixel-high textures wrongly; art is never that small.)
  std::shared_ptr<Texture> RedBlueTexture() {
    Image img(8, 4, {255, 0, 0, 255});
    FillRect(img, {4, 0, 4, 4}, {0, 0, 255, 255});
    auto t = world->device->CreateTexture(img);
    t->SetFilter(TextureFilter::Nearest);
    return t;
  }

  std::unique_ptr<RenderTestWorld> world;
};

TEST_P(RenderPipeline, ReadsBackTheColoursDrawn) {
  Camera& cam = TargetCamera();
  Quad("Orange", {-2, 0, 0}, {2, 2}, {1.0f, 0.5f, 0.25f, 1});
  Quad("HalfWhite", {2, 0, 0}, {2, 2}, {1, 1, 1, 0.5f});
  Image img = RenderAndRead(cam);
  ASSERT_EQ(img.Width(), 108);
  ASSERT_EQ(img.Height(), 192);

  struct Probe {
    Vector2 world;
    Color32 expected;
  } probes[] = {
      {{-2, 0}, {255, 128, 64, 255}},  // opaque colour
      {{2, 0}, {128, 128, 128, 128}},  // half white over a transparent clear: rgb·a, a·1
      {{0, 4}, kClear},                // nothing drawn: the clear colour
      {{-2, 1.5f}, kClear},            // just above the orange quad
  };
  for (const Probe& p : probes) {
    Color32 got = At(img, cam, p.world);
    EXPECT_TRUE(Near(got, p.expected)) << "at (" << p.world.x << "," << p.world.y << ") got "
                                       << Str(got) << " expected " << Str(p.expected);
  }
}

TEST_P(RenderPipeline, BlendsOverAnOpaqueBackground) {
  Camera& cam = TargetCamera(108, 192, Color::Black());
  Quad("HalfWhite", {0, 0, 0}, {4, 4}, {1, 1, 1, 0.5f});
  Image img = RenderAndRead(cam);
  EXPECT_TRUE(Near(At(img, cam, {0, 0}), {128, 128, 128, 255})) << Str(At(img, cam, {0, 0}));
  EXPECT_TRUE(Near(At(img, cam, {0, 4}), {0, 0, 0, 255}));
}

TEST_P(RenderPipeline, TexturedQuadsShowTheirTexture) {
  Camera& cam = TargetCamera();
  auto tex = RedBlueTexture();
  auto& plain = Quad("Plain", {0, 2.5f, 0}, {4, 2}, Color::White());
  plain.SetTexture(tex);

  // Turned a quarter counter-clockwise: the texture's left (red) ends at the bottom.
  Node& turned = world->GetScene().CreateNode("Turned");
  turned.SetLocalPosition({0, -2.5f, 0});
  turned.SetLocalEulerAngles({0, 0, 90});
  turned.AddComponent<SpriteRenderer>(Sprite(tex, {0, 0, 8, 4}, {0.5f, 0.5f}, 2));  // 4 × 2 units

  // Flipped: red on the right.
  Node& flipped = world->GetScene().CreateNode("Flipped");
  flipped.SetLocalPosition({0, 0, 0});
  auto& fs =
      flipped.AddComponent<SpriteRenderer>(Sprite(tex, {0, 0, 8, 4}, {0.5f, 0.5f}, 4));  // 2 × 1
  fs.SetFlipX(true);

  Image img = RenderAndRead(cam);
  struct Probe {
    Vector2 world;
    Color32 expected;
  } probes[] = {
      {{-1, 2.5f}, {255, 0, 0, 255}}, {{1, 2.5f}, {0, 0, 255, 255}},   // plain quad
      {{0, -3.5f}, {255, 0, 0, 255}}, {{0, -1.5f}, {0, 0, 255, 255}},  // turned 90°
      {{1.5f, -2.5f}, kClear},                                         // turned: now 2 wide
      {{-0.5f, 0}, {0, 0, 255, 255}}, {{0.5f, 0}, {255, 0, 0, 255}},   // flipped
  };
  for (const Probe& p : probes) {
    Color32 got = At(img, cam, p.world);
    EXPECT_TRUE(Near(got, p.expected))
        << "at (" << p.world.x << "," << p.world.y << ") got " << Str(got);
  }
}

TEST_P(RenderPipeline, CullingMaskPicksLayers) {
  Camera& cam = TargetCamera();
  Quad("Layer0", {-2, 0, 0}, {2, 2}, kRed);
  Quad("Layer3", {2, 0, 0}, {2, 2}, kBlue).GetNode().SetLayer(3);

  struct Row {
    uint32_t mask;
    bool left, right;
  } rows[] = {{0xFFFFFFFFu, true, true},
              {1u << 0, true, false},
              {1u << 3, false, true},
              {0, false, false},
              {1u << 4, false, false}};
  for (const Row& r : rows) {
    cam.SetCullingMask(r.mask);
    Image img = RenderAndRead(cam);
    EXPECT_EQ(At(img, cam, {-2, 0}).a == 255, r.left) << "mask " << r.mask;
    EXPECT_EQ(At(img, cam, {2, 0}).a == 255, r.right) << "mask " << r.mask;
    EXPECT_EQ(world->render->LastDrawnCount(), int(r.left) + int(r.right)) << "mask " << r.mask;
  }
}

TEST_P(RenderPipeline, DrawOrderIsSortingOrderThenFartherFirstThenCreation) {
  struct Row {
    const char* what;
    int orderA;
    float zA;
    int orderB;
    float zB;
    bool aOnTop;  // A is created first
  } rows[] = {
      {"higher sorting order on top", 1, 5, 0, 0, true},
      {"lower sorting order below even when nearer", 0, -1, 1, 5, false},
      {"same order: nearer on top", 0, 0, 0, 5, true},
      {"same order: farther below", 0, 5, 0, 0, false},
      {"same order and z: created later on top", 0, 0, 0, 0, false},
  };
  for (const Row& r : rows) {
    auto w = RenderTestWorld::Make(GetParam());
    ASSERT_TRUE(w);
    world = std::move(w);
    Camera& cam = TargetCamera();
    Quad("A", {0, 0, r.zA}, {4, 4}, kRed).SetSortingOrder(r.orderA);
    Quad("B", {0, 0, r.zB}, {4, 4}, kBlue).SetSortingOrder(r.orderB);
    Image img = RenderAndRead(cam);
    Color32 c = At(img, cam, {0, 0});
    EXPECT_EQ(c.r == 255, r.aOnTop) << r.what << ": " << Str(c);
  }
}

TEST_P(RenderPipeline, OnlyEnabledRenderersOnActiveNodesWithinClipRangeDraw) {
  Camera& cam = TargetCamera();
  // The view is 5.625 × 10 units.
  Quad("Shown", {-2, 3, 0}, {1, 1}, kRed);
  Quad("InactiveNode", {-0.7f, 3, 0}, {1, 1}, kRed).GetNode().SetActive(false);
  Quad("Disabled", {0.7f, 3, 0}, {1, 1}, kRed).SetEnabled(false);
  Node& parent = world->GetScene().CreateNode("InactiveParent");
  Node& child = parent.CreateChild("Child");
  child.SetLocalPosition({2, 3, 0});
  child.AddComponent<MeshRenderer>(Vector2{1, 1});
  parent.SetActive(false);
  Quad("BehindCamera", {-2, -3, -20}, {1, 1}, kRed);
  Quad("BeyondFar", {2, -3, 2000}, {1, 1}, kRed);
  Quad("Transparent", {0, -3, 0}, {1, 1}, {1, 0, 0, 0});

  Image img = RenderAndRead(cam);
  EXPECT_EQ(At(img, cam, {-2, 3}).a, 255);
  for (Vector2 p : {Vector2{-0.7f, 3}, Vector2{0.7f, 3}, Vector2{2, 3}, Vector2{-2, -3},
                    Vector2{2, -3}, Vector2{0, -3}})
    EXPECT_EQ(At(img, cam, p).a, 0) << p.x << "," << p.y;
}

TEST_P(RenderPipeline, StreamingUploadChangesOnlyTheDirtyRectangle) {
  auto canvas = world->device->CreateTexture(16, 16, TextureKind::Streaming);
  ASSERT_TRUE(canvas);
  canvas->SetFilter(TextureFilter::Nearest);
  Image pixels(16, 16, {255, 0, 0, 255});
  ASSERT_TRUE(canvas->Upload(pixels));
  pixels.Fill({0, 0, 255, 255});  // blue everywhere in memory...
  FillRect(pixels, {8, 4, 4, 4}, {0, 255, 0, 255});
  ASSERT_TRUE(canvas->Upload(pixels, {8, 4, 4, 4}));  // ...but only the green square is sent

  Camera& cam = TargetCamera(160, 160);  // half height 5: 16 pixels per unit, canvas 10 × 10 units
  Quad("Canvas", {0, 0, 0}, {10, 10}, Color::White()).SetTexture(canvas);
  Image img = RenderAndRead(cam);
  // Canvas pixel (x, y) covers target pixels 10x .. 10x+9.
  auto canvasPixel = [&](int x, int y) { return img.GetPixel32(x * 10 + 5, y * 10 + 5); };
  EXPECT_EQ(canvasPixel(9, 5), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(canvasPixel(0, 0), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(canvasPixel(12, 5), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(canvasPixel(9, 8), (Color32{255, 0, 0, 255}));
}

TEST_P(RenderPipeline, ReadPixelsReusesTheImageAndClipsTheRectangle) {
  Camera& cam = TargetCamera(108, 192, kGreen);
  cam.Render();
  Image img;
  auto* target = cam.TargetTexture().get();
  ASSERT_TRUE(world->device->ReadPixels(target, {0, 0, 50, 40}, img));
  const uint8_t* buffer = img.Data();
  ASSERT_TRUE(world->device->ReadPixels(target, {10, 10, 50, 40}, img));
  EXPECT_EQ(img.Data(), buffer);
  EXPECT_EQ(img.GetPixel32(49, 39), (Color32{0, 255, 0, 255}));

  ASSERT_TRUE(world->device->ReadPixels(target, {100, 180, 50, 50}, img));  // clipped to 8 × 12
  EXPECT_EQ(img.Width(), 8);
  EXPECT_EQ(img.Height(), 12);
  EXPECT_FALSE(world->device->ReadPixels(target, {200, 200, 5, 5}, img));
}

// A read requested without waiting and collected later gives exactly what ReadPixels gives (rows
// the right way up, the rectangle clipped), drawing done after the request does not leak into it
// (through another output or the same one), and each ticket is collected once, after a Present
// or after its target is let go of too.
TEST_P(RenderPipeline, RequestedReadBackMatchesAnImmediateOne) {
  RenderDevice& dev = *world->device;
  auto target = dev.CreateTexture(40, 30, TextureKind::Target);
  auto fill = [&](IntRect r, Color32 c) {
    RenderVertex quad[4] = {{{float(r.x), float(r.y)}, c, {0, 0}},
                            {{float(r.x + r.w), float(r.y)}, c, {1, 0}},
                            {{float(r.x + r.w), float(r.y + r.h)}, c, {1, 1}},
                            {{float(r.x), float(r.y + r.h)}, c, {0, 1}}};
    int indices[6] = {0, 1, 2, 0, 2, 3};
    dev.DrawGeometry(nullptr, quad, 4, indices, 6);
  };
  dev.SetOutput(target.get());
  dev.Clear(Color::Clear());
  fill({0, 0, 10, 5}, {255, 0, 0, 255});     // top-left: red
  fill({30, 20, 10, 10}, {0, 0, 255, 255});  // bottom-right: blue
  dev.SetOutput(nullptr);

  Image now;
  ASSERT_TRUE(dev.ReadPixels(target.get(), {0, 0, 40, 30}, now));
  const uint64_t whole = dev.RequestReadPixels(target.get(), {0, 0, 40, 30});
  const uint64_t clipped = dev.RequestReadPixels(target.get(), {35, 25, 20, 20});
  ASSERT_NE(whole, 0u);
  ASSERT_NE(clipped, 0u);
  EXPECT_NE(whole, clipped);
  // Drawn after the requests: not in what they read.
  dev.SetOutput(target.get());
  fill({0, 0, 40, 30}, {0, 255, 0, 255});
  dev.SetOutput(nullptr);

  Image later;
  ASSERT_TRUE(dev.CollectReadPixels(whole, later));
  ASSERT_EQ(later.Width(), 40);
  ASSERT_EQ(later.Height(), 30);
  EXPECT_EQ(later.GetPixel32(2, 2), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(later.GetPixel32(35, 25), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(0, std::memcmp(later.Data(), now.Data(), static_cast<size_t>(40 * 30 * 4)));
  EXPECT_FALSE(dev.CollectReadPixels(whole, later)) << "a ticket is collected once";

  Image corner;
  ASSERT_TRUE(dev.CollectReadPixels(clipped, corner));
  EXPECT_EQ(corner.Width(), 5);
  EXPECT_EQ(corner.Height(), 5);
  EXPECT_EQ(corner.GetPixel32(0, 0), (Color32{0, 0, 255, 255}));

  EXPECT_EQ(dev.RequestReadPixels(target.get(), {50, 50, 5, 5}), 0u) << "nothing to read";
  const uint64_t dropped = dev.RequestReadPixels(target.get(), {0, 0, 4, 4});
  ASSERT_NE(dropped, 0u);
  dev.ForgetReadPixels(dropped);
  EXPECT_FALSE(dev.CollectReadPixels(dropped, corner));

  // Asked while drawing into the target, then drawn over without switching away; collected after
  // the frame is shown; and asked of a target let go of before the collect.
  auto other = dev.CreateTexture(40, 30, TextureKind::Target);
  ASSERT_TRUE(other);
  dev.SetOutput(other.get());
  dev.Clear(Color::Clear());
  fill({0, 0, 40, 30}, {255, 255, 0, 255});
  const uint64_t mid = dev.RequestReadPixels(other.get(), {0, 0, 40, 30});
  fill({0, 0, 40, 30}, {0, 255, 255, 255});
  const uint64_t gone = dev.RequestReadPixels(other.get(), {0, 0, 2, 2});
  dev.SetOutput(nullptr);
  other.reset();
  dev.Present();
  Image yellow, cyan;
  ASSERT_TRUE(dev.CollectReadPixels(mid, yellow));
  EXPECT_EQ(yellow.GetPixel32(20, 15), (Color32{255, 255, 0, 255})) << "not what came after";
  ASSERT_TRUE(dev.CollectReadPixels(gone, cyan));
  EXPECT_EQ(cyan.GetPixel32(1, 1), (Color32{0, 255, 255, 255})) << "read before it went";
}

// The software renderer leaves a tint on a texture after a geometry draw; the next plain copy must
// not pick it up.
TEST_P(RenderPipeline, PlainCopyAfterTintedGeometryIsNotTinted) {
  Image white(8, 8, {255, 255, 255, 255});
  auto tex = world->device->CreateTexture(white);
  auto target = world->device->CreateTexture(64, 32, TextureKind::Target);
  RenderDevice& dev = *world->device;
  dev.SetOutput(target.get());
  dev.Clear(Color::Clear());
  Color32 tint{255, 64, 0, 160};
  RenderVertex quad[4] = {{{0, 0}, tint, {0, 0}},
                          {{32, 0}, tint, {1, 0}},
                          {{32, 32}, tint, {1, 1}},
                          {{0, 32}, tint, {0, 1}}};
  int indices[6] = {0, 1, 2, 0, 2, 3};
  dev.DrawGeometry(tex.get(), quad, 4, indices, 6);
  dev.DrawTexture(*tex, {}, {32, 0, 32, 32}, 0, false, false, {255, 255, 255, 255});
  dev.SetOutput(nullptr);

  Image img;
  ASSERT_TRUE(dev.ReadPixels(target.get(), {0, 0, 64, 32}, img));
  // Over the transparent clear the tinted half reads rgb·a: (160, 40, 0, 160).
  EXPECT_TRUE(Near(img.GetPixel32(16, 16), {160, 40, 0, 160}, 3)) << Str(img.GetPixel32(16, 16));
  EXPECT_EQ(img.GetPixel32(48, 16), (Color32{255, 255, 255, 255})) << Str(img.GetPixel32(48, 16));
}

// A rotated copy, and a turned quad of two triangles, turn clockwise about the middle of their
// rectangle, flipped first, on both paths (the software one draws a turned quad as a rotated copy:
// SDL's software triangles read outside the texture for some of them, and crashed on the win
// screen's turning rays); and a huge one reaching far off the target draws what lands on it.
TEST_P(RenderPipeline, RotatedCopiesTurnClockwiseAboutTheirMiddleAtAnySize) {
  // Red on the left half, blue on the right.
  Image art(32, 32, {255, 0, 0, 255});
  FillRect(art, {16, 0, 16, 32}, {0, 0, 255, 255});
  auto tex = world->device->CreateTexture(art);
  auto target = world->device->CreateTexture(96, 96, TextureKind::Target);
  RenderDevice& dev = *world->device;
  const Color32 red{255, 0, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
  struct Case {
    const char* name;
    float angle;
    bool flipX;
    Vector2 redAt, blueAt;  // a point inside each half once drawn
  } cases[] = {
      {"unturned", 0, false, {30, 48}, {66, 48}},
      {"a quarter turn clockwise: the left half on top", 90, false, {48, 30}, {48, 66}},
      {"half a turn", 180, false, {66, 48}, {30, 48}},
      {"flipped, then a quarter turn", 90, true, {48, 66}, {48, 30}},
      {"a third of a turn back", -30, false, {34, 56}, {62, 40}},
  };
  // The same turned rectangle as a copy and as a quad of two triangles (a turning sprite).
  auto drawQuad = [&](float angle, bool flipX) {
    const float r = angle * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
    auto corner = [&](float x, float y, float u, float v) {
      return RenderVertex{{48 + x * cs - y * sn, 48 + x * sn + y * cs}, white, {u, v}};
    };
    const float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    RenderVertex quad[4] = {corner(-32, -32, u0, 0), corner(32, -32, u1, 0), corner(32, 32, u1, 1),
                            corner(-32, 32, u0, 1)};
    int indices[6] = {0, 1, 2, 0, 2, 3};
    dev.DrawGeometry(tex.get(), quad, 4, indices, 6);
  };
  for (bool asQuad : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (asQuad ? ", a quad" : ", a copy"));
      dev.SetOutput(target.get());
      dev.Clear(Color::White());
      if (asQuad)
        drawQuad(c.angle, c.flipX);
      else
        dev.DrawTexture(*tex, {}, {16, 16, 64, 64}, c.angle, c.flipX, false, white);
      dev.SetOutput(nullptr);
      Image img;
      ASSERT_TRUE(dev.ReadPixels(target.get(), {0, 0, 96, 96}, img));
      auto at = [&](Vector2 p) {
        return img.GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y));
      };
      EXPECT_TRUE(Near(at(c.redAt), red, 8)) << Str(at(c.redAt));
      EXPECT_TRUE(Near(at(c.blueAt), blue, 8)) << Str(at(c.blueAt));
      EXPECT_TRUE(Near(img.GetPixel32(2, 2), white, 2)) << "the corner stays clear";
    }
  // Forty times the target's size, turned, its middle off to one side: the target's left part is
  // inside its red half.
  dev.SetOutput(target.get());
  dev.Clear(Color::White());
  dev.DrawTexture(*tex, {}, {-1000, -1900, 3900, 3900}, 17, false, false, white);
  dev.SetOutput(nullptr);
  Image img;
  ASSERT_TRUE(dev.ReadPixels(target.get(), {0, 0, 96, 96}, img));
  EXPECT_TRUE(Near(img.GetPixel32(10, 48), red, 8)) << Str(img.GetPixel32(10, 48));
  world->app.Step(1.0f / 60);  // and the frame is presented
}

// A kept target is one texture for every user asking for it at its size; a new size makes a new
// one, and a user still holding the old keeps it intact.
TEST_P(RenderPipeline, AKeptTargetIsSharedUntilItsSizeChanges) {
  RenderSystem& rs = *world->render;
  auto first = rs.KeptTarget("coverage", 40, 30);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Kind(), TextureKind::Target);
  EXPECT_EQ(rs.KeptTarget("coverage", 40, 30), first) << "the same texture again";
  EXPECT_NE(rs.KeptTarget("other", 40, 30), first) << "another key, another texture";
  auto bigger = rs.KeptTarget("coverage", 80, 60);
  ASSERT_TRUE(bigger);
  EXPECT_NE(bigger, first);
  EXPECT_EQ(bigger->Width(), 80);
  EXPECT_TRUE(first->Valid());
  EXPECT_EQ(first->Width(), 40);
}

TEST_P(RenderPipeline, TextIsRasterisedOnlyWhenItChanges) {
  Camera& cam = TargetCamera(216, 384, Color::Black());
  Node& n = world->GetScene().CreateNode("Label");
  auto& text = n.AddComponent<TextRenderer>("Hello", 1.0f);
  text.SetPixelsPerUnit(cam.PixelsPerUnit());
  Image img = RenderAndRead(cam);
  EXPECT_GT(CountBright(img, 2), 20) << "white text on black shows bright pixels";
  EXPECT_EQ(text.RasterCount(), 1);

  text.SetColor({1, 0, 0, 1});
  img = RenderAndRead(cam);
  EXPECT_EQ(text.RasterCount(), 1) << "a colour change only tints";
  EXPECT_EQ(CountBright(img, 2), 0) << "red text has no white pixels";

  Vector2 before = text.WorldSize();
  text.SetText("Hello there");
  img = RenderAndRead(cam);
  EXPECT_EQ(text.RasterCount(), 2);
  EXPECT_GT(text.WorldSize().x, before.x);

  text.SetOutlineWidth(3);
  img = RenderAndRead(cam);
  EXPECT_EQ(text.RasterCount(), 3);
}

TEST_P(RenderPipeline, ScreenFrameIsSavedAsPng) {
  Camera& cam = world->AddCamera(5, {0.2f, 0.4f, 0.6f, 1});
  (void)cam;
  Quad("Centre", {0, 0, 0}, {2, 2}, Color::White());
  std::string path = ::testing::TempDir() + "/render_screen_" + PathName(GetParam()) + ".png";
  std::filesystem::remove(path);
  world->render->RequestScreenshot(path);
  world->app.Step(1.0f / 60);
  ASSERT_TRUE(std::filesystem::exists(path));

  std::string bytes(std::filesystem::file_size(path), '\0');
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_TRUE(f);
  ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
  Image shot;
  ASSERT_TRUE(world->device->DecodeImage(bytes, path, shot));
  ASSERT_EQ(shot.Width(), 1080);
  ASSERT_EQ(shot.Height(), 1920);
  EXPECT_TRUE(Near(shot.GetPixel32(540, 960), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(shot.GetPixel32(20, 20), {51, 102, 153, 255}));
  EXPECT_EQ(world->render->FramesRendered(), 1);
}

// A filtered texture drawn texel for pixel on the pixel grid shows exactly its texels (the GPU
// path draws such a quad unfiltered); half a pixel off the grid, or scaled, it is still filtered.
TEST_P(RenderPipeline, FilteredTextureIsExactOnTheGridAndBlendedOffIt) {
  // 4 × 4 black and white checks, opaque, filtered.
  Image checks(4, 4, {0, 0, 0, 255});
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      if ((x + y) % 2 == 0) checks.SetPixel32(x, y, {255, 255, 255, 255});
  auto tex = world->device->CreateTexture(checks);
  ASSERT_TRUE(tex);
  ASSERT_EQ(tex->Filter(), TextureFilter::Linear);
  auto target = world->device->CreateTexture(32, 32, TextureKind::Target);
  ASSERT_TRUE(target);

  struct Case {
    const char* name;
    float x, y, size;
    bool exact;
  };
  const Case cases[] = {
      {"on the grid", 8, 8, 4, true},
      {"half a pixel off", 8.5f, 8.5f, 4, false},
      {"twice the size", 8, 8, 8, false},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    RenderDevice& dev = *world->device;
    dev.SetOutput(target.get());
    dev.Clear(Color::Clear());
    const float x0 = tc.x, y0 = tc.y, x1 = tc.x + tc.size, y1 = tc.y + tc.size;
    const Color32 white{255, 255, 255, 255};
    const RenderVertex quad[4] = {{{x0, y1}, white, {0, 1}},
                                  {{x1, y1}, white, {1, 1}},
                                  {{x1, y0}, white, {1, 0}},
                                  {{x0, y0}, white, {0, 0}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    dev.DrawGeometry(tex.get(), quad, 4, indices, 6);
    Image img;
    ASSERT_TRUE(dev.ReadPixels(target.get(), {0, 0, 32, 32}, img));
    dev.SetOutput(nullptr);
    // The pixels wholly inside the quad.
    int between = 0, wrong = 0;
    for (int y = static_cast<int>(std::ceil(y0)); y + 1 <= static_cast<int>(y1); ++y) {
      for (int x = static_cast<int>(std::ceil(x0)); x + 1 <= static_cast<int>(x1); ++x) {
        const Color32 c = img.GetPixel32(x, y);
        if (c.r > 8 && c.r < 247) ++between;
        if (tc.exact) {
          const Color32 texel =
              checks.GetPixel32(x - static_cast<int>(x0), y - static_cast<int>(y0));
          if (!Near(c, texel, 0)) ++wrong;
        }
      }
    }
    if (tc.exact) {
      EXPECT_EQ(wrong, 0) << "every pixel is its texel";
    } else if (GetParam() == RenderPath::Gpu) {  // the software renderer copies these unfiltered
      EXPECT_GT(between, 0) << "filtered: some pixels blend neighbouring texels";
    }
  }
}

// On the screen a quad of one texel per pixel a fraction of a pixel off the grid (as most are at
// a fractional window scale) is moved onto the nearest pixel: it shows exactly its texels there,
// translucent, tinted or not, rather than a blur of them.
TEST_P(RenderPipeline, TexelForPixelArtOffTheGridOnTheScreenIsMovedOntoIt) {
  if (GetParam() != RenderPath::Gpu) GTEST_SKIP() << "the software renderer copies unfiltered";
  Image checks(64, 40, {0, 0, 0, 0});
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x)
      if ((x / 2 + y / 3) % 2 == 0) checks.SetPixel32(x, y, {250, 120, 30, 255});
  FillRect(checks, {40, 0, 24, 40}, {30, 60, 200, 160});
  auto tex = world->device->CreateTexture(checks);
  ASSERT_TRUE(tex);
  ASSERT_EQ(tex->Filter(), TextureFilter::Linear);
  struct Case {
    const char* name;
    float x, y;
    Color32 tint;
  };
  const Case cases[] = {
      {"a third of a pixel off", 100.33f, 200.67f, {255, 255, 255, 255}},
      {"on the grid", 100, 200, {255, 255, 255, 255}},
      {"nearly half off, tinted translucent", 300.45f, 80.2f, {200, 255, 255, 128}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    RenderDevice& dev = *world->device;
    dev.SetOutput(nullptr);
    dev.Clear({0.5f, 0.5f, 0.5f, 1});
    const float x0 = tc.x, y0 = tc.y, x1 = x0 + 64, y1 = y0 + 40;
    const RenderVertex quad[4] = {{{x0, y1}, tc.tint, {0, 1}},
                                  {{x1, y1}, tc.tint, {1, 1}},
                                  {{x1, y0}, tc.tint, {1, 0}},
                                  {{x0, y0}, tc.tint, {0, 0}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    dev.DrawGeometry(tex.get(), quad, 4, indices, 6);
    Image img;
    const int left = static_cast<int>(std::lround(x0)), top = static_cast<int>(std::lround(y0));
    ASSERT_TRUE(dev.ReadPixels(nullptr, {left - 2, top - 2, 68, 44}, img));
    int wrong = 0;
    std::string first;
    for (int y = 0; y < 44; ++y) {
      for (int x = 0; x < 68; ++x) {
        const int tx = x - 2, ty = y - 2;
        Color32 want{128, 128, 128, 255};
        if (tx >= 0 && ty >= 0 && tx < 64 && ty < 40) {
          const Color32 t = checks.GetPixel32(tx, ty);
          const float a = t.a / 255.0f * tc.tint.a / 255.0f;
          auto mix = [a](uint8_t s, uint8_t k, uint8_t d) {
            return static_cast<uint8_t>(std::lround(s * (k / 255.0f) * a + d * (1 - a)));
          };
          want = {mix(t.r, tc.tint.r, 128), mix(t.g, tc.tint.g, 128), mix(t.b, tc.tint.b, 128),
                  255};
        }
        const Color32 got = img.GetPixel32(x, y);
        if (!Near(got, want, 3) && wrong++ == 0)
          first = "at (" + std::to_string(tx) + "," + std::to_string(ty) + ") got " + Str(got) +
                  " expected " + Str(want);
      }
    }
    EXPECT_EQ(wrong, 0) << first;
  }
}

// Art drawn texel for pixel on the grid goes down block by block on the GPU path (transparent
// blocks skipped, opaque ones unblended): it must show exactly as the whole texture blended over
// what is under it, whatever mix of transparent, opaque and translucent parts, with a part of the
// texture shown, mirrored, tinted, or faded out.
TEST_P(RenderPipeline, ArtDrawnTexelForPixelBlendsLikeTheWholeTexture) {
  // 80 × 72: blocks of 32 (the last ones clipped). Top row: transparent; opaque orange;
  // opaque with one transparent pixel. Middle row: a translucent blue band, and opaque dots in
  // the transparent right block. Bottom row (8 high): transparent, opaque, transparent.
  Image art(80, 72, {0, 0, 0, 0});
  FillRect(art, {32, 0, 48, 32}, {255, 128, 0, 255});
  art.SetPixel32(70, 10, {0, 0, 0, 0});
  FillRect(art, {0, 36, 64, 9}, {0, 64, 255, 96});
  for (int i = 0; i < 8; ++i) art.SetPixel32(66 + i, 40 + 2 * i, {20, 200, 20, 255});
  FillRect(art, {32, 64, 32, 8}, {90, 10, 160, 255});
  // Opaque throughout: flat blocks of two colours, one block a gradient, one flat block but for
  // a single texel.
  Image opaque(80, 72, {240, 235, 250, 255});
  FillRect(opaque, {0, 32, 40, 40}, {200, 190, 240, 255});
  for (int y = 0; y < 32; ++y)
    for (int x = 32; x < 64; ++x)
      opaque.SetPixel32(x, y, {static_cast<uint8_t>(4 * x), static_cast<uint8_t>(7 * y), 90, 255});
  opaque.SetPixel32(75, 40, {10, 10, 10, 255});
  auto tex = world->device->CreateTexture(art);
  auto opaqueTex = world->device->CreateTexture(opaque);
  ASSERT_TRUE(tex && opaqueTex);
  auto target = world->device->CreateTexture(128, 128, TextureKind::Target);
  ASSERT_TRUE(target);

  struct Case {
    const char* name;
    Color background;
    IntRect src;  // texels shown
    bool mirrored;
    Color32 tint;
    bool opaqueArt = false;
  };
  const Case cases[] = {
      {"whole, over opaque grey",
       {0.5f, 0.5f, 0.5f, 1},
       {0, 0, 80, 72},
       false,
       {255, 255, 255, 255}},
      {"whole, over transparent", Color::Clear(), {0, 0, 80, 72}, false, {255, 255, 255, 255}},
      {"a part off the blocks", {0.2f, 0.7f, 0.3f, 1}, {5, 3, 70, 60}, false, {255, 255, 255, 255}},
      {"mirrored", {0.5f, 0.5f, 0.5f, 1}, {0, 0, 80, 72}, true, {255, 255, 255, 255}},
      {"tinted translucent", {0.5f, 0.5f, 0.5f, 1}, {0, 0, 80, 72}, false, {255, 255, 255, 128}},
      {"tinted translucent, a part", Color::Clear(), {5, 3, 70, 60}, false, {80, 80, 100, 56}},
      {"faded out", {0.2f, 0.7f, 0.3f, 1}, {0, 0, 80, 72}, false, {255, 255, 255, 0}},
      {"tinted opaque", {0.5f, 0.5f, 0.5f, 1}, {0, 0, 80, 72}, false, {170, 230, 140, 255}},
      {"opaque art", {0.5f, 0.5f, 0.5f, 1}, {0, 0, 80, 72}, false, {255, 255, 255, 255}, true},
      {"opaque art tinted, a part",
       {0.5f, 0.5f, 0.5f, 1},
       {3, 5, 70, 60},
       false,
       {170, 230, 140, 255},
       true},
  };
  const int ox = 20, oy = 30;  // where the shown part's top-left texel lands
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    RenderDevice& dev = *world->device;
    dev.SetOutput(target.get());
    dev.Clear(tc.background);
    const float x0 = ox, y0 = oy, x1 = ox + tc.src.w, y1 = oy + tc.src.h;
    float u0 = tc.src.x / 80.0f, u1 = (tc.src.x + tc.src.w) / 80.0f;
    const float v0 = tc.src.y / 72.0f, v1 = (tc.src.y + tc.src.h) / 72.0f;
    if (tc.mirrored) std::swap(u0, u1);
    const RenderVertex quad[4] = {{{x0, y1}, tc.tint, {u0, v1}},
                                  {{x1, y1}, tc.tint, {u1, v1}},
                                  {{x1, y0}, tc.tint, {u1, v0}},
                                  {{x0, y0}, tc.tint, {u0, v0}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    dev.DrawGeometry(tc.opaqueArt ? opaqueTex.get() : tex.get(), quad, 4, indices, 6);
    Image img;
    ASSERT_TRUE(dev.ReadPixels(target.get(), {0, 0, 128, 128}, img));
    dev.SetOutput(nullptr);

    const Image& shown = tc.opaqueArt ? opaque : art;
    const Color32 bg = Color32::From(tc.background);
    int wrong = 0;
    std::string first;
    for (int y = 0; y < 128; ++y) {
      for (int x = 0; x < 128; ++x) {
        Color32 want = bg;
        if (x >= ox && x < ox + tc.src.w && y >= oy && y < oy + tc.src.h) {
          const int tx = tc.mirrored ? tc.src.x + tc.src.w - 1 - (x - ox) : tc.src.x + (x - ox);
          const Color32 t = shown.GetPixel32(tx, tc.src.y + (y - oy));
          const float a = t.a / 255.0f * (tc.tint.a / 255.0f);
          auto mix = [a](uint8_t s, uint8_t tint, uint8_t d) {
            return static_cast<uint8_t>(std::lround(s * (tint / 255.0f) * a + d * (1 - a)));
          };
          want = {mix(t.r, tc.tint.r, bg.r), mix(t.g, tc.tint.g, bg.g), mix(t.b, tc.tint.b, bg.b),
                  static_cast<uint8_t>(std::lround(255 * (a + bg.a / 255.0f * (1 - a))))};
        }
        const Color32 got = img.GetPixel32(x, y);
        if (!Near(got, want, 2)) {
          if (wrong++ == 0)
            first = "at (" + std::to_string(x) + "," + std::to_string(y) + ") got " + Str(got) +
                    " expected " + Str(want);
        }
      }
    }
    EXPECT_EQ(wrong, 0) << first;
  }
}

// An opaque picture covering the whole output, drawn texel for pixel first after a clear, may
// have the clear paint its commonest flat colour on the GPU path: it must show exactly as drawn
// over anything, tinted or not, shifted past the output's edges; one short of an edge leaves the
// clear colour there.
TEST_P(RenderPipeline, OpaquePictureOverTheWholeOutputShowsExactlyItsTexels) {
  // 160 × 160: mostly one flat colour, a second flat colour, and a gradient block.
  Image picture(160, 160, {244, 239, 250, 255});
  FillRect(picture, {0, 64, 96, 64}, {238, 231, 248, 255});
  for (int y = 0; y < 32; ++y)
    for (int x = 96; x < 128; ++x)
      picture.SetPixel32(x, y, {static_cast<uint8_t>(7 * y), static_cast<uint8_t>(2 * x), 40, 255});
  auto tex = world->device->CreateTexture(picture);
  auto target = world->device->CreateTexture(128, 128, TextureKind::Target);
  ASSERT_TRUE(tex && target);
  struct Case {
    const char* name;
    int ox, oy;  // where the picture's top-left texel lands
    Color32 tint;
  };
  const Case cases[] = {
      {"at the corner", 0, 0, {255, 255, 255, 255}},
      {"tinted", 0, 0, {170, 230, 140, 255}},
      {"past the edges", -20, -12, {255, 255, 255, 255}},
      {"short of the left edge", 3, -12, {170, 230, 140, 255}},
  };
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    RenderDevice& dev = *world->device;
    dev.SetOutput(target.get());
    dev.Clear({0.1f, 0.9f, 0.2f, 1});
    const float x0 = static_cast<float>(tc.ox), y0 = static_cast<float>(tc.oy);
    const float x1 = x0 + 160, y1 = y0 + 160;
    const RenderVertex quad[4] = {{{x0, y1}, tc.tint, {0, 1}},
                                  {{x1, y1}, tc.tint, {1, 1}},
                                  {{x1, y0}, tc.tint, {1, 0}},
                                  {{x0, y0}, tc.tint, {0, 0}}};
    dev.DrawGeometry(tex.get(), quad, 4, indices, 6);
    Image img;
    ASSERT_TRUE(dev.ReadPixels(target.get(), {0, 0, 128, 128}, img));
    dev.SetOutput(nullptr);
    int wrong = 0;
    std::string first;
    for (int y = 0; y < 128; ++y) {
      for (int x = 0; x < 128; ++x) {
        if (x < tc.ox || y < tc.oy) {  // left uncovered: the clear's colour
          if (!Near(img.GetPixel32(x, y), {26, 230, 51, 255}, 1) && wrong++ == 0)
            first = "uncovered (" + std::to_string(x) + "," + std::to_string(y) + ") got " +
                    Str(img.GetPixel32(x, y));
          continue;
        }
        const Color32 t = picture.GetPixel32(x - tc.ox, y - tc.oy);
        auto mul = [](uint8_t a, uint8_t b) {
          return static_cast<uint8_t>(std::lround(a * b / 255.0));
        };
        const Color32 want{mul(t.r, tc.tint.r), mul(t.g, tc.tint.g), mul(t.b, tc.tint.b), 255};
        const Color32 got = img.GetPixel32(x, y);
        if (!Near(got, want, 1) && wrong++ == 0)
          first = "at (" + std::to_string(x) + "," + std::to_string(y) + ") got " + Str(got) +
                  " expected " + Str(want);
      }
    }
    EXPECT_EQ(wrong, 0) << first;
  }
}

// A quad drawn at another scale, or off the pixel grid, leaves out the blocks of its texture that
// are clear along with their neighbours on the GPU path. It must show exactly what the whole quad
// shows, for art and for a streamed canvas whose paint came and went in partial uploads.
TEST_P(RenderPipeline, ScaledQuadShowsWhatTheWholeQuadShows) {
  // The software renderer draws every quad whole, and unindexed triangles by another route than
  // quads, so the reference below would not be one there.
  if (GetParam() == RenderPath::Software) GTEST_SKIP() << "GPU path only";
  RenderDevice& dev = *world->device;
  // 96 × 96 art: transparent but for a translucent disc, a dot in a far block and a dot on the
  // edge of a block whose neighbour is clear.
  Image art(96, 96, {0, 0, 0, 0});
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 96; ++x)
      if ((x - 30) * (x - 30) + (y - 60) * (y - 60) < 200)
        art.SetPixel32(x, y, {220, 40, 60, static_cast<uint8_t>(120 + x)});
  art.SetPixel32(90, 5, {10, 200, 30, 255});
  art.SetPixel32(63, 90, {30, 30, 200, 255});
  auto staticTex = dev.CreateTexture(art);
  // A 192 × 192 canvas (6 × 6 blocks): sent whole with paint in two corner blocks; one corner's
  // block wiped by an upload of all of it; new paint sent alone in a block far from any other;
  // the other corner wiped by an upload of part of its block.
  Image canvas(192, 192, {0, 0, 0, 0});
  auto streamed = dev.CreateTexture(192, 192, TextureKind::Streaming);
  ASSERT_TRUE(staticTex && streamed);
  canvas.SetPixel32(10, 10, {255, 0, 0, 255});
  canvas.SetPixel32(170, 20, {0, 0, 255, 200});
  ASSERT_TRUE(streamed->Upload(canvas));
  canvas.SetPixel32(10, 10, {0, 0, 0, 0});
  ASSERT_TRUE(streamed->Upload(canvas, {0, 0, 32, 32}));
  FillRect(canvas, {98, 168, 6, 6}, {250, 200, 0, 255});
  ASSERT_TRUE(streamed->Upload(canvas, {98, 168, 6, 6}));
  ASSERT_TRUE(streamed->Upload(canvas, {160, 0, 16, 16}));  // part of the block: (170, 20) stays
  auto target = dev.CreateTexture(256, 256, TextureKind::Target);
  ASSERT_TRUE(target);

  struct Case {
    const char* name;
    const Texture* texture;
    float x, y, size;
    Color32 tint;
  };
  const Case cases[] = {
      {"art scaled up", staticTex.get(), 7, 11, 141, {255, 255, 255, 255}},
      {"art off the grid", staticTex.get(), 20.5f, 30.25f, 96, {255, 255, 255, 255}},
      {"art scaled down, tinted", staticTex.get(), 40, 40, 61, {200, 255, 90, 160}},
      {"canvas scaled up", streamed.get(), 3, 4, 240, {255, 255, 255, 255}},
      {"canvas off the grid", streamed.get(), 30.5f, 20.75f, 192, {255, 255, 255, 255}},
  };
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    const float x0 = tc.x, y0 = tc.y, x1 = tc.x + tc.size, y1 = tc.y + tc.size;
    const RenderVertex quad[4] = {{{x0, y1}, tc.tint, {0, 1}},
                                  {{x1, y1}, tc.tint, {1, 1}},
                                  {{x1, y0}, tc.tint, {1, 0}},
                                  {{x0, y0}, tc.tint, {0, 0}}};
    // The same two triangles, unindexed: always drawn whole.
    RenderVertex whole[6];
    for (int i = 0; i < 6; ++i) whole[i] = quad[indices[i]];
    Image drawn, reference;
    dev.SetOutput(target.get());
    dev.Clear({0.3f, 0.4f, 0.5f, 1});
    dev.DrawGeometry(tc.texture, quad, 4, indices, 6);
    ASSERT_TRUE(dev.ReadPixels(target.get(), {0, 0, 256, 256}, drawn));
    dev.Clear({0.3f, 0.4f, 0.5f, 1});
    dev.DrawGeometry(tc.texture, whole, 6, nullptr, 0);
    ASSERT_TRUE(dev.ReadPixels(target.get(), {0, 0, 256, 256}, reference));
    dev.SetOutput(nullptr);
    int wrong = 0, painted = 0;
    std::string first;
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        const Color32 got = drawn.GetPixel32(x, y), want = reference.GetPixel32(x, y);
        if (!Near(want, {77, 102, 128, 255}, 1)) ++painted;
        if (!Near(got, want, 1) && wrong++ == 0)
          first = "at (" + std::to_string(x) + "," + std::to_string(y) + ") got " + Str(got) +
                  " expected " + Str(want);
      }
    }
    EXPECT_GT(painted, 0) << "the quad shows something";
    EXPECT_EQ(wrong, 0) << first;
  }
}

// Quads that meet edge to edge, as a nine-slice button is drawn, leave no pixel between them on
// a screen at any scale: the background never shows through a hairline.
TEST(RenderSeams, QuadsThatMeetLeaveNoGapAtAnyScale) {
  for (RenderPath path : {RenderPath::Gpu, RenderPath::Software})
    for (const auto& [w, h] :
         {std::pair{600, 1000}, std::pair{720, 1280}, std::pair{540, 960}, std::pair{432, 936}}) {
      SCOPED_TRACE(std::string(PathName(path)) + " " + std::to_string(w) + "x" + std::to_string(h));
      auto world = RenderTestWorld::Make(path, w, h);
      if (!world) {
        std::printf("%s: %s\n", PathName(path), RenderTestWorld::SkipReason().c_str());
        continue;
      }
      RenderDevice& dev = *world->device;
      Image art(64, 64, {40, 200, 90, 255});
      auto texture = dev.CreateTexture(art);
      ASSERT_TRUE(texture);
      // A 3 × 3 grid over logical x 101.3..701.7, y 303.1..503.9, its inner lines at fractions.
      const float xs[4] = {101.3f, 137.9f, 660.2f, 701.7f};
      const float ys[4] = {303.1f, 341.7f, 460.4f, 503.9f};
      const float us[4] = {0, 0.25f, 0.75f, 1}, vs[4] = {0, 0.25f, 0.75f, 1};
      RenderVertex v[16];
      for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
          v[row * 4 + col] = {{xs[col], ys[row]}, {255, 255, 255, 255}, {us[col], vs[row]}};
      int idx[54];
      int n = 0;
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
          const int tl = row * 4 + col;
          for (int q : {tl + 4, tl + 5, tl + 1, tl + 4, tl + 1, tl}) idx[n++] = q;
        }
      dev.SetOutput(nullptr);
      dev.Clear({1, 1, 1, 1});
      dev.DrawGeometry(texture.get(), v, 16, idx, n);
      Image shown;
      ASSERT_TRUE(dev.CaptureScreen(shown));
      ASSERT_EQ(shown.Width(), w);
      // Every real pixel well inside the grid is the quads' green.
      const float scale = static_cast<float>(w) / static_cast<float>(dev.ScreenWidth());
      const int x0 = static_cast<int>(std::ceil(xs[0] * scale)) + 1,
                x1 = static_cast<int>(xs[3] * scale) - 1;
      const int y0 = static_cast<int>(std::ceil(ys[0] * scale)) + 1,
                y1 = static_cast<int>(ys[3] * scale) - 1;
      int white = 0;
      std::string first;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
          if (shown.GetPixel32(x, y).r > 100) {
            if (first.empty()) first = std::to_string(x) + "," + std::to_string(y);
            ++white;
          }
      EXPECT_EQ(white, 0) << "pixels of the background inside the quads, the first at " << first;
      dev.Present();
    }
}

INSTANTIATE_TEST_SUITE_P(BothPaths, RenderPipeline,
                         ::testing::Values(RenderPath::Gpu, RenderPath::Software), PathParamName);

}  // namespace
}  // namespace eng::test

namespace eng::test {
namespace {

TEST(TextureLifetime, ATextureOutlivingItsDeviceGoesInvalidQuietly) {
  std::shared_ptr<Texture> kept;
  {
    auto w = RenderTestWorld::Make(RenderPath::Software, 108, 192);
    ASSERT_TRUE(w) << RenderTestWorld::SkipReason();
    kept = w->device->CreateTexture(4, 4, TextureKind::Streaming);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->Valid());
  }
  EXPECT_FALSE(kept->Valid());
  EXPECT_EQ(kept->Width(), 4);
  // Its App and that App's log are gone with the device: the upload fails and reaches no log, not
  // even the log of an App that lives now.
  App other;
  other.GetLog().SetEcho(false);
  EXPECT_FALSE(kept->Upload(Image(4, 4)));
  EXPECT_TRUE(other.GetLog().Lines().empty());
}

}  // namespace
}  // namespace eng::test
