// The picture made again after its GPU context was lost: the renderer is made anew and every
// texture the game holds (static art, a paint canvas uploaded in parts, text, a render target
// its camera draws again) shows what it showed before, on both renderers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/app/App.h"
#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlPartialRedraw.h"
#include "engine/platform/sdl/SdlRenderDevice.h"
#include "engine/runner/Runner.h"

namespace eng::test {
namespace {

const std::string kFont = std::string(BRUSHLINE_CONTENT_DIR) + "/" + kBundledFont;

// A small picture of every kind of texture: drawn into the screen (and the target drawn by its
// "camera" first), captured before the present.
struct Scene {
  std::shared_ptr<Texture> art, canvas, text, target;

  explicit Scene(RenderDevice& d) {
    Image picture(64, 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        uint8_t* p = picture.Data() + y * picture.Pitch() + x * 4;
        p[0] = static_cast<uint8_t>(x * 4);
        p[1] = static_cast<uint8_t>(y * 5);
        p[2] = static_cast<uint8_t>((x ^ y) * 8);
        p[3] = 255;
      }
    art = d.CreateTexture(picture);
    // A paint canvas: painted in two strokes, each sent as its dirty rectangle only.
    canvas = d.CreateTexture(80, 80, TextureKind::Streaming);
    Image paint(80, 80);
    paint.Fill({0, 0, 0, 0});
    if (canvas) canvas->Upload(paint);
    PaintRect(paint, {10, 10, 30, 20}, {230, 40, 60, 255});
    if (canvas) canvas->Upload(paint, {10, 10, 30, 20});
    PaintRect(paint, {30, 40, 40, 30}, {40, 200, 90, 200});
    if (canvas) canvas->Upload(paint, {30, 40, 40, 30});
    text = d.RasterizeText("PLAY 1/3", kFont, 72, 0, TextAlign::Center);
    target = d.CreateTexture(120, 90, TextureKind::Target);
  }
  static void PaintRect(Image& image, IntRect r, Color32 c) {
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) {
        uint8_t* p = image.Data() + y * image.Pitch() + x * 4;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
      }
  }
  bool Made() const { return art && canvas && text && target; }
  // What the target's camera draws into it every frame.
  void DrawTarget(RenderDevice& d) const {
    d.SetOutput(target.get());
    d.Clear(Color{0.2f, 0.3f, 0.9f, 1.0f});
    d.DrawTexture(*art, {}, {20, 10, 64, 48}, 0, false, false, {255, 255, 255, 255});
    d.SetOutput(nullptr);
  }
  void DrawScreen(RenderDevice& d) const {
    d.Clear(Color{0.96f, 0.93f, 1.0f, 1.0f});
    d.DrawTexture(*art, {}, {40, 40, 256, 192}, 0, false, false, {255, 255, 255, 255});
    d.DrawTexture(*canvas, {}, {340, 40, 320, 320}, 0, false, false, {255, 255, 255, 255});
    d.DrawTexture(*text, {},
                  {40, 400, static_cast<float>(text->Width()), static_cast<float>(text->Height())},
                  0, false, false, {40, 30, 60, 255});
    d.DrawTexture(*target, {}, {40, 600, 480, 360}, 0, false, false, {255, 255, 255, 255});
  }
  Image Frame(RenderDevice& d, bool drawTarget) const {
    if (drawTarget) DrawTarget(d);
    DrawScreen(d);
    Image shot;
    EXPECT_TRUE(d.CaptureScreen(shot));
    d.Present();
    return shot;
  }
};

// Pixels whose channels differ by more than `tolerance` (filtering may round differently).
int Differing(const Image& a, const Image& b, int tolerance) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return a.Width() * a.Height() + 1;
  int n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const uint8_t* p = a.Data() + y * a.Pitch() + x * 4;
      const uint8_t* q = b.Data() + y * b.Pitch() + x * 4;
      for (int c = 0; c < 4; ++c)
        if (std::abs(p[c] - q[c]) > tolerance) {
          ++n;
          break;
        }
    }
  return n;
}

SdlRenderDevice* SdlDevice(RenderDevice& device) {
  if (auto* partial = dynamic_cast<SdlPartialRedraw*>(&device)) return &partial->Inner();
  return dynamic_cast<SdlRenderDevice*>(&device);
}

// The textures the device's pieces list, with their sizes and what each was made from, in a
// stable order; and how many of the other GL objects (pixel buffers, fences) they hold.
using Listed = std::vector<std::tuple<const Texture*, int, int, std::string>>;
Listed TexturesListed(const SdlRenderDevice& d, int& others) {
  GpuResources all;
  d.ListGpuResources(all);
  Listed textures;
  others = 0;
  for (const GpuResource& r : all)
    if (r.kind == GpuResource::kTexture || r.kind == GpuResource::kTextTexture)
      textures.emplace_back(r.texture, r.width, r.height, r.madeFrom);
    else
      ++others;
  std::sort(textures.begin(), textures.end());
  return textures;
}

// A read of `target` waits in a GL pixel buffer (else it was made at the request).
bool ReadWaitsInBuffer(const SdlRenderDevice& d, const Texture* target) {
  GpuResources all;
  d.ListGpuResources(all);
  return std::any_of(all.begin(), all.end(), [&](const GpuResource& r) {
    return r.kind == GpuResource::kPixelBuffer && r.texture == target;
  });
}

