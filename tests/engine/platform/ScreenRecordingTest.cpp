// The screen's command lists of two frames, compared: where they differ, and the merging of the
// changed rectangles.

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/sdl/ScreenRecording.h"

namespace eng::test {
namespace {

// Two triangles over the box (x, y, w, h).
void AddQuad(ScreenRecording& r, uint64_t texture, uint64_t version, Rect box,
             Color32 color = {255, 255, 255, 255}) {
  // The corners run bottom left, bottom right, top right, top left, with y growing downwards, and
  // the texture coordinates follow the same corners.
  const RenderVertex v[4] = {{{box.x, box.yMax()}, color, {0, 1}},
                             {{box.xMax(), box.yMax()}, color, {1, 1}},
                             {{box.xMax(), box.y}, color, {1, 0}},
                             {{box.x, box.y}, color, {0, 0}}};
  // Both triangles share the diagonal from corner 0 to corner 2, so together they cover the box
  // once.
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  r.AddGeometry(nullptr, texture, version, v, 4, indices, 6);
}

// A frame: the clear, a backdrop, a sprite at `sprite` and a label.
ScreenRecording Frame(Rect sprite, uint64_t spriteVersion = 1,
                      Color32 clear = {240, 235, 250, 255}) {
  // The commands come in the same order in each frame, so two frames differ only in the arguments
  // a test varies.
  ScreenRecording r;
  r.AddClear(clear);
  AddQuad(r, 1, 1, {0, 0, 1080, 1920});
  AddQuad(r, 2, spriteVersion, sprite);
  r.AddCopy(nullptr, 3, 1, {}, {400, 40, 280, 90}, 0, false, false, {255, 255, 255, 255});
  return r;
}

TEST(ScreenRecording, OnlyTheCommandsThatDifferChangeTheScreen) {
  // The two boxes overlap, yet the moved sprite is expected to give two separate rectangles.
  // Joining them is the work of MergeRects, not of Damage.
  const Rect here{100, 200, 50, 60}, there{130, 210, 50, 60};
  std::vector<Rect> damage;
  // The flag starts as true, so the first call has to clear it to pass.
  bool everything = true;

  ScreenRecording::Damage(Frame(here), Frame(here), damage, everything);
  EXPECT_FALSE(everything);
  EXPECT_TRUE(damage.empty()) << "the same frame again changes nothing";

  ScreenRecording::Damage(Frame(here), Frame(there), damage, everything);
  EXPECT_FALSE(everything);
  EXPECT_EQ(damage, (std::vector<Rect>{here, there})) << "a moved sprite: where it was and is";

  ScreenRecording::Damage(Frame(here, 1), Frame(here, 2), damage, everything);
  // The old and the new command are both reported, so a change in place lists the same box twice.
  EXPECT_EQ(damage, (std::vector<Rect>{here, here})) << "new contents of the same texture";

  ScreenRecording::Damage(Frame(here), Frame(here, 1, {0, 0, 0, 255}), damage, everything);
  EXPECT_TRUE(everything) << "a clear of another colour";

  // A tint is a change, though the box and texture are the same.
  ScreenRecording tinted;
  // Frame takes no tint, so the same commands are written out here. The sprite's alpha of 128 is
  // the one difference from Frame(here).
  tinted.AddClear({240, 235, 250, 255});
  AddQuad(tinted, 1, 1, {0, 0, 1080, 1920});
  AddQuad(tinted, 2, 1, here, {255, 255, 255, 128});
  tinted.AddCopy(nullptr, 3, 1, {}, {400, 40, 280, 90}, 0, false, false, {255, 255, 255, 255});
  ScreenRecording::Damage(Frame(here), tinted, damage, everything);
  EXPECT_EQ(damage, (std::vector<Rect>{here, here}));

  // A command more, or one fewer: its box.
  ScreenRecording more = Frame(here);
  AddQuad(more, 4, 1, {700, 900, 20, 30});
  ScreenRecording::Damage(Frame(here), more, damage, everything);
  EXPECT_EQ(damage, (std::vector<Rect>{{700, 900, 20, 30}}));
  ScreenRecording::Damage(more, Frame(here), damage, everything);
  EXPECT_EQ(damage, (std::vector<Rect>{{700, 900, 20, 30}}));

  // A turned copy reaches past its rectangle: a square turned 45° covers its diagonal.
  ScreenRecording turned = Frame(here);
  turned.AddCopy(nullptr, 5, 1, {}, {100, 100, 100, 100}, 45, false, false, {255, 255, 255, 255});
  ScreenRecording::Damage(Frame(here), turned, damage, everything);
  ASSERT_EQ(damage.size(), 1u);
  // The square is centred on (150, 150) and half its diagonal is 100 × √2 / 2 = 70.71. The damage
  // therefore starts at 79.29 and is 141.42 wide, not 100.
  EXPECT_NEAR(damage[0].x, 150 - 70.71f, 0.01f);
  EXPECT_NEAR(damage[0].width, 141.42f, 0.01f);
}

TEST(ScreenRecording, AFrameWithoutTheLastFramesClearChangesEverything) {
  ScreenRecording none;
  AddQuad(none, 1, 1, {0, 0, 10, 10});
  std::vector<Rect> damage;
  // The flag starts as false here, so the call must set it. The second recording has geometry
  // where the first has its clear.
  bool everything = false;
  ScreenRecording::Damage(Frame({0, 0, 10, 10}), none, damage, everything);
  EXPECT_TRUE(everything);
}

TEST(ScreenRecording, MergingKeepsFarRectanglesApartAndCapsTheirNumber) {
  struct Case {
    const char* what;
    std::vector<IntRect> rects;
    // This bounds the extra area a merge may take in. The two overlapping boxes cover 11,900
    // pixels and their union 12,100, well under 2000 more, while joining the far pair would take
    // in about 260,000.
    int64_t maxWaste;
    // The cap wins over the waste limit. With three boxes and room for two, the pair 10 apart is
    // joined although its union adds 100 pixels and the limit is 0.
    size_t maxRects;
    std::vector<IntRect> merged;
  };
  const std::vector<Case> cases = {
      {"overlapping, little waste",
       {{0, 0, 100, 100}, {10, 10, 100, 100}},
       2000,
       4,
       {{0, 0, 110, 110}}},
      {"far apart",
       {{0, 0, 10, 10}, {500, 500, 10, 10}},
       2000,
       4,
       {{0, 0, 10, 10}, {500, 500, 10, 10}}},
      {"too many: the cheapest pair goes first",
       {{0, 0, 10, 10}, {20, 0, 10, 10}, {500, 500, 10, 10}},
       0,
       2,
       {{0, 0, 30, 10}, {500, 500, 10, 10}}},
      {"empty ones dropped", {{0, 0, 0, 10}, {5, 5, 10, 10}}, 0, 4, {{5, 5, 10, 10}}},
      {"one inside another", {{0, 0, 100, 100}, {10, 10, 5, 5}}, 0, 4, {{0, 0, 100, 100}}},
  };
  for (const Case& c : cases) {
    // MergeRects works in place, so it gets a copy of the constant table's rectangles. The
    // comparison below also checks the order of the result.
    std::vector<IntRect> rects = c.rects;
    MergeRects(rects, c.maxWaste, c.maxRects);
    EXPECT_EQ(rects, c.merged) << c.what;
  }
}

TEST(ScreenRecording, HundredsOfRectanglesMergeIntoAFewThatHoldThemAll) {
  // A burst of confetti: small boxes all over the screen.
  std::vector<IntRect> rects;
  // The multipliers scatter the boxes, and the remainders keep them on the 1080 × 1920 screen: x +
  // 12 stays at or below 1051 and y + 20 at or below 1899.
  for (int i = 0; i < 600; ++i) rects.push_back({(i * 37) % 1040, (i * 91) % 1880, 12, 20});
  const std::vector<IntRect> all = rects;
  MergeRects(rects, 90 * 90, 3);
  ASSERT_LE(rects.size(), 3u);
  ASSERT_FALSE(rects.empty());
  // Each original box must lie wholly inside a single merged one. Being covered by two of them
  // together would not pass.
  for (const IntRect& r : all) {
    bool held = false;
    for (const IntRect& m : rects)
      held |= r.x >= m.x && r.y >= m.y && r.x + r.w <= m.x + m.w && r.y + r.h <= m.y + m.h;
    EXPECT_TRUE(held) << r.x << "," << r.y;
  }
}

}  // namespace
}  // namespace eng::test
