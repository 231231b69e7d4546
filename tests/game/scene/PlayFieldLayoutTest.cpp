// The play field on every screen shape: the main scene and level 0 built on a headless App with
// windows of the shapes players have (9:16, the tall phones, a tablet, a desktop window), checked
// for what must stay on screen inside the 40-pixel safe margin and for what must not change.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureCache.h"
#include "game/content/LevelDefinition.h"
#include "game/gameplay/GameCamera2D.h"
#include "game/levels/LevelPrefab.h"
#include "game/program/Game.h"
#include "game/scene/LevelBuilder.h"
#include "game/scene/MainScene.h"
#include "game/scene/PlayField.h"

namespace game {
namespace {

constexpr float kSafeMargin = 40.0f;  // logical pixels from every screen edge

struct Shape {
  const char* name;
  int windowW, windowH;
};
const Shape kShapes[] = {
    {"9:16", 540, 960},  {"9:19.5", 540, 1170}, {"9:20", 540, 1200},
    {"9:21", 540, 1260}, {"3:4", 768, 1024},    {"16:9", 1280, 720},
};

// A screen rectangle in logical pixels, grown to hold points.
struct Box {
  float x0 = std::numeric_limits<float>::max(), y0 = std::numeric_limits<float>::max();
  float x1 = std::numeric_limits<float>::lowest(), y1 = std::numeric_limits<float>::lowest();
  void Add(eng::Vector3 p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  bool Empty() const { return x1 < x0; }
};

::testing::AssertionResult InsideSafeArea(const char* what, const Box& b, float w, float h) {
  if (b.Empty()) return ::testing::AssertionFailure() << what << ": nothing to measure";
  if (b.x0 >= kSafeMargin && b.y0 >= kSafeMargin && b.x1 <= w - kSafeMargin &&
      b.y1 <= h - kSafeMargin)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << what << " spans x " << b.x0 << ".." << b.x1 << ", y " << b.y0 << ".." << b.y1
         << " on a " << w << " x " << h << " screen (margin " << kSafeMargin << ")";
}

// The main scene (no level session) and level 0 on a headless App with the given window.
struct Field {
  eng::App app;
  eng::RenderDevice* device = nullptr;
  GameCamera2D* camera = nullptr;
  eng::Node* level = nullptr;

  bool Make(const Shape& shape, std::string& error) {
    app.GetLog().SetEcho(false);
    eng::PlatformOptions options;
    options.headless = true;
    options.software = true;  // the layout is the same on both paths; this one is cheap to start
    options.windowWidth = shape.windowW;
    options.windowHeight = shape.windowH;
    auto platform = eng::CreateHeadlessPlatform(options, app.GetLog(), error);
    if (!platform) return false;
    device = &platform->Device();
    app.AddSystem<eng::PlatformSystem>(std::move(platform));
    auto& resources = app.AddSystem<eng::Resources>(app.GetLog());
    app.AddSystem<eng::TextureCache>(*device, resources, app.GetJobs());
    app.AddSystem<eng::RenderSystem>(*device);
    Game::ConfigureLayers(app);
    Game::AddPlayFieldSystems(app);
    app.RegisterScene("Main", [](eng::Scene& s) {
      BuildMainScene(s, {});
      if (auto* session = s.FindComponent<LevelSession>(true)) session->GetNode().SetActive(false);
    });
    if (!app.Launch("Main")) {
      error = app.FailureMessage();
      return false;
    }
    camera = app.ActiveScene()->FindComponent<GameCamera2D>();
    LevelDefinition def;
    std::vector<ContentProblem> problems;
    if (!camera || !LoadLevelDefinition(app, "Game/Levels/Level_0.json", def, problems)) {
      error = "no camera or no level 0";
      return false;
    }
    level = &BuildLevel(*app.ActiveScene(), def);
    app.Step(1.0f / 60.0f);
    return true;
  }

  eng::Camera& Main() const { return *camera->CameraComponent(); }
  float ScreenW() const { return static_cast<float>(Main().PixelWidth()); }
  float ScreenH() const { return static_cast<float>(Main().PixelHeight()); }

