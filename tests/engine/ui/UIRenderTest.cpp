// The UI pass on both render paths: over the world, in hierarchy order, SVG art rasterised at the
// drawn size, nine-slice borders, fill amounts, group alpha, and labels rasterised only on change.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/render/RenderTestWorld.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureCache.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenCanvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISystem.h"

namespace eng::test {
namespace {

namespace fs = std::filesystem;

// A 100 × 100 SVG: black with a white 60 × 60 middle, so a 20-unit border.
constexpr const char* kFrameSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
    R"(<rect width="100" height="100" fill="#000000"/>)"
    R"(<rect x="20" y="20" width="60" height="60" fill="#ffffff"/></svg>)";

class UIRender : public ::testing::TestWithParam<RenderPath> {
 protected:
  void Make(int windowW = 1080, int windowH = 1920) {
    world = RenderTestWorld::Make(GetParam(), windowW, windowH);
    if (!world) return;
    dir = fs::temp_directory_path() /
          ("brushline-uirender-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::create_directories(dir);
    std::ofstream(dir / "frame.svg") << kFrameSvg;
    auto& res = world->app.AddSystem<Resources>(world->app.GetLog(), dir.string());
    world->app.AddSystem<TextureCache>(*world->device, res, world->app.GetJobs());
    ui = &world->app.AddSystem<UISystem>(world->app);
    world->render->SetPresentEnabled(false);
    Node& n = world->GetScene().CreateNode("Canvas");
    n.AddComponent<ScreenCanvas>();
    canvas = &n;
  }
  void TearDown() override {
    world.reset();
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
  UIImage& AddImage(const char* name, Vector2 pos, Vector2 size, Color color,
                    Node* parent = nullptr) {
    Node& n = world->GetScene().CreateNode(name, parent ? parent : canvas);
    auto& rt = n.AddComponent<RectTransform>();
    rt.SetAnchoredPosition(pos);
    rt.SetSizeDelta(size);
    auto& img = n.AddComponent<UIImage>();
    img.SetColor(color);
    return img;
  }
  // Renders a frame and reads the screen back (the window's pixels).
  Image Shot() {
    world->render->RenderFrame(world->app.ActiveScene());
    Image img;
    int w = 0, h = 0;
    w = static_cast<int>(world->device->ScreenWidth() * world->device->PixelScale() + 0.5f);
    h = static_cast<int>(world->device->ScreenHeight() * world->device->PixelScale() + 0.5f);
    EXPECT_TRUE(world->device->ReadPixels(nullptr, {0, 0, w, h}, img));
    return img;
  }

  std::unique_ptr<RenderTestWorld> world;
  UISystem* ui = nullptr;
  Node* canvas = nullptr;
  fs::path dir;
  static inline int counter = 0;
};

#define MAKE_OR_SKIP(...)                          \
  Make(__VA_ARGS__);                               \
  if (!world) {                                    \
    GTEST_SKIP() << RenderTestWorld::SkipReason(); \
  }                                                \
  static_assert(true)

TEST_P(UIRender, DrawsOverTheWorldInHierarchyOrder) {
  MAKE_OR_SKIP();
  world->AddCamera(5, {0, 0, 1, 1});
  auto& back = AddImage("Back", {0, 0}, {600, 600}, {1, 0, 0, 1});
  AddImage("Front", {0, 0}, {200, 200}, {0, 1, 0, 1}, &back.GetNode());
  Image img = Shot();
  EXPECT_EQ(img.GetPixel32(540, 960).g, 255);        // the child over its parent
  EXPECT_EQ(img.GetPixel32(540 + 250, 960).r, 255);  // the parent over the world
  EXPECT_EQ(img.GetPixel32(10, 10).b, 255);          // the world elsewhere
  EXPECT_EQ(ui->DrawnCount(), 2);
}

TEST_P(UIRender, GroupAlphaMultipliesDownTheTree) {
  MAKE_OR_SKIP();
  world->AddCamera(5, {0, 0, 0, 1});
  auto& outer = AddImage("Outer", {0, 0}, {600, 600}, {1, 1, 1, 0});
  outer.GetNode().AddComponent<CanvasGroup>().SetAlpha(0.5f);
  auto& inner = AddImage("Inner", {0, 0}, {200, 200}, {1, 1, 1, 1}, &outer.GetNode());
  inner.GetNode().AddComponent<CanvasGroup>().SetAlpha(0.5f);
  Image img = Shot();
  EXPECT_NEAR(img.GetPixel32(540, 960).r, 64, 3);
}

TEST_P(UIRender, SvgIsRasterisedAtTheDrawnWindowSizeNotAtTheAnimatedScale) {
  struct Case {
    int w, h, texW, texH;
  } cases[] = {{1080, 1920, 400, 200}, {540, 960, 200, 100}, {1536, 2048, 427, 213}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    MAKE_OR_SKIP(c.w, c.h);
    auto& img = AddImage("Art", {0, 0}, {400, 200}, Color::White());
    img.SetSource("frame.svg");
    Shot();
    ASSERT_TRUE(img.CurrentTexture());
    EXPECT_EQ(img.CurrentTexture()->Width(), c.texW);
    EXPECT_EQ(img.CurrentTexture()->Height(), c.texH);
    int requests = img.RasterRequests();
    img.GetNode().SetLocalScale({1.3f, 1.3f, 1});
    Shot();
    EXPECT_EQ(img.RasterRequests(), requests);
    TearDown();
  }
}

TEST_P(UIRender, NineSliceKeepsItsBordersWhileStretching) {
  MAKE_OR_SKIP();
  world->AddCamera(5, {0, 0, 1, 1});
  auto& img = AddImage("Panel", {0, 0}, {600, 200}, Color::White());
  img.SetSource("frame.svg");
  img.SetType(ImageType::Sliced);
  img.SetBorder(20);
  Image shot = Shot();
  // The panel spans x 240..840, y 860..1060: 20-unit black borders, white inside.
  EXPECT_LT(shot.GetPixel32(250, 960).r, 40);
  EXPECT_GT(shot.GetPixel32(275, 960).r, 215);
  EXPECT_LT(shot.GetPixel32(830, 960).r, 40);
  EXPECT_LT(shot.GetPixel32(540, 870).r, 40);
  EXPECT_GT(shot.GetPixel32(540, 900).r, 215);
}

TEST_P(UIRender, FilledImagesShowTheirFillAmount) {
  MAKE_OR_SKIP();
  world->AddCamera(5, {0, 0, 0, 1});
  // Box x 340..740, y 760..1160 for every case.
  struct Case {
    const char* name;
    FillMethod method;
    int origin;
    float amount;
    Vector2 lit[2], dark[2];
  } cases[] = {
      {"horizontal half from the left",
       FillMethod::Horizontal,
       0,
       0.5f,
       {{400, 960}, {530, 960}},
       {{560, 960}, {700, 960}}},
      {"horizontal quarter from the right",
       FillMethod::Horizontal,
       1,
       0.25f,
       {{700, 960}, {650, 960}},
       {{600, 960}, {400, 960}}},
      {"vertical half from the bottom",
       FillMethod::Vertical,
       0,
       0.5f,
       {{540, 1100}, {540, 980}},
       {{540, 940}, {540, 800}}},
      {"radial quarter from the top, clockwise",
       FillMethod::Radial360,
       2,
       0.25f,
       {{640, 860}, {560, 800}},
       {{440, 860}, {640, 1060}}},
      {"radial three quarters",
       FillMethod::Radial360,
       2,
       0.75f,
       {{640, 1060}, {440, 1060}},
       {{440, 860}, {520, 800}}},
      {"empty", FillMethod::Horizontal, 0, 0.0f, {}, {{400, 960}, {700, 960}}},
  };
  auto& img = AddImage("Bar", {0, 0}, {400, 400}, Color::White());
  img.SetType(ImageType::Filled);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    img.SetFillMethod(c.method);
    img.SetFillOrigin(c.origin);
    img.SetFillAmount(c.amount);
    Image shot = Shot();
    for (Vector2 p : c.lit) {
      if (p.x > 0) {
        EXPECT_GT(shot.GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y)).r, 200)
            << p.x << "," << p.y;
      }
    }
    for (Vector2 p : c.dark)
      EXPECT_LT(shot.GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y)).r, 50)
          << p.x << "," << p.y;
  }
}

