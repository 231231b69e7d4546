// Content textures: cached by path and size, dropped by the housekeeping pass when unused.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/render/RenderTestWorld.h"
#include "engine/resources/TextureCache.h"

namespace eng::test {
namespace {

class TextureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world = RenderTestWorld::Make(RenderPath::Software, 108, 192);
    ASSERT_TRUE(world) << RenderTestWorld::SkipReason();
    resources = std::make_unique<Resources>(world->app.GetLog(), std::string(BRUSHLINE_TEST_DATA));
    cache = std::make_unique<TextureCache>(*world->device, *resources, world->app.GetJobs());
  }
  std::unique_ptr<RenderTestWorld> world;
  std::unique_ptr<Resources> resources;
  std::unique_ptr<TextureCache> cache;
};

TEST_F(TextureCacheTest, ReusesEntriesByPathAndSize) {
  auto a = cache->Get("svg/star.svg", 64, 64);
  auto b = cache->Get("svg/star.svg", 64, 64);
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  EXPECT_EQ(cache->Loads(), 1u);

  auto big = cache->Get("svg/star.svg", 128, 128);
  ASSERT_TRUE(big);
  EXPECT_NE(big, a);
  EXPECT_EQ(big->Width(), 128);
  EXPECT_EQ(cache->Loads(), 2u);

  auto doc = cache->Get("svg/apple.svg");  // the document's own size
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->Width(), 200);
  EXPECT_EQ(doc->Height(), 220);
  auto wide = cache->Get("svg/apple.svg", 100, 0);  // aspect kept
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->Height(), 110);
  EXPECT_EQ(cache->Count(), 4u);
}

TEST_F(TextureCacheTest, UnloadUnusedDropsOnlyWhatNothingHolds) {
  auto kept = cache->Get("svg/star.svg", 32, 32);
  cache->Get("svg/star.svg", 48, 48);  // not held
  auto image = cache->GetImage("svg/square.svg", 8, 4);
  ASSERT_TRUE(image);
  cache->GetImage("svg/square.svg", 16, 8);  // not held
  EXPECT_EQ(cache->Count(), 4u);

  EXPECT_EQ(cache->UnloadUnused(), 2u);
  EXPECT_EQ(cache->Count(), 2u);
  EXPECT_EQ(cache->Get("svg/star.svg", 32, 32), kept) << "a held entry stays cached";
  size_t loads = cache->Loads();
  cache->Get("svg/star.svg", 48, 48);
  EXPECT_EQ(cache->Loads(), loads + 1) << "a dropped entry loads again";

  kept.reset();
  image.reset();
  EXPECT_EQ(cache->UnloadUnused(), 3u);
  EXPECT_EQ(cache->Count(), 0u);
}

TEST_F(TextureCacheTest, SvgSpriteHasTheWorldSizeAsked) {
  struct Row {
    Vector2 world;
    float ppu;
    int pxW, pxH;
    Vector2 expectWorld;
  } rows[] = {
      {{2, 2}, 192, 384, 384, {2, 2}},
      {{2, 0}, 192, 384, 422, {2, 2.2f}},  // apple is 200 × 220: height follows
      {{0, 1.1f}, 100, 100, 110, {1, 1.1f}},
  };
  for (const Row& r : rows) {
    Sprite s = cache->SvgSprite("svg/apple.svg", r.world, r.ppu);
    ASSERT_TRUE(s.Valid());
    EXPECT_EQ(s.GetTexture()->Width(), r.pxW);
    EXPECT_EQ(s.GetTexture()->Height(), r.pxH);
    EXPECT_NEAR(s.WorldSize().x, r.expectWorld.x, 1.0f / r.ppu);
    EXPECT_NEAR(s.WorldSize().y, r.expectWorld.y, 1.0f / r.ppu);
    EXPECT_EQ(s.Pivot(), (Vector2{0.5f, 0.5f}));
  }
  cache->SetPixelsPerUnit(50);
  EXPECT_EQ(cache->SvgSprite("svg/star.svg", {2, 2}, cache->PixelsPerUnit()).GetTexture()->Width(),
            100)
      << "the cache's ppu on the logical screen";
  // By default the art is rasterised at the window's real pixels: this 108 × 192 window is a
  // tenth of the logical 1080 × 1920 screen, so the art is a tenth of the size, and still shows
  // 2 units wide.
  ASSERT_FLOAT_EQ(world->device->PixelScale(), 0.1f);
  EXPECT_FLOAT_EQ(cache->DisplayPixelsPerUnit(), 5.0f);
  Sprite small = cache->SvgSprite("svg/star.svg", {2, 2});
  ASSERT_TRUE(small.Valid());
  EXPECT_EQ(small.GetTexture()->Width(), 10);
  EXPECT_NEAR(small.WorldSize().x, 2.0f, 0.2f);
}

