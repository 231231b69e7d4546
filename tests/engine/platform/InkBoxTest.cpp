// The screen pixels a quad of a texture can change are where its texels that are not clear land:
// the partial redraw draws again only there when such a quad moves or changes.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlPartialRedraw.h"
#include "engine/platform/sdl/SdlTexture.h"

namespace eng::test {
namespace {

// A host for textures with no renderer behind them: their blocks are all there is.
class BareHost final : public SdlTextureHost {
 public:
  void TextureChanging(SdlTexture&) override {}
  void TextureGoing(SdlTexture&) override {}
  Log& TextureLog() override { return log; }
  uint64_t TextureMade(SdlTexture&) override { return ++made; }
  Log log;
  uint64_t made = 0;
};

// A 128 × 64 texture, clear but for a red dot at (70, 40): block (2, 1) holds ink.
struct Fixture {
  BareHost host;
  SdlTexture texture{host, nullptr, 128, 64, TextureKind::Static, false, "a test picture"};
  Fixture() {
    Image img(128, 64, {0, 0, 0, 0});
    img.SetPixel32(70, 40, {220, 30, 40, 255});
    texture.NoteWholeUpload(img.Data(), img.Pitch());
  }
};

// Two triangles over (x0, y0)-(x1, y1) showing the whole texture.
struct Quad {
  RenderVertex v[4];
  int indices[6] = {0, 1, 2, 0, 2, 3};
};
Quad Over(float x0, float y0, float x1, float y1) {
  const Color32 w{255, 255, 255, 255};
  return {
      {{{x0, y1}, w, {0, 1}}, {{x1, y1}, w, {1, 1}}, {{x1, y0}, w, {1, 0}}, {{x0, y0}, w, {0, 0}}}};
}

TEST(InkBox, IsWhereTheTexelsThatAreNotClearLandAtAnyScale) {
  Fixture f;
  ASSERT_FALSE(f.texture.Blocks().Empty());
  struct Case {
    const char* what;
    Quad quad;
    Rect box;
  };
  // The ink is texels 63..97 × 31..65 (the block with a texel around), clipped to the quad.
  const Case cases[] = {
      {"texel for pixel", Over(100, 200, 228, 264), {163, 231, 34, 33}},
      {"twice as large", Over(0, 0, 256, 128), {126, 62, 68, 66}},
      {"half as large", Over(10, 10, 74, 42), {41.5f, 25.5f, 17, 16.5f}},
  };
  for (const Case& c : cases) {
    Rect box;
    ASSERT_TRUE(InkBox(f.texture, c.quad.v, 4, c.quad.indices, 6, box)) << c.what;
    EXPECT_NEAR(box.x, c.box.x, 0.01f) << c.what;
    EXPECT_NEAR(box.y, c.box.y, 0.01f) << c.what;
    EXPECT_NEAR(box.width, c.box.width, 0.01f) << c.what;
    EXPECT_NEAR(box.height, c.box.height, 0.01f) << c.what;
  }
}

TEST(InkBox, IsUnknownForWhatIsNotOneFlatQuadAndEmptyForAClearTexture) {
  Fixture f;
  Rect box;
  Quad bent = Over(0, 0, 128, 64);
  bent.v[2].position = {140, -10};  // no longer a parallelogram
  EXPECT_FALSE(InkBox(f.texture, bent.v, 4, bent.indices, 6, box));
  const Quad q = Over(0, 0, 128, 64);
  EXPECT_FALSE(InkBox(f.texture, q.v, 4, nullptr, 0, box)) << "not indexed";

  BareHost host;
  SdlTexture clear{host, nullptr, 64, 64, TextureKind::Static, false, "a clear picture"};
  const Image empty(64, 64, {0, 0, 0, 0});
  clear.NoteWholeUpload(empty.Data(), empty.Pitch());
  ASSERT_TRUE(InkBox(clear, q.v, 4, q.indices, 6, box));
  EXPECT_EQ(box, Rect{});

  SdlTexture unknown{host, nullptr, 64, 64, TextureKind::Static, false, "not uploaded"};
  EXPECT_FALSE(InkBox(unknown, q.v, 4, q.indices, 6, box)) << "its blocks are not known";
}

}  // namespace
}  // namespace eng::test