TEST_P(UIRender, LabelsRasteriseOnlyWhenTheirTextChanges) {
  MAKE_OR_SKIP();
  Node& n = world->GetScene().CreateNode("Label", canvas);
  n.AddComponent<RectTransform>().SetSizeDelta({600, 120});
  auto& label = n.AddComponent<UILabel>("TIME: 00:00", 60);
  label.SetOutlineWidth(4);
  Shot();
  EXPECT_EQ(label.RasterCount(), 1);
  EXPECT_GT(label.TextSize().x, 100);
  EXPECT_NEAR(label.TextSize().y, 60 * 1.15f, 25);  // about a line of 60 units
  label.SetText("TIME: 00:00");
  label.SetColor({1, 0, 0, 1});
  n.SetLocalScale({1.2f, 1.2f, 1});
  Shot();
  EXPECT_EQ(label.RasterCount(), 1);
  label.SetText("TIME: 00:01");
  Shot();
  EXPECT_EQ(label.RasterCount(), 2);
}

// A screen not shown yet (a hidden node under the canvas) has its text and art made ahead, one
// graphic a frame, at the size it will be drawn at: the frame it first shows makes nothing, and
// the hidden screen draws nothing meanwhile.
TEST_P(UIRender, AHiddenScreensGraphicsAreMadeAheadOneAFrame) {
  MAKE_OR_SKIP();
  world->AddCamera(5, {0, 0, 1, 1});
  Node& screen = world->GetScene().CreateNode("Screen", canvas);
  screen.AddComponent<RectTransform>().SetSizeDelta({800, 800});
  auto& art = AddImage("Art", {0, 0}, {400, 200}, Color::White(), &screen);
  art.SetSource("frame.svg");
  Node& n = world->GetScene().CreateNode("Label", &screen);
  n.AddComponent<RectTransform>().SetSizeDelta({600, 120});
  auto& label = n.AddComponent<UILabel>("Try again", 60);
  screen.SetActive(false);

  Image first = Shot();
  EXPECT_EQ(art.RasterRequests() + label.RasterCount(), 1) << "one graphic a frame";
  EXPECT_EQ(ui->DrawnCount(), 0);
  EXPECT_EQ(first.GetPixel32(540, 960).b, 255) << "nothing of the hidden screen is drawn";
  Shot();
  EXPECT_EQ(art.RasterRequests(), 1);
  EXPECT_EQ(label.RasterCount(), 1);
  ASSERT_TRUE(art.CurrentTexture());
  EXPECT_EQ(art.CurrentTexture()->Width(), 400);
  EXPECT_EQ(art.CurrentTexture()->Height(), 200);
  Shot();  // nothing left to make

  screen.SetActive(true);
  Image shown = Shot();
  EXPECT_EQ(ui->DrawnCount(), 2);
  EXPECT_EQ(art.RasterRequests(), 1) << "the art made ahead is the art drawn";
  EXPECT_EQ(label.RasterCount(), 1);
  EXPECT_EQ(shown.GetPixel32(540, 960).r, 255) << "the art's white middle shows";
}