  // Where every sprite under `node` lies on the screen.
  Box SpritesOnScreen(eng::Node& node) const {
    Box box;
    std::vector<eng::SpriteRenderer*> sprites;
    node.GetComponentsInChildren(sprites, false);
    for (eng::SpriteRenderer* s : sprites) {
      if (!s->GetSprite().Valid()) continue;
      eng::Vector3 corners[4];
      s->WorldCorners(corners);
      for (const eng::Vector3& c : corners) box.Add(Main().WorldToScreenPoint(c));
    }
    return box;
  }
  Box WorldRectOnScreen(eng::Rect r, float shiftDownPixels = 0) const {
    Box box;
    for (eng::Vector3 c :
         {eng::Vector3{r.x, r.y, 0}, eng::Vector3{r.x + r.width, r.y + r.height, 0}})
      box.Add(Main().WorldToScreenPoint(c) + eng::Vector3{0, shiftDownPixels, 0});
    return box;
  }
};

eng::Node* Find(eng::Node& root, const std::string& name) {
  if (root.Name() == name) return &root;
  for (size_t i = 0; i < root.ChildCount(); ++i)
    if (eng::Node* n = Find(*root.GetChild(i), name)) return n;
  return nullptr;
}

TEST(PlayFieldLayout, PainterCanvasAndFingerAreaStayInsideTheSafeMarginOnEveryShape) {
  const eng::Rect window{LevelPrefab::kWindowMinX, LevelPrefab::kWindowMinY,
                         LevelPrefab::kWindowMaxX - LevelPrefab::kWindowMinX,
                         LevelPrefab::kWindowMaxY - LevelPrefab::kWindowMinY};
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    Field f;
    std::string error;
    if (!f.Make(shape, error)) GTEST_SKIP() << error;
    float w = f.ScreenW(), h = f.ScreenH();

    // The logical screen holds the 1080 × 1920 reference, and the camera the 9:16 field.
    EXPECT_TRUE((w == 1080 && h >= 1920) || (h == 1920 && w >= 1080)) << w << " x " << h;
    eng::Rect seen = f.camera->WorldRect();
    EXPECT_GE(seen.width, kCameraMinWidth - 1e-5f);
    EXPECT_GE(seen.height, 2 * kCameraSize - 1e-5f);
    // One logical pixel is the same piece of the field everywhere: the brush offset of 200 pixels
    // is the same world distance.
    EXPECT_NEAR(f.Main().PixelsPerUnit(), 1600.0f, 1.0f);

    eng::Node* painter = Find(*f.level, "Painter");
    eng::Node* card = Find(*f.app.ActiveScene()->FindNode("GameplayView"), "CanvasCard");
    ASSERT_TRUE(painter && card);
    EXPECT_TRUE(InsideSafeArea("the painter", f.SpritesOnScreen(*painter), w, h));
    EXPECT_TRUE(InsideSafeArea("the canvas card", f.SpritesOnScreen(*card), w, h));
    EXPECT_TRUE(InsideSafeArea("the painting window", f.WorldRectOnScreen(window), w, h));
    // The finger works 200 pixels below every point of the painting window.
    EXPECT_TRUE(InsideSafeArea("the finger's working area",
                               f.WorldRectOnScreen(window, LevelPrefab::kPointerOffset), w, h));

    // The win confetti starts above the top edge, across the whole width.
    eng::Node* confetti = Find(*f.app.ActiveScene()->FindNode("Environment"), "Confetti");
    ASSERT_TRUE(confetti);
    const eng::ParticleSettings& rain = confetti->GetComponent<eng::ParticleSystem>()->Settings();
    EXPECT_GT(confetti->Position().y + rain.emissionOffset.y, seen.y + seen.height);
    EXPECT_NEAR(confetti->Position().x, seen.x + seen.width / 2, 1e-4f);
    EXPECT_GE(rain.emissionBox.x, seen.width - 1e-4f);
  }
}

TEST(PlayFieldLayout, TheInvisibleCameraSeesExactlyWhatTheMainCameraSees) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    Field f;
    std::string error;
    if (!f.Make(shape, error)) GTEST_SKIP() << error;
    eng::Camera& hidden = *f.camera->InvisibleCameraComponent();
    // On the screen, and on the 0.4-scale target of a coverage sample.
    for (float scale : {1.0f, 0.4f}) {
      SCOPED_TRACE(scale);
      if (scale != 1.0f) {
        int tw = static_cast<int>(scale * f.ScreenW()), th = static_cast<int>(scale * f.ScreenH());
        hidden.SetTargetTexture(f.device->CreateTexture(tw, th, eng::TextureKind::Target, true));
      }
      eng::Rect a = f.Main().VisibleWorldRect(), b = hidden.VisibleWorldRect();
      float pixel = 1.0f / hidden.PixelsPerUnit();  // the target's whole-pixel rounding
      EXPECT_NEAR(a.x, b.x, pixel);
      EXPECT_NEAR(a.y, b.y, pixel);
      EXPECT_NEAR(a.width, b.width, 2 * pixel);
      EXPECT_NEAR(a.height, b.height, 2 * pixel);
      // The canvas falls on the same fraction of both outputs, so the coverage ratio holds.
      eng::Vector3 pm = f.Main().WorldToScreenPoint(kCanvasCentre);
      eng::Vector3 ph = hidden.WorldToScreenPoint(kCanvasCentre);
      EXPECT_NEAR(pm.x / f.ScreenW(), ph.x / static_cast<float>(hidden.PixelWidth()), 0.003f);
      EXPECT_NEAR(pm.y / f.ScreenH(), ph.y / static_cast<float>(hidden.PixelHeight()), 0.003f);
    }
    hidden.SetTargetTexture(nullptr);
  }
}

