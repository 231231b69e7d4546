// The backdrop: its art repeated in mirrored copies until it fills whatever the camera sees.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/render/RenderTestWorld.h"
#include "engine/resources/BackdropRenderer.h"
#include "engine/resources/Resources.h"

namespace eng::test {
namespace {

// Checks which mirrored copies of the art BackdropRenderer picks for a view, and what reaches the
// screen when they are drawn. The first test asks CopiesFor directly, without a device; the others
// build a software-rendered world with a camera, step it and look at pixels, bake counts or the
// log. Art comes either as a ready Sprite or through SetArt, which names a file under the app's
// Resources folder and is baked to one texture for the camera's view. Prepare needs the art and
// the camera in place, so it follows SetArt and comes before the first Step.
TEST(BackdropRenderer, CopiesCoverTheViewAndNoMore) {
  App app;
  app.GetLog().SetEcho(false);
  app.RegisterScene("T", [](Scene&) {});
  app.Launch("T");
  Node& n = app.ActiveScene()->CreateNode("Backdrop");
  n.SetPosition({0, -0.25f, 0.5f});
  Sprite art(nullptr, {0, 0, 100, 178});  // 1 × 1.78 world units; no texture is needed here
  auto& b = n.AddComponent<BackdropRenderer>(art);  // covers x -0.5..0.5, y -1.14..0.64
  // `view` is the lower corner followed by width and height, in world units. Copy k covers k - 0.5
  // to k + 0.5 across, so a view from -1.07 to 1.07 needs copies -1 to 1. Merely touching an edge
  // adds no copy: -3.5 to 3.5 ends exactly where copy 3 does. The range stops at 32 either way,
  // which bounds the drawing for a huge view.
  struct Row {
    const char* name;
    Rect view;
    BackdropRenderer::Copies copies;
  } rows[] = {
      {"inside the art", {-0.3375f, -0.85f, 0.675f, 1.2f}, {0, 0, 0, 0}},
      {"16:9, wider both ways", {-1.07f, -0.85f, 2.14f, 1.2f}, {-1, 1, 0, 0}},
      {"wider still", {-3.5f, -0.85f, 7.0f, 1.2f}, {-3, 3, 0, 0}},
      {"taller than the art", {-0.3f, -2.0f, 0.6f, 3.0f}, {0, 0, -1, 1}},
      {"touching the right edge only", {0.0f, -0.85f, 0.5f, 1.2f}, {0, 0, 0, 0}},
      {"far away", {10.2f, -0.85f, 0.2f, 1.2f}, {10, 10, 0, 0}},
      {"absurdly large: capped", {-1e6f, -1.0f, 2e6f, 1.0f}, {-32, 32, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    BackdropRenderer::Copies c = b.CopiesFor(r.view);
    EXPECT_EQ(c.firstX, r.copies.firstX);
    EXPECT_EQ(c.lastX, r.copies.lastX);
    EXPECT_EQ(c.firstY, r.copies.firstY);
    EXPECT_EQ(c.lastY, r.copies.lastY);
  }
  // The art is now 2 units wide, so copy 1 covers 1 to 3 and copy 2 starts at 3. The view that
  // needed copies -3 to 3 before reaches 3.5 and now needs -2 to 2.
  n.SetLocalScale({2, 2, 1});
  BackdropRenderer::Copies c = b.CopiesFor({-3.5f, -0.85f, 7.0f, 1.2f});
  EXPECT_EQ(c.firstX, -2) << "a scaled node scales its art";
  EXPECT_EQ(c.lastX, 2);
}

// Drawn on a 16:9 screen, the left and right copies mirror the art: the pixel just outside the
// art's left edge repeats the one just inside it.
TEST(BackdropRenderer, MirroredCopiesJoinWithoutASeam) {
  auto w = RenderTestWorld::Make(RenderPath::Software, 320, 180);
  ASSERT_TRUE(w) << RenderTestWorld::SkipReason();
  // Art of 1 × 1 world units: left half red, right half blue.
  Image img(2, 2, {0, 0, 255, 255});
  img.SetPixel32(0, 0, {255, 0, 0, 255});
  img.SetPixel32(0, 1, {255, 0, 0, 255});
  // Two texels at 2 pixels per unit make the art 1 unit wide, centred on the node by the 0.5
  // pivot.
  Sprite art(w->device->CreateTexture(img), {0, 0, 2, 2}, {0.5f, 0.5f}, 2.0f);
  w->AddCamera(0.5f, Color::Black());  // sees x -0.89..0.89, y -0.5..0.5 of a 3413 × 1920 screen
  Node& n = w->GetScene().CreateNode("Backdrop");
  auto& b = n.AddComponent<BackdropRenderer>(art);
  // Keeps each half one flat colour; linear filtering would blend red into blue when two texels
  // are stretched over 180 pixels.
  b.GetSprite().GetTexture()->SetFilter(TextureFilter::Nearest);
  w->render->SetPresentEnabled(false);
  w->app.Step(1.0f / 60.0f);
  Image shot;
  ASSERT_TRUE(w->device->ReadPixels(nullptr, {0, 0, 320, 180}, shot));
  auto at = [&](float worldX) {
    // The window's centre is pixel 160, and a view 1 unit high over 180 pixels gives 180 pixels
    // per unit. World x -0.55 lands near pixel 61, just outside the art's left edge at 70.
    int x = static_cast<int>(160.0f + worldX * 180.0f);
    return shot.GetPixel32(x, 90);
  };
  EXPECT_EQ(at(-0.45f).r, 255) << "the art: red on its left";
  EXPECT_EQ(at(0.45f).b, 255) << "blue on its right";
  // This tells mirroring from plain repeating: an unmirrored copy would show its blue right half
  // here.
  EXPECT_EQ(at(-0.55f).r, 255) << "left of the art, its mirror starts red again";
  EXPECT_EQ(at(0.55f).b, 255) << "right of the art, blue again";
}

// A content folder of its own with one SVG: left half red, right half blue.
struct ArtFolder {
  std::filesystem::path root;
  ArtFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = std::filesystem::temp_directory_path() /
           ("brushline-backdrop-" + std::to_string(::getpid()) + "-" + info->name());
    // Creates the root and the art folder in one call; the stream below would not create either.
    std::filesystem::create_directories(root / "art");
    std::ofstream(root / "art/halves.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
           "<rect x=\"0\" y=\"0\" width=\"50\" height=\"100\" fill=\"#FF0000\"/>"
           "<rect x=\"50\" y=\"0\" width=\"50\" height=\"100\" fill=\"#0000FF\"/></svg>";
  }
  ~ArtFolder() {
    // A destructor must not throw, so a failed removal is left in ec.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

// Baked art: one texture at the window's real pixels, made once, mirrored past the art's edges.
TEST(BackdropRenderer, BakesTheViewOnceAtTheWindowsPixels) {
  // Declared before the loop, so the file outlives the worlds that read it.
  ArtFolder folder;
  struct Row {
    const char* name;
    int windowW, windowH;
    float cameraSize;
  } rows[] = {
      {"the view inside the art", 180, 320, 0.5f},  // sees x -0.28..0.28
      {"wider than the art", 320, 180, 0.5f},       // sees x -0.89..0.89: mirrored copies
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto w = RenderTestWorld::Make(RenderPath::Software, r.windowW, r.windowH);
    ASSERT_TRUE(w) << RenderTestWorld::SkipReason();
    // The art's path is relative to this root, so the system has to be in place before a frame
    // asks for the file.
    w->app.AddSystem<Resources>(w->app.GetLog(), folder.root.string());
    w->AddCamera(r.cameraSize, Color::Black());
    auto& b = w->GetScene().CreateNode("Backdrop").AddComponent<BackdropRenderer>();
    b.SetArt("art/halves.svg", {1.0f, 1.0f});
    w->render->SetPresentEnabled(false);
    // Several frames with an unmoved camera: a bake made per frame would show up as a count of 3.
    for (int i = 0; i < 3; ++i) w->app.Step(1.0f / 60.0f);
    EXPECT_EQ(b.BakeCount(), 1) << "baked once for this size";
    ASSERT_TRUE(b.BakedTexture());
    EXPECT_EQ(b.BakedTexture()->Width(), r.windowW) << "one texel per window pixel";
    EXPECT_EQ(b.BakedTexture()->Height(), r.windowH);
    Image shot;
    ASSERT_TRUE(w->device->ReadPixels(nullptr, {0, 0, r.windowW, r.windowH}, shot));
    // Camera size is half the view's height, so a 320-pixel-high window at 0.5 gives 320 pixels
    // per unit.
    float ppu = static_cast<float>(r.windowH) / (2 * r.cameraSize);
    auto at = [&](float worldX) {
      int x = static_cast<int>(static_cast<float>(r.windowW) / 2 + worldX * ppu);
      return shot.GetPixel32(x, r.windowH / 2);
    };
    EXPECT_EQ(at(-0.2f).r, 255) << "the art: red on its left";
    EXPECT_EQ(at(0.2f).b, 255) << "blue on its right";
    // In the tall window x 0.55 would be pixel 266 of 180, outside the picture, so the mirrored
    // copies are looked at only in the wide one.
    if (r.windowW > r.windowH) {
      EXPECT_EQ(at(-0.55f).r, 255) << "left of the art, its mirror starts red again";
      EXPECT_EQ(at(0.55f).b, 255) << "right of the art, blue again";
    }
    // Samples a row close to the window's edge, in steps of 7 pixels, for places the bake left
    // see-through.
    for (int x = 0; x < r.windowW; x += 7) EXPECT_NE(shot.GetPixel32(x, 2).a, 0) << x;
  }
}

// Art it can't use — missing, or beyond what the rasteriser finishes in bounded time — draws
// nothing, says so once, and is never rasterised.
TEST(BackdropRenderer, ArtItCantUseDrawsNothingAndSaysSoOnce) {
  struct Row {
    const char* name;
    const char* file;
    const char* logged;
  } rows[] = {
      {"missing", "art/missing.svg", "can't read art/missing.svg"},
      {"dashes too fine to finish", "art/dashes.svg", "refuses art/dashes.svg"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Made anew for each row. The path is the same each time, and the previous folder is removed
    // at the end of its round, before this one is created.
    ArtFolder folder;
    std::ofstream(folder.root / "art/dashes.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
           "<path d=\"M0 50 L100 50\" stroke=\"#000\" stroke-width=\"4\" "
           "stroke-dasharray=\"0.000001 0.000001\"/></svg>";
    auto w = RenderTestWorld::Make(RenderPath::Software, 180, 320);
    ASSERT_TRUE(w) << RenderTestWorld::SkipReason();
    w->app.AddSystem<Resources>(w->app.GetLog(), folder.root.string());
    w->AddCamera(0.5f, Color::Black());
    auto& b = w->GetScene().CreateNode("Backdrop").AddComponent<BackdropRenderer>();
    b.SetArt(r.file, {1.0f, 1.0f});
    for (int i = 0; i < 3; ++i) w->app.Step(1.0f / 60.0f);
    EXPECT_FALSE(b.BakedTexture());
    // The failed attempt counts as the one bake, and the two later frames must not try again,
    // which also keeps the log at one line.
    EXPECT_EQ(b.BakeCount(), 1);
    EXPECT_EQ(w->app.GetLog().Count(r.logged), 1u);
  }
}

// A bake prepared on a worker (Prepare) is the same picture as one made on the spot; it is taken
// only when the draw asks for what was prepared (the camera moved since: baked afresh).
TEST(BackdropRenderer, APreparedBakeIsTheSamePictureAndOnlyForTheViewItWasMadeFor) {
  ArtFolder folder;
  // Stays empty if no world could be made; the caller takes empty pixels as the sign to skip.
  struct Shot {
    Image pixels;
    int bakes = 0, prepared = 0;
  };
  // Runs one world from start to finish and copies out what is compared, since the world ends with
  // the call.
  auto shoot = [&](bool prepare, bool moveAfter) {
    Shot out;
    auto w = RenderTestWorld::Make(RenderPath::Software, 320, 180);
    if (!w) return out;
    w->app.AddSystem<Resources>(w->app.GetLog(), folder.root.string());
    Camera& camera = w->AddCamera(0.5f, Color::Black());
    auto& b = w->GetScene().CreateNode("Backdrop").AddComponent<BackdropRenderer>();
    b.SetArt("art/halves.svg", {1.0f, 1.0f});
    if (prepare) b.Prepare(camera);
    // Moves the camera after Prepare has taken its view, so the prepared bake no longer fits what
    // is drawn.
    if (moveAfter) camera.GetNode().SetPosition(camera.GetNode().Position() + Vector3{0.3f, 0, 0});
    w->render->SetPresentEnabled(false);
    for (int i = 0; i < 2; ++i) w->app.Step(1.0f / 60.0f);
    out.bakes = b.BakeCount();
    out.prepared = b.PreparedBakes();
    w->device->ReadPixels(nullptr, {0, 0, 320, 180}, out.pixels);
    return out;
  };
  struct Row {
    const char* name;
    bool moveAfter;
    int preparedBakes;
  } rows[] = {{"the view it was made for", false, 1}, {"the camera moved since", true, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The reference moves its camera in the same way, so both pictures show the same view and
    // differ only in how the bake was made.
    Shot onTheSpot = shoot(false, r.moveAfter);
    if (onTheSpot.pixels.Empty()) GTEST_SKIP() << RenderTestWorld::SkipReason();
    Shot prepared = shoot(true, r.moveAfter);
    EXPECT_EQ(prepared.bakes, 1);
    // One bake is expected in both rows; this count tells whether it was the prepared one or a
    // fresh one made after that was turned down.
    EXPECT_EQ(prepared.prepared, r.preparedBakes);
    ASSERT_EQ(prepared.pixels.Width(), onTheSpot.pixels.Width());
    ASSERT_EQ(prepared.pixels.Height(), onTheSpot.pixels.Height());
    // Differences are counted and checked once, so a wrong picture gives one failure rather than
    // up to 57,600.
    int differing = 0;
    for (int y = 0; y < onTheSpot.pixels.Height(); ++y)
      for (int x = 0; x < onTheSpot.pixels.Width(); ++x) {
        auto a = prepared.pixels.GetPixel32(x, y), b = onTheSpot.pixels.GetPixel32(x, y);
        // All four channels must match exactly, with no tolerance.
        if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) ++differing;
      }
    EXPECT_EQ(differing, 0) << "the same picture";
  }
}

}  // namespace
}  // namespace eng::test
