// The screen at every scale of the window: whole (0.5, 1, 1.5) or not (2/3, 1.2, 4/3), the picture
// fills the window to its last real pixel, and art drawn texel for pixel on the pixel grid shows
// exactly its texels (crisp, never blended with its neighbours).

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/RenderTestWorld.h"

namespace eng::test {
namespace {

struct Window {
  int w, h;
};
constexpr Window kWindows[] = {{540, 960},   {720, 1280},  {1080, 1920},
                               {1296, 2304}, {1440, 2560}, {1620, 2880}};

// Two triangles over (x0, y0)-(x1, y1), the whole texture, white.
void DrawQuad(RenderDevice& dev, const Texture* t, float x0, float y0, float x1, float y1) {
  const Color32 w{255, 255, 255, 255};
  const RenderVertex v[4] = {
      {{x0, y1}, w, {0, 1}}, {{x1, y1}, w, {1, 1}}, {{x1, y0}, w, {1, 0}}, {{x0, y0}, w, {0, 0}}};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  dev.DrawGeometry(t, v, 4, idx, 6);
}

TEST(ScreenScale, ThePictureFillsTheWindowToItsLastPixel) {
  for (RenderPath path : {RenderPath::Gpu, RenderPath::Software})
    for (const Window& win : kWindows) {
      SCOPED_TRACE(std::string(PathName(path)) + " " + std::to_string(win.w) + "x" +
                   std::to_string(win.h));
      auto world = RenderTestWorld::Make(path, win.w, win.h);
      if (!world) GTEST_SKIP() << RenderTestWorld::SkipReason();
      RenderDevice& dev = *world->device;
      auto green = dev.CreateTexture(Image(8, 8, {40, 200, 90, 255}));
      ASSERT_TRUE(green);
      dev.SetOutput(nullptr);
      dev.Clear({1, 1, 1, 1});
      DrawQuad(dev, green.get(), 0, 0, static_cast<float>(dev.ScreenWidth()),
               static_cast<float>(dev.ScreenHeight()));
      Image shown;
      ASSERT_TRUE(dev.CaptureScreen(shown));
      ASSERT_EQ(shown.Width(), win.w);
      ASSERT_EQ(shown.Height(), win.h);
      for (const auto& [x, y] : {std::pair{win.w - 1, win.h / 2}, std::pair{win.w / 2, win.h - 1},
                                 std::pair{win.w - 1, win.h - 1}, std::pair{0, 0}})
        EXPECT_EQ(shown.GetPixel32(x, y), (Color32{40, 200, 90, 255})) << "at " << x << "," << y;
      dev.Present();
    }
}

TEST(ScreenScale, ArtTexelForPixelOnTheGridShowsExactlyItsTexels) {
  for (const Window& win : kWindows) {
    SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h));
    auto world = RenderTestWorld::Make(RenderPath::Gpu, win.w, win.h);
    if (!world) GTEST_SKIP() << RenderTestWorld::SkipReason();
    RenderDevice& dev = *world->device;
    // A checkerboard of single texels: any blending of neighbours shows as grey.
    constexpr int kSide = 61;
    Image art(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        art.SetPixel32(x, y, (x + y) % 2 ? Color32{250, 250, 250, 255} : Color32{10, 10, 10, 255});
    auto texture = dev.CreateTexture(art);
    ASSERT_TRUE(texture);
    // Its corner on a real pixel, its size in real pixels its size in texels.
    const float scale = static_cast<float>(win.w) / static_cast<float>(dev.ScreenWidth());
    const int rx = 301, ry = 407;
    dev.SetOutput(nullptr);
    dev.Clear({0.5f, 0.5f, 0.5f, 1});
    DrawQuad(dev, texture.get(), rx / scale, ry / scale, (rx + kSide) / scale,
             (ry + kSide) / scale);
    Image shown;
    ASSERT_TRUE(dev.CaptureScreen(shown));
    int wrong = 0;
    std::string first;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        if (shown.GetPixel32(rx + x, ry + y) != art.GetPixel32(x, y)) {
          if (first.empty()) first = std::to_string(x) + "," + std::to_string(y);
          ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "texels not shown as they are, the first at " << first;
    dev.Present();
  }
}

}  // namespace
}  // namespace eng::test