std::unique_ptr<Platform> MakePlatform(App& app, bool software, bool restorable) {
  PlatformOptions o;
  o.headless = true;
  o.software = software;
  o.restorable = restorable;
  o.windowWidth = 360;
  o.windowHeight = 640;
  std::string error;
  auto p = CreatePlatform(o, app.GetLog(), error);
  EXPECT_TRUE(p) << error;
  return p;
}

bool WantedGpuMissing(const Platform& p, bool software) {
  const char* env = std::getenv("SDL_VIDEODRIVER");
  return !software && const_cast<Platform&>(p).Device().IsSoftware() && env &&
         std::string_view(env) == "dummy";
}

TEST(PictureRestore, EveryTextureShowsWhatItHeldOnANewRenderer) {
  for (bool software : {false, true}) {
    SCOPED_TRACE(software ? "software" : "GPU");
    App app;
    app.GetLog().SetEcho(false);
    auto p = MakePlatform(app, software, true);
    ASSERT_TRUE(p);
    if (WantedGpuMissing(*p, software)) {
      std::printf("SDL_VIDEODRIVER=dummy: the GPU renderer is not checked\n");
      continue;
    }
    RenderDevice& d = p->Device();
    ASSERT_EQ(d.IsSoftware(), software) << d.Name();
    Scene scene(d);
    ASSERT_TRUE(scene.Made());
    const Texture* art = scene.art.get();
    const Image before = scene.Frame(d, true);
    SdlRenderDevice* sdl = SdlDevice(d);
    ASSERT_TRUE(sdl) << "the headless platform draws with the SDL device";
    // A text let go of, and a read of the target asked for and not collected when it goes.
    ASSERT_TRUE(d.RasterizeText("gone", kFont, 30, 0, TextAlign::Center));
    const uint64_t ticket = d.RequestReadPixels(scene.target.get(), {0, 0, 16, 16});
    ASSERT_NE(ticket, 0u);
    d.Present();  // where reads wait in a pixel buffer, the copy into it is asked for by now
    const bool waits = ReadWaitsInBuffer(*sdl, scene.target.get());
    int othersBefore = 0;
    const Listed listedBefore = TexturesListed(*sdl, othersBefore);
    const auto freeText = [](const auto& t) {
      return std::get<3>(t).find("'gone'") != std::string::npos;
    };
    ASSERT_TRUE(std::any_of(listedBefore.begin(), listedBefore.end(), freeText))
        << "the free text is in the pool before";

    int textures = 0;
    std::string error;
    ASSERT_TRUE(p->RestorePicture(textures, error)) << error;
    EXPECT_EQ(textures, 4) << "the four textures the scene holds, no more";
    // The same textures as listed before, at the same sizes and made from the same, but the
    // free text; the pixel buffers and fences went with the old renderer.
    int othersAfter = 0;
    Listed expected = listedBefore;
    std::erase_if(expected, freeText);
    EXPECT_EQ(TexturesListed(*sdl, othersAfter), expected);
    EXPECT_EQ(othersAfter, 0) << "nothing of the old renderer's GL is held";
    // The read asked of the old renderer: collected from a copy made at the request where reads
    // are made so, otherwise a failure (its pixel buffer is gone), never a picture it did not take.
    Image read;
    const bool readMade = d.CollectReadPixels(ticket, read);
    if (waits)
      EXPECT_FALSE(readMade) << "a read whose buffer went with the old renderer";
    else
      EXPECT_TRUE(readMade) << "a read made at the request was kept";
    EXPECT_EQ(&p->Device(), &d);
    EXPECT_EQ(scene.art.get(), art) << "the game's handles stay the same";
    for (const auto* t :
         {scene.art.get(), scene.canvas.get(), scene.text.get(), scene.target.get()})
      EXPECT_TRUE(t->Valid()) << t->Name();
    EXPECT_EQ(d.IsSoftware(), software);

    // The target starts transparent: before its camera draws again, the screen shows it empty.
    const Image undrawn = scene.Frame(d, false);
    EXPECT_GT(Differing(undrawn, before, 8), 1000) << "the target's old picture is gone";
    const Image after = scene.Frame(d, true);
    EXPECT_EQ(Differing(after, before, 2), 0) << "the same picture on the new renderer";

    // Paint after the restore goes to the new texture, and is kept for the next one.
    Image paint(80, 80);
    paint.Fill({0, 0, 0, 0});
    Scene::PaintRect(paint, {0, 0, 80, 80}, {10, 10, 10, 255});
    ASSERT_TRUE(scene.canvas->Upload(paint, {0, 70, 80, 10}));
    const Image painted = scene.Frame(d, true);
    EXPECT_GT(Differing(painted, after, 8), 100) << "the new stroke shows";
    ASSERT_TRUE(p->RestorePicture(textures, error)) << error;
    EXPECT_EQ(Differing(scene.Frame(d, true), painted, 2), 0) << "and outlives a second restore";
  }
}

TEST(PictureRestore, APlatformThatKeptNothingRefusesAndKeepsDrawing) {
  App app;
  app.GetLog().SetEcho(false);
  auto p = MakePlatform(app, true, false);
  ASSERT_TRUE(p);
  RenderDevice& d = p->Device();
  Scene scene(d);
  ASSERT_TRUE(scene.Made());
  const Image before = scene.Frame(d, true);
  int textures = -1;
  std::string error;
  EXPECT_FALSE(p->RestorePicture(textures, error));
  EXPECT_EQ(textures, 0);
  EXPECT_NE(error.find("not kept"), std::string::npos) << error;
  EXPECT_EQ(Differing(scene.Frame(d, true), before, 0), 0) << "nothing was let go of";
}

}  // namespace
}  // namespace eng::test
