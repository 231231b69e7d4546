// What a texture's blocks say of its pixels, how like blocks merge into runs, and which quads land
// texel for pixel on the pixel grid.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/sdl/TextureBlocks.h"
#include "engine/render/RenderDevice.h"

namespace eng::test {
namespace {

constexpr int kB = TextureBlocks::kBlock;
constexpr Color32 kClear{0, 0, 0, 0};
constexpr Color32 kRed{220, 30, 40, 255};
constexpr Color32 kBlue{20, 40, 220, 255};

void Fill(Image& img, IntRect r, Color32 c) {
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) img.SetPixel32(x, y, c);
}

TextureBlocks Classified(const Image& img) {
  TextureBlocks b;
  b.Classify(img.Data(), img.Width(), img.Height(), img.Pitch());
  return b;
}

TEST(TextureBlocks, EachBlockIsClearMixedOpaqueOrFlat) {
  // Three blocks wide, two high, the last column and row clipped (80 × 40 texels).
  Image img(80, 40, kClear);
  Fill(img, {kB, 0, kB, kB}, kRed);       // (1, 0): flat red
  Fill(img, {2 * kB, 0, 16, kB}, kBlue);  // (2, 0): flat blue, clipped to 16
  Fill(img, {0, kB, kB, 8}, kBlue);       // (0, 1): opaque, two colours
  img.SetPixel32(0, kB, kRed);
  Fill(img, {kB, kB, kB, 8}, kRed);  // (1, 1): one texel half transparent
  img.SetPixel32(kB + 3, kB + 2, {220, 30, 40, 128});
  img.SetPixel32(2 * kB + 5, kB + 7, {1, 2, 3, 4});  // (2, 1): one faint texel

  const TextureBlocks b = Classified(img);
  ASSERT_EQ(b.Width(), 3);
  ASSERT_EQ(b.Height(), 2);
  struct Case {
    int bx, by;
    TextureBlocks::Kind kind;
  };
  const Case cases[] = {{0, 0, TextureBlocks::kClear}, {1, 0, TextureBlocks::kFlat},
                        {2, 0, TextureBlocks::kFlat},  {0, 1, TextureBlocks::kOpaque},
                        {1, 1, TextureBlocks::kMixed}, {2, 1, TextureBlocks::kMixed}};
  for (const Case& c : cases)
    EXPECT_EQ(b.At(c.bx, c.by), c.kind) << "block " << c.bx << "," << c.by;
  EXPECT_EQ(b.FlatColor(1, 0), kRed);
  EXPECT_EQ(b.FlatColor(2, 0), kBlue);
  // One flat block of each colour: the most common colour has one.
  EXPECT_EQ(b.DominantBlocks(), 1);
}

TEST(TextureBlocks, TheMostCommonFlatColourIsKnown) {
  Image img(4 * kB, kB, kRed);
  Fill(img, {kB, 0, kB, kB}, kBlue);
  const TextureBlocks b = Classified(img);
  EXPECT_EQ(b.DominantBlocks(), 3);
  EXPECT_EQ(b.DominantFlat(), kRed);
}

TEST(TextureBlocks, StreamedUploadsOnlyClearBlocksTheyCoverWhole) {
  const int w = 3 * kB, h = kB;
  Image img(w, h, kClear);
  TextureBlocks b;
  // Before a whole upload nothing is known, whatever part arrives.
  b.NoteStreamed(img, {0, 0, 8, 8}, false, w, h);
  EXPECT_TRUE(b.Empty());

  Fill(img, {kB + 4, 4, 4, 4}, kRed);
  b.NoteStreamed(img, {0, 0, w, h}, true, w, h);
  EXPECT_EQ(b.At(0, 0), TextureBlocks::kClear);
  EXPECT_EQ(b.At(1, 0), TextureBlocks::kMixed);
  EXPECT_EQ(b.At(2, 0), TextureBlocks::kClear);

  // The paint wiped by an upload of only part of its block: the block keeps texels from before
  // that this upload says nothing of, so it stays mixed.
  Fill(img, {kB, 0, kB, kB}, kClear);
  b.NoteStreamed(img, {kB, 0, 16, kB}, false, w, h);
  EXPECT_EQ(b.At(1, 0), TextureBlocks::kMixed);
  // All of it sent: clear again. Paint in a part sent makes a block mixed.
  b.NoteStreamed(img, {kB, 0, kB, kB}, false, w, h);
  EXPECT_EQ(b.At(1, 0), TextureBlocks::kClear);
  Fill(img, {2 * kB + 30, 30, 2, 2}, kBlue);
  b.NoteStreamed(img, {2 * kB + 24, 24, 8, 8}, false, w, h);
  EXPECT_EQ(b.At(2, 0), TextureBlocks::kMixed);
}

TEST(TextureBlocks, InkHoldsTheBlocksThatAreNotClearWithATexelAround) {
  Image img(4 * kB, 3 * kB, kClear);
  EXPECT_TRUE(Classified(img).Ink().Empty());
  img.SetPixel32(kB + 1, 2 * kB + 5, kRed);  // block (1, 2)
  img.SetPixel32(2 * kB, kB, kRed);          // block (2, 1)
  EXPECT_EQ(Classified(img).Ink(), (IntRect{kB - 1, kB - 1, 2 * kB + 2, 2 * kB + 2}));
}

TEST(BlockRuns, LikeBlocksMergeIntoRectanglesAndClearOnesAreLeftOut) {
  // O = opaque, . = clear, F = flat red, f = flat blue.
  const std::vector<std::string> map = {
      "OOO.F",
      "OOO.F",
      "OO..f",
  };
  auto kindOf = [&](int bx, int by) {
    const char c = map[static_cast<size_t>(by)][static_cast<size_t>(bx)];
    if (c == 'O') return std::pair{uint8_t{TextureBlocks::kOpaque}, Color32{}};
    if (c == 'F') return std::pair{uint8_t{TextureBlocks::kFlat}, kRed};
    if (c == 'f') return std::pair{uint8_t{TextureBlocks::kFlat}, kBlue};
    return std::pair{uint8_t{TextureBlocks::kClear}, Color32{}};
  };
  std::vector<BlockRun> runs;
  CollectBlockRuns(runs, 0, 5, 0, 3, kindOf);
  std::vector<std::string> drawn;
  int covered = 0;
  for (const BlockRun& r : runs) {
    if (r.kind == TextureBlocks::kClear) continue;  // spent: carried into a run below
    drawn.push_back(std::to_string(r.bx0) + "-" + std::to_string(r.bx1) + "x" +
                    std::to_string(r.by0) + "-" + std::to_string(r.by1));
    covered += (r.bx1 - r.bx0) * (r.by1 - r.by0);
  }
  // The top two rows' runs grow down; the third row's differ, so they start anew.
  const std::vector<std::string> expected = {"0-3x0-2", "4-5x0-2", "0-2x2-3", "4-5x2-3"};
  EXPECT_EQ(drawn, expected);
  EXPECT_EQ(covered, 4 + 4 + 3);  // every block that is not clear, once
}

// Two triangles over (x0, y0)-(x1, y1) showing texels (u0, v0)-(u1, v1) of a tw × th texture.
struct Quad {
  RenderVertex v[4];
  int indices[6] = {0, 1, 2, 0, 2, 3};
};
Quad MakeQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              float tw, float th) {
  const Color32 w{255, 255, 255, 255};
  return {{{{x0, y1}, w, {u0 / tw, v1 / th}},
           {{x1, y1}, w, {u1 / tw, v1 / th}},
           {{x1, y0}, w, {u1 / tw, v0 / th}},
           {{x0, y0}, w, {u0 / tw, v0 / th}}}};
}