// A window as large as the logical screen or larger keeps the art at the logical pixels (larger
// windows scale it up, as they always did).
TEST(TextureCacheDisplay, FullSizeWindowsRasteriseAtTheLogicalPixels) {
  auto world = RenderTestWorld::Make(RenderPath::Software, 1080, 1920);
  ASSERT_TRUE(world) << RenderTestWorld::SkipReason();
  Resources resources(world->app.GetLog(), std::string(BRUSHLINE_TEST_DATA));
  TextureCache cache(*world->device, resources, world->app.GetJobs());
  cache.SetPixelsPerUnit(50);
  EXPECT_FLOAT_EQ(cache.DisplayPixelsPerUnit(), 50.0f);
  EXPECT_EQ(cache.SvgSprite("svg/star.svg", {2, 2}).GetTexture()->Width(), 100);
}

TEST_F(TextureCacheTest, MissingOrBrokenFilesGiveNothingAndSaySo) {
  world->app.GetLog().Clear();
  EXPECT_EQ(cache->Get("svg/none.svg", 10, 10), nullptr);
  EXPECT_TRUE(world->app.GetLog().Contains("svg/none.svg", LogLevel::Error));
  EXPECT_FALSE(cache->SvgSprite("svg/none.svg", {1, 1}).Valid());
  EXPECT_EQ(cache->Get("../secret.png"), nullptr);
  EXPECT_TRUE(world->app.GetLog().Contains("refused path", LogLevel::Error));
}

TEST_F(TextureCacheTest, LoadsPngAtItsOwnSize) {
  std::string dir = ::testing::TempDir() + "/texcache_png";
  std::filesystem::create_directories(dir);
  Image img(6, 3, {10, 20, 30, 255});
  img.SetPixel32(5, 2, {200, 100, 50, 128});
  ASSERT_TRUE(world->device->SavePng(img, dir + "/tile.png"));
  Resources res(world->app.GetLog(), dir);
  TextureCache pngCache(*world->device, res, world->app.GetJobs());
  auto tex = pngCache.Get("tile.png", 99, 99);  // sizes mean nothing for PNG
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->Width(), 6);
  EXPECT_EQ(tex->Height(), 3);
  EXPECT_EQ(pngCache.Get("tile.png"), tex);
  auto back = pngCache.GetImage("tile.png");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetPixel32(5, 2), (Color32{200, 100, 50, 128}));
  EXPECT_EQ(back->GetPixel32(0, 0), (Color32{10, 20, 30, 255}));
}

