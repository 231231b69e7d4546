// Content textures: cached by path and size, dropped by the housekeeping pass when unused.

#include <gtest/gtest.h>

#include <filesystem>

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
    cache = std::make_unique<TextureCache>(*world->device, *resources);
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
  TextureCache cache(*world->device, resources);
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
  TextureCache pngCache(*world->device, res);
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

}  // namespace
}  // namespace eng::test