TEST(PlayFieldLayout, TheBackgroundReachesEveryEdgeOfTheWindow) {
  const eng::Color flat = eng::Color::Hex("#FF00FF");  // never in the background art
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    Field f;
    std::string error;
    if (!f.Make(shape, error)) GTEST_SKIP() << error;
    f.Main().SetBackgroundColor(flat);
    f.app.GetSystem<eng::RenderSystem>()->SetPresentEnabled(false);
    f.app.Step(1.0f / 60.0f);
    eng::Image shot;
    ASSERT_TRUE(f.device->ReadPixels(nullptr, {0, 0, shape.windowW, shape.windowH}, shot));
    ASSERT_EQ(shot.Width(), shape.windowW);
    int bare = 0;
    for (int y = 0; y < shot.Height(); y += 4)
      for (int x = 0; x < shot.Width(); x += 4) {
        eng::Color32 c = shot.GetPixel32(x, y);
        bare += c.r > 250 && c.g < 5 && c.b > 250;
      }
    EXPECT_EQ(bare, 0) << "pixels where only the camera's clear colour shows";
  }
}

// The rosette behind the win screen costs nothing until the win view shows it, is rasterised at
// the window's pixels then, and is let go when the view hides again.
TEST(PlayFieldLayout, TheRosetteExistsOnlyWhileTheWinViewShows) {
  Field f;
  std::string error;
  if (!f.Make(kShapes[0], error)) GTEST_SKIP() << error;  // a 540 × 960 window
  eng::Node* rosetteNode = Find(*f.app.ActiveScene()->FindNode("WinView"), "Rosette");
  ASSERT_TRUE(rosetteNode);
  auto* rosette = rosetteNode->GetComponent<eng::SpriteRenderer>();
  ASSERT_TRUE(rosette);
  auto* cache = f.app.GetSystem<eng::TextureCache>();
  EXPECT_FALSE(rosette->GetSprite().Valid()) << "not built before the win";
  const size_t cached = cache->Count();

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    f.camera->ActiveWinCamera();
    f.app.Step(1.0f / 60.0f);
    ASSERT_TRUE(rosette->GetSprite().Valid());
    // 1 world unit is 1600 logical pixels, 800 of the window's.
    EXPECT_EQ(rosette->GetSprite().GetTexture()->Width(), 800);
    EXPECT_NEAR(rosette->GetSprite().WorldSize().x, 1.0f, 0.002f);
    EXPECT_EQ(cache->Count(), cached + 1);

    f.camera->ActiveGameplayView();
    f.app.Step(1.0f / 60.0f);
    EXPECT_FALSE(rosette->GetSprite().Valid());
    EXPECT_EQ(cache->Count(), cached) << "its texture is freed";
  }
}

}  // namespace
}  // namespace game