// A label's old text texture may still be drawn by the GPU when its text changes: it is rewritten
// for a later text only once the frame that last drew it is drawn (two presents later, or after
// Finish), never at once; a timer changing every second keeps reusing the same few textures, and
// frames that are never presented keep only a bounded number waiting.
TEST_P(UIRender, ChangedLabelTexturesWaitForTheGpuBeforeTheyAreReused) {
  MAKE_OR_SKIP();
  Node& n = world->GetScene().CreateNode("Label", canvas);
  n.AddComponent<RectTransform>().SetSizeDelta({600, 120});
  auto& label = n.AddComponent<UILabel>("TIME: 00:00", 60);
  label.SetOutlineWidth(4);
  RenderDevice& device = *world->device;
  const bool gpu = GetParam() == RenderPath::Gpu;
  Shot();
  EXPECT_EQ(device.RetiredTextureCount(), 0);
  label.SetText("TIME: 00:01");
  Shot();
  EXPECT_EQ(label.RasterCount(), 2);
  // The text and its outline ring of the first raster wait (on the GPU path).
  EXPECT_EQ(device.RetiredTextureCount(), gpu ? 2 : 0);
  device.Present();  // the frame that let them go is presented, maybe not drawn yet
  EXPECT_LE(device.RetiredTextureCount(), gpu ? 2 : 0);
  device.Present();  // the GPU is at most one frame behind: that frame is drawn
  EXPECT_EQ(device.RetiredTextureCount(), 0);

  label.SetText("TIME: 00:02");  // the GPU is done with the textures of "00:01": free at once
  Shot();
  EXPECT_EQ(device.RetiredTextureCount(), 0);
  label.SetText("TIME: 00:03");  // those of "00:02" were drawn in this very frame: they wait
  Shot();
  EXPECT_EQ(device.RetiredTextureCount(), gpu ? 2 : 0);
  device.Finish();
  EXPECT_EQ(device.RetiredTextureCount(), 0);

  // A second a minute of play, presented: the same few textures over and over.
  for (int i = 4; i < 60; ++i) {
    label.SetText("TIME: 00:" + std::to_string(i));
    world->render->RenderFrame(world->app.ActiveScene());
    for (int k = 0; k < 2; ++k) device.Present();
  }
  EXPECT_LE(device.TextTextureCount(), 6);

  // Never presented: what waits stays bounded.
  for (int i = 0; i < 200; ++i) {
    label.SetText("TIME: " + std::to_string(i));
    world->render->RenderFrame(world->app.ActiveScene());
  }
  EXPECT_LT(device.RetiredTextureCount(), 2 * 200);  // two textures let go of per change
  EXPECT_EQ(label.RasterCount(), 4 + 56 + 200);
  device.Finish();
  EXPECT_EQ(device.RetiredTextureCount(), 0);
}