TEST(PixelExactQuad, OnlyQuadsOfOneTexelPerRealPixelOnTheGridQualify) {
  struct Case {
    const char* what;
    float scale;  // real pixels per output pixel
    Quad quad;
    bool exact;
  };
  const float tw = 64, th = 32;
  const Case cases[] = {
      {"texel for pixel at scale 1", 1, MakeQuad(10, 20, 74, 52, 0, 0, 64, 32, tw, th), true},
      {"half a texture", 1, MakeQuad(0, 0, 32, 32, 16, 0, 48, 32, tw, th), true},
      {"mirrored", 1, MakeQuad(0, 0, 64, 32, 64, 0, 0, 32, tw, th), true},
      {"stretched twice", 1, MakeQuad(0, 0, 128, 64, 0, 0, 64, 32, tw, th), false},
      {"half a pixel off the grid", 1, MakeQuad(0.5f, 0, 64.5f, 32, 0, 0, 64, 32, tw, th), false},
      {"a screen at half scale, art twice as large", 0.5f,
       MakeQuad(10, 20, 138, 84, 0, 0, 64, 32, tw, th), true},
      {"a screen at 1.25, on the grid", 1.25f, MakeQuad(8, 16, 59.2f, 41.6f, 0, 0, 64, 32, tw, th),
       true},
      {"a screen at 1.25, off the grid", 1.25f, MakeQuad(9, 16, 60.2f, 41.6f, 0, 0, 64, 32, tw, th),
       false},
      {"a screen off its window's grid", 0, MakeQuad(0, 0, 64, 32, 0, 0, 64, 32, tw, th), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PixelExactQuad(c.quad.v, 4, c.quad.indices, 6, c.scale, tw, th), c.exact) << c.what;

  // Turned a quarter: u follows y.
  Quad turned = MakeQuad(0, 0, 32, 64, 0, 0, 64, 32, tw, th);
  std::swap(turned.v[0].uv, turned.v[2].uv);
  EXPECT_FALSE(PixelExactQuad(turned.v, 4, turned.indices, 6, 1, tw, th));
  // Not one quad.
  const Quad q = MakeQuad(0, 0, 64, 32, 0, 0, 64, 32, tw, th);
  EXPECT_FALSE(PixelExactQuad(q.v, 4, nullptr, 0, 1, tw, th));
  EXPECT_FALSE(PixelExactQuad(q.v, 3, q.indices, 3, 1, tw, th));
}

}  // namespace
}  // namespace eng::test
