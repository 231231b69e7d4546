// SVG sizing: the document size is read from the root element and rewritten so the rasteriser
// draws at the size asked.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/render/RenderTestWorld.h"
#include "engine/render/Svg.h"

namespace eng::test {
namespace {

TEST(SvgDocumentSize, ReadsWidthHeightOrViewBox) {
  struct Row {
    const char* svg;
    bool ok;
    float w, h;
  } rows[] = {
      {R"(<svg width="200" height="100"></svg>)", true, 200, 100},
      {R"(<svg width="20px" height='10px'/>)", true, 20, 10},
      {R"(<svg viewBox="0 0 64 32"></svg>)", true, 64, 32},
      {R"(<svg width="100%" height="100%" viewBox="0,0,30,60"></svg>)", true, 30, 60},
      {R"(<svg width="90" viewBox="0 0 30 60"></svg>)", true, 90, 180},
      {R"(<svg width="1in" height="72pt"></svg>)", true, 96, 96},
      {R"(<?xml version="1.0"?><!-- <svg width="1" height="1"> --><svg width="5" height="6"/>)",
       true, 5, 6},
      {R"(<svgx width="5" height="6"/>)", false, 0, 0},
      {R"(<svg></svg>)", false, 0, 0},
      {R"(<svg width="0" height="10"/>)", false, 0, 0},
      {"not svg at all", false, 0, 0},
  };
  for (const Row& r : rows) {
    float w = 0, h = 0;
    EXPECT_EQ(SvgDocumentSize(r.svg, w, h), r.ok) << r.svg;
    if (r.ok) {
      EXPECT_FLOAT_EQ(w, r.w) << r.svg;
      EXPECT_FLOAT_EQ(h, r.h) << r.svg;
    }
  }
}

TEST(SvgWithPixelSize, RewritesTheRootSizeAndKeepsTheViewBox) {
  std::string out = SvgWithPixelSize(
      R"(<svg xmlns="x" width="10" height="20" viewBox="0 0 1 2"><rect/></svg>)", 40, 80);
  EXPECT_EQ(out, R"(<svg xmlns="x" viewBox="0 0 1 2" width="40" height="80"><rect/></svg>)");

  // Without a viewBox the old size becomes one, so the art scales.
  out = SvgWithPixelSize(R"(<svg width="10" height="20"/>)", 5, 10);
  EXPECT_EQ(out, R"(<svg viewBox="0 0 10 20" width="5" height="10"/>)");

  float w = 0, h = 0;
  ASSERT_TRUE(SvgDocumentSize(out, w, h));
  EXPECT_FLOAT_EQ(w, 5);
  EXPECT_FLOAT_EQ(h, 10);

  EXPECT_EQ(SvgWithPixelSize("<svg/>", 5, 5), "") << "no size to scale from";
  EXPECT_EQ(SvgWithPixelSize(R"(<svg width="1" height="1"/>)", 0, 5), "");
  EXPECT_EQ(SvgWithPixelSize("<html/>", 5, 5), "");
}

TEST(SvgWithView, NarrowsTheViewBoxToThePartAndStretchesIt) {
  // The middle half across, the lower half down, of a 0 0 100 200 document.
  std::string out = SvgWithView(
      R"(<svg width="10" height="20" viewBox="0 0 100 200" preserveAspectRatio="xMidYMid"/>)",
      0.25f, 0.5f, 0.75f, 1.0f, 40, 80);
  EXPECT_EQ(out,
            R"(<svg viewBox="25 100 50 100" preserveAspectRatio="none" width="40" height="80"/>)");
  // Offsets of the document's own viewBox carry over; without one, its size is the box.
  EXPECT_EQ(SvgWithView(R"(<svg viewBox="10 10 4 4"/>)", 0.5f, 0, 1, 0.5f, 2, 2),
            R"(<svg viewBox="12 10 2 2" preserveAspectRatio="none" width="2" height="2"/>)");
  EXPECT_EQ(SvgWithView(R"(<svg width="8" height="8"/>)", 0, 0, 0.5f, 0.5f, 4, 4),
            R"(<svg viewBox="0 0 4 4" preserveAspectRatio="none" width="4" height="4"/>)");
  EXPECT_EQ(SvgWithView(R"(<svg width="8" height="8"/>)", 0.5f, 0, 0.5f, 1, 4, 4), "")
      << "an empty part";
}

class SvgRaster : public ::testing::TestWithParam<RenderPath> {};

TEST_P(SvgRaster, RasterisesAtTheAskedSize) {
  auto w = RenderTestWorld::Make(GetParam(), 108, 192);
  if (!w) GTEST_SKIP() << RenderTestWorld::SkipReason();
  std::ifstream in(std::string(BRUSHLINE_TEST_DATA) + "/svg/square.svg");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string svg = ss.str();  // 64 × 32: red left half, blue right half, no viewBox
  ASSERT_FALSE(svg.empty());

  struct Row {
    int w, h;
  } rows[] = {{64, 32}, {256, 128}, {16, 8}, {101, 50}};
  for (const Row& r : rows) {
    Image img;
    ASSERT_TRUE(w->device->DecodeImage(SvgWithPixelSize(svg, r.w, r.h), "square.svg", img));
    ASSERT_EQ(img.Width(), r.w);
    ASSERT_EQ(img.Height(), r.h);
    // The art fills the new size: red at a quarter, blue at three quarters.
    EXPECT_EQ(img.GetPixel32(r.w / 4, r.h / 2), (Color32{255, 0, 0, 255})) << r.w << "x" << r.h;
    EXPECT_EQ(img.GetPixel32(r.w * 3 / 4, r.h / 2), (Color32{0, 0, 255, 255})) << r.w << "x" << r.h;
  }
  Image bad;
  EXPECT_FALSE(w->device->DecodeImage("<svg", "broken.svg", bad));
  EXPECT_TRUE(bad.Empty());
}

INSTANTIATE_TEST_SUITE_P(BothPaths, SvgRaster,
                         ::testing::Values(RenderPath::Gpu, RenderPath::Software), PathParamName);

}  // namespace
}  // namespace eng::test
