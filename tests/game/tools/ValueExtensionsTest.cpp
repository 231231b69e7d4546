/*
 * Checks small value helpers by comparing whole results, so a component changed by mistake fails
 * as surely as a wrong one. The random colours are checked against a second generator with the
 * same seed, which fixes how many values are drawn and in what order. The sprite helper runs on a
 * fake texture, so no renderer is needed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/Texture.h"
#include "game/tools/ColorExtensions.h"
#include "game/tools/Texture2DExtensions.h"
#include "game/tools/VectorExtensions.h"

using eng::Color;
using eng::Vector2;
using eng::Vector3;
namespace Vec = game::VectorExtensions;
namespace Col = game::ColorExtensions;

namespace {

TEST(VectorExtensions, ConversionsAndComponentReplacement) {
  EXPECT_EQ(Vec::ToVector3(Vector2{2, 3}), (Vector3{2, 3, 0}));
  // On a Vector2 this overload widens the result to a Vector3, whereas SetX and SetY on a Vector2
  // keep the type.
  EXPECT_EQ(Vec::SetZ(Vector2{2, 3}, 7), (Vector3{2, 3, 7}));
  EXPECT_EQ(Vec::ToVector2(Vector3{2, 3, 4}), (Vector2{2, 3}));
  EXPECT_EQ(Vec::SetX(Vector3{1, 2, 3}, 9), (Vector3{9, 2, 3}));
  EXPECT_EQ(Vec::SetY(Vector3{1, 2, 3}, 9), (Vector3{1, 9, 3}));
  EXPECT_EQ(Vec::SetZ(Vector3{1, 2, 3}, 9), (Vector3{1, 2, 9}));
  EXPECT_EQ(Vec::SetX(Vector2{1, 2}, 9), (Vector2{9, 2}));
  EXPECT_EQ(Vec::SetY(Vector2{1, 2}, 9), (Vector2{1, 9}));
}

TEST(ColorExtensions, SetAReplacesOnlyAlpha) {
  EXPECT_EQ(Col::SetA(Color{1, 0, 0, 1}, 0.25f), (Color{1, 0, 0, 0.25f}));
}

TEST(ColorExtensions, RandomColoursDrawRThenGThenBThenA) {
  // Equal seeds give equal sequences, so same replays what random hands to the code under test.
  // Both must be advanced by the same number of draws.
  eng::Random random(9), same(9);
  Color c = Col::Random(Color{0.1f, 0.2f, 0.3f, 0.4f}, random);
  float r = same.Value(), g = same.Value(), b = same.Value();
  // The input's alpha of 0.4 is not kept: the result is opaque, and alpha takes no draw.
  EXPECT_EQ(c, (Color{r, g, b, 1}));

  Color d = Col::RandomWithRandomA(Color{}, random);
  // Carries on from where the first call stopped. Had that call drawn a fourth value, everything
  // here would be off by one.
  float r2 = same.Value(), g2 = same.Value(), b2 = same.Value(), a2 = same.Value();
  EXPECT_EQ(d, (Color{r2, g2, b2, a2}));
}

class FakeTexture : public eng::Texture {
 public:
  FakeTexture(int w, int h) : eng::Texture(w, h, eng::TextureKind::Static, false) {}
  using eng::Texture::Upload;
  // Declaring this overload hides the base class's other Upload functions, hence the using
  // declaration above it.
  bool Upload(const eng::Image&, eng::IntRect) override { return true; }
  bool Valid() const override { return true; }
};

TEST(Texture2DExtensions, ASpriteOfTheWholeTextureCentredAtHundredPixelsPerUnit) {
  // Width and height differ so that swapping them would show in the rectangle.
  auto texture = std::make_shared<FakeTexture>(64, 32);
  eng::Sprite sprite = game::Texture2DExtensions::ToSprite(texture);
  EXPECT_EQ(sprite.GetTexture(), texture);
  EXPECT_EQ(sprite.GetRect(), (eng::IntRect{0, 0, 64, 32}));
  EXPECT_EQ(sprite.Pivot(), (Vector2{0.5f, 0.5f}));
  EXPECT_EQ(sprite.PixelsPerUnit(), 100.0f);
  // A null texture gives an invalid sprite instead of a crash.
  EXPECT_FALSE(game::Texture2DExtensions::ToSprite(nullptr).Valid());
}

}  // namespace