// Pumps until every preparation is ready (the worker is waited for, never timed).
void PumpUntilReady(TextureCache& cache) {
  for (int i = 0; i < 100000 && cache.PreparingCount() > 0; ++i) {
    cache.Pump();
    if (cache.PreparingCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The pixels of `tex` drawn 1:1 into a fresh target.
Image Drawn(RenderDevice& device, const Texture& tex) {
  auto target = device.CreateTexture(tex.Width(), tex.Height(), TextureKind::Target);
  Image out;
  if (!target) return out;
  Texture* previous = device.Output();
  device.SetOutput(target.get());
  device.Clear(Color::Clear());
  device.DrawTexture(tex, {},
                     {0, 0, static_cast<float>(tex.Width()), static_cast<float>(tex.Height())}, 0,
                     false, false, {255, 255, 255, 255});
  device.ReadPixels(target.get(), {0, 0, tex.Width(), tex.Height()}, out);
  device.SetOutput(previous);
  return out;
}

// Art rasterised ahead of time is the art SvgSprite gives, uploaded over several frames (600 ×
// 660 is more than one frame's band), survives the housekeeping pass until it is asked for, costs
// no second decode, and is an ordinary entry afterwards. Asked for before the worker is done, it
// is finished there and then.
TEST_F(TextureCacheTest, PreparedArtIsTheArtSvgSpriteGives) {
  for (bool waitFirst : {true, false}) {
    SCOPED_TRACE(waitFirst ? "ready when asked for" : "asked for at once");
    TextureCache prepared(*world->device, *resources, world->app.GetJobs());
    const long jobs = world->app.GetJobs().Started();
    prepared.Prepare("svg/apple.svg", {2, 0}, 300);
    prepared.Prepare("svg/apple.svg", {2, 0}, 300);  // the same art: one preparation
    EXPECT_EQ(world->app.GetJobs().Started(), jobs + 1) << "rasterised as a job of the App";
    EXPECT_EQ(prepared.PreparedCount(), 1u);
    EXPECT_EQ(prepared.Loads(), 1u);
    if (waitFirst) {
      ASSERT_GT(600u * 660u * 4u, TextureCache::kPrepareUploadBytes) << "several bands";
      PumpUntilReady(prepared);
      EXPECT_EQ(prepared.PreparingCount(), 0u);
      EXPECT_EQ(prepared.UnloadUnused(), 0u) << "held until asked for";
      EXPECT_EQ(prepared.PreparedCount(), 1u);
    }
    Sprite sprite = prepared.SvgSprite("svg/apple.svg", {2, 0}, 300);
    ASSERT_TRUE(sprite.Valid());
    EXPECT_EQ(prepared.PreparedCount(), 0u);
    EXPECT_EQ(prepared.Loads(), 1u) << "the prepared raster is used";
    EXPECT_EQ(prepared.SvgSprite("svg/apple.svg", {2, 0}, 300).GetTexture(), sprite.GetTexture());

    TextureCache direct(*world->device, *resources, world->app.GetJobs());
    Sprite reference = direct.SvgSprite("svg/apple.svg", {2, 0}, 300);
    ASSERT_TRUE(reference.Valid());
    EXPECT_EQ(sprite.GetTexture()->Width(), reference.GetTexture()->Width());
    EXPECT_EQ(sprite.GetTexture()->Height(), reference.GetTexture()->Height());
    EXPECT_EQ(sprite.WorldSize(), reference.WorldSize());
    Image a = Drawn(*world->device, *sprite.GetTexture());
    Image b = Drawn(*world->device, *reference.GetTexture());
    ASSERT_FALSE(a.Empty());
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    int differing = 0;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x)
        if (!(a.GetPixel32(x, y) == b.GetPixel32(x, y))) ++differing;
    EXPECT_EQ(differing, 0);

    std::weak_ptr<Texture> held = sprite.GetTexture();
    // Prepared again while it is shown, it is kept for the next time, not rasterised again.
    prepared.Prepare("svg/apple.svg", {2, 0}, 300);
    EXPECT_EQ(prepared.PreparedCount(), 1u);
    EXPECT_EQ(prepared.PreparingCount(), 0u);
    sprite = {};
    EXPECT_EQ(prepared.UnloadUnused("svg/apple.svg"), 0u);
    EXPECT_FALSE(held.expired());
    sprite = prepared.SvgSprite("svg/apple.svg", {2, 0}, 300);
    EXPECT_EQ(sprite.GetTexture(), held.lock());
    EXPECT_EQ(prepared.PreparedCount(), 0u);
    EXPECT_EQ(prepared.Loads(), 1u);

    sprite = {};
    prepared.UnloadUnused("svg/apple.svg");
    EXPECT_TRUE(held.expired()) << "once let go, dropped like any entry";
  }
}

// The platform's device, except that decoding fails while `failDecodes` is set (from any thread).
class DecodeFailsDevice : public RenderDevice {
 public:
  explicit DecodeFailsDevice(RenderDevice& real) : _real(real) {}
  std::atomic<bool> failDecodes{false};
  std::atomic<int> decodes{0};

  std::string_view Name() const override { return _real.Name(); }
  bool IsSoftware() const override { return _real.IsSoftware(); }
  int ScreenWidth() const override { return _real.ScreenWidth(); }
  int ScreenHeight() const override { return _real.ScreenHeight(); }
  float PixelScale() const override { return _real.PixelScale(); }
  std::shared_ptr<Texture> CreateTexture(int w, int h, TextureKind kind, bool depth) override {
    return _real.CreateTexture(w, h, kind, depth);
  }
  std::shared_ptr<Texture> CreateTexture(const Image& image) override {
    return _real.CreateTexture(image);
  }
  bool DecodeImage(std::string_view bytes, std::string_view name, Image& out) override {
    ++decodes;
    if (failDecodes) {
      out.Resize(0, 0);
      return false;
    }
    return _real.DecodeImage(bytes, name, out);
  }
  std::shared_ptr<Texture> LoadTexture(std::string_view bytes, std::string_view name) override {
    return _real.LoadTexture(bytes, name);
  }
  void SetOutput(Texture* target) override { _real.SetOutput(target); }
  Texture* Output() const override { return _real.Output(); }
  int OutputWidth() const override { return _real.OutputWidth(); }
  int OutputHeight() const override { return _real.OutputHeight(); }
  void Clear(Color color) override { _real.Clear(color); }
  void DrawGeometry(const Texture* texture, const RenderVertex* vertices, int count,
                    const int* indices, int indexCount) override {
    _real.DrawGeometry(texture, vertices, count, indices, indexCount);
  }
  void DrawTexture(const Texture& texture, IntRect src, Rect dst, float angle, bool flipX,
                   bool flipY, Color32 tint) override {
    _real.DrawTexture(texture, src, dst, angle, flipX, flipY, tint);
  }
  bool ReadPixels(Texture* target, IntRect rect, Image& out) override {
    return _real.ReadPixels(target, rect, out);
  }
  bool SaveScreenshot(const std::string& path) override { return _real.SaveScreenshot(path); }
  bool SavePng(const Image& image, const std::string& path) override {
    return _real.SavePng(image, path);
  }
  bool CaptureScreen(Image& out) override { return _real.CaptureScreen(out); }
  bool EncodePng(const Image& image, std::string& out) override {
    return _real.EncodePng(image, out);
  }
  void Present() override { _real.Present(); }
  std::shared_ptr<Texture> RasterizeText(std::string_view text, const std::string& font, int size,
                                         int outline, TextAlign align) override {
    return _real.RasterizeText(text, font, size, outline, align);
  }
  bool MeasureText(std::string_view text, const std::string& font, int size, int& w,
                   int& h) override {
    return _real.MeasureText(text, font, size, w, h);
  }

 private:
  RenderDevice& _real;
};

// A raster that fails ahead of time says so once, leaves nothing behind, and the art loads as
// usual when it is asked for. Art that can't be read is not prepared at all (said once, as a
// load would).
TEST_F(TextureCacheTest, APreparationThatFailsFallsBackAndSaysSoOnce) {
  DecodeFailsDevice device(*world->device);
  TextureCache flaky(device, *resources, world->app.GetJobs());
  Log& log = world->app.GetLog();
  log.Clear();
  device.failDecodes = true;
  flaky.Prepare("svg/star.svg", {1, 1}, 40);
  PumpUntilReady(flaky);
  for (int i = 0; i < 3; ++i) flaky.Pump();
  EXPECT_EQ(log.Count("couldn't rasterise 'svg/star.svg' ahead of time"), 1u);
  EXPECT_EQ(flaky.PreparedCount(), 0u);
  device.failDecodes = false;
  Sprite star = flaky.SvgSprite("svg/star.svg", {1, 1}, 40);
  ASSERT_TRUE(star.Valid()) << "loaded as usual";
  EXPECT_EQ(star.GetTexture()->Width(), 40);

  log.Clear();
  flaky.Prepare("svg/none.svg", {1, 1}, 40);
  EXPECT_EQ(flaky.PreparedCount(), 0u);
  EXPECT_TRUE(log.Contains("svg/none.svg", LogLevel::Error));
}

// Art decoded ahead on the workers is what GetImage would have decoded, and GetImage then decodes
// nothing. What the workers can't do is said once: a file the checks refuse (by GetImage, as
// ever), a file missing (likewise), a decode the device refused (by the device, which is not
// asked again).
TEST_F(TextureCacheTest, PreloadedImagesAreWhatGetImageDecodesAndFailuresAreSaidOnce) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "preload";
  std::filesystem::create_directories(dir);
  for (const char* f : {"star.svg", "apple.svg", "square.svg"})
    std::filesystem::copy_file(std::filesystem::path(BRUSHLINE_TEST_DATA) / "svg" / f, dir / f);
  std::string bmp = "BM";  // a 30000 × 30000 picture's header, named .svg
  bmp.resize(14, '\0');
  bmp += std::string("\x7c\0\0\0\x30\x75\0\0\x30\x75\0\0", 12);
  bmp.resize(154, '\0');
  {
    std::ofstream out(dir / "refused.svg", std::ios::binary);
    out << bmp;
  }
  Resources res(world->app.GetLog(), dir.string());
  Log& log = world->app.GetLog();
  log.Clear();
  TextureCache ahead(*world->device, res, world->app.GetJobs());
  const long jobs = world->app.GetJobs().Started();
  const std::vector<std::string> paths = {"star.svg", "apple.svg",   "square.svg",
                                          "star.svg", "refused.svg", "none.svg"};
  ahead.PreloadImages(paths, 32, 32);
  EXPECT_GT(world->app.GetJobs().Started(), jobs) << "decoded on the workers";
  EXPECT_EQ(ahead.Loads(), 3u);
  TextureCache plain(*world->device, res, world->app.GetJobs());
  for (const char* f : {"star.svg", "apple.svg", "square.svg"}) {
    SCOPED_TRACE(f);
    auto image = ahead.GetImage(f, 32, 32);
    auto decoded = plain.GetImage(f, 32, 32);
    ASSERT_TRUE(image && decoded);
    ASSERT_EQ(image->Width(), decoded->Width());
    ASSERT_EQ(image->Height(), decoded->Height());
    for (int y = 0; y < image->Height(); ++y)
      for (int x = 0; x < image->Width(); ++x)
        ASSERT_EQ(image->GetPixel32(x, y), decoded->GetPixel32(x, y)) << x << "," << y;
  }
  EXPECT_EQ(ahead.Loads(), 3u) << "GetImage found them decoded";
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(ahead.GetImage("refused.svg", 32, 32), nullptr);
    EXPECT_EQ(ahead.GetImage("none.svg", 32, 32), nullptr);
  }
  EXPECT_EQ(log.Count("refused art 'refused.svg'"), 1u);
  EXPECT_TRUE(log.Contains("none.svg", LogLevel::Error));

  DecodeFailsDevice failing(*world->device);
  failing.failDecodes = true;
  TextureCache refusing(failing, res, world->app.GetJobs());
  refusing.PreloadImages({"star.svg"}, 32, 32);
  EXPECT_EQ(failing.decodes, 1);
  EXPECT_EQ(refusing.GetImage("star.svg", 32, 32), nullptr);
  EXPECT_EQ(refusing.GetImage("star.svg", 32, 32), nullptr);
  EXPECT_EQ(failing.decodes, 1) << "the device said why once; it is not asked again";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace eng::test