// A reused text texture is larger than a shorter text written into it later: the label shows
// exactly that text, nothing of the longer one before it.
TEST_P(UIRender, AReusedTextTextureShowsOnlyTheNewText) {
  MAKE_OR_SKIP();
  Node& n = world->GetScene().CreateNode("Label", canvas);
  n.AddComponent<RectTransform>().SetSizeDelta({1000, 200});
  auto& label = n.AddComponent<UILabel>("MMMM", 100);
  label.SetShrinkToFit(false);
  Shot();
  const float longWidth = label.TextSize().x;
  world->device->Finish();  // the GPU is done with "MMMM": its texture is free once let go of
  label.SetText("MM");
  Image shot = Shot();
  EXPECT_EQ(world->device->TextTextureCount(), 1);  // "MM" went into the texture of "MMMM"
  EXPECT_LT(label.TextSize().x, longWidth * 0.6f);
  // Lit pixels only where the two Ms are, none where the outer two were.
  const float scale = world->device->PixelScale();
  const float half = label.TextSize().x / 2 + 10;
  int inside = 0, outside = 0;
  float left = 1e9f, right = -1e9f;
  for (int y = static_cast<int>(880 * scale); y < static_cast<int>(1040 * scale); y += 2)
    for (int x = 0; x < shot.Width(); x += 2) {
      if (shot.GetPixel32(x, y).r <= 128) continue;
      float u = static_cast<float>(x) / scale;
      (std::abs(u - 540) < half ? inside : outside) += 1;
      left = std::min(left, u);
      right = std::max(right, u);
    }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
  // And drawn at its size, not squeezed: the two Ms span most of the text's width.
  EXPECT_GT(right - left, label.TextSize().x * 0.8f);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, UIRender,
                         ::testing::Values(RenderPath::Gpu, RenderPath::Software), PathParamName);

}  // namespace
}  // namespace eng::test
