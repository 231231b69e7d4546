// Art limits: pictures are measured from their headers before anything is decoded, and SVG the
// rasteriser could not finish in bounded time is refused; the texture cache refuses such a file
// with one log line and draws nothing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/RenderTestWorld.h"
#include "engine/resources/ArtCheck.h"
#include "engine/resources/TextureCache.h"

namespace eng {
namespace {

void Be32(std::string& s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}
void Le(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string PngHeader(uint32_t w, uint32_t h) {
  std::string s = "\x89PNG\r\n\x1a\n";
  Be32(s, 13);
  s += "IHDR";
  Be32(s, w);
  Be32(s, h);
  s += std::string("\x08\x06\x00\x00\x00", 5);
  return s;
}

// The 154-byte file of the review: a BITMAPV5 header claiming a huge picture, no pixels.
std::string BmpHeader(int32_t w, int32_t h) {
  std::string s = "BM";
  Le(s, 154, 4);
  Le(s, 0, 4);
  Le(s, 138, 4);
  Le(s, 124, 4);  // BITMAPV5HEADER
  Le(s, static_cast<uint32_t>(w), 4);
  Le(s, static_cast<uint32_t>(h), 4);
  s.resize(154, '\0');
  return s;
}

std::string JpegHeader(uint16_t w, uint16_t h) {
  std::string s = "\xFF\xD8\xFF\xE0";
  s += std::string("\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 16);
  s += std::string("\xFF\xC0\x00\x11\x08", 5);
  s += static_cast<char>(h >> 8);
  s += static_cast<char>(h & 0xFF);
  s += static_cast<char>(w >> 8);
  s += static_cast<char>(w & 0xFF);
  s += std::string(12, '\0');
  return s;
}

std::string Svg(const std::string& body, int size = 64) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(size) +
         "\" height=\"" + std::to_string(size) + "\" viewBox=\"0 0 64 64\">" + body + "</svg>";
}

std::string Rects(int n) {
  std::string body;
  for (int i = 0; i < n; ++i) body += "<rect x=\"1\" y=\"1\" width=\"2\" height=\"2\"/>";
  return Svg(body);
}

TEST(ArtCheck, PicturesOverTheLimitsAreRefusedBeforeDecoding) {
  struct Row {
    const char* name;
    std::string bytes;
    const char* path;
    int askW, askH;
    const char* error;  // "" = accepted
  } rows[] = {
      {"BMP header claiming 30000²", BmpHeader(30000, 30000), "a.bmp", 0, 0,
       "is 30000 × 30000 pixels; art is at most 4096 a side"},
      {"BMP bottom-up, fits", BmpHeader(64, -64), "a.bmp", 0, 0, ""},
      {"PNG of 16384²", PngHeader(16384, 16384), "a.png", 0, 0, "is 16384 × 16384 pixels"},
      {"PNG of 4096 × 16", PngHeader(4096, 16), "a.png", 0, 0, ""},
      {"PNG of 0 × 5", PngHeader(0, 5), "a.png", 0, 0, "claims a 0 × 5 picture"},
      {"PNG cut short", PngHeader(10, 10).substr(0, 20), "a.png", 0, 0,
       "is a PNG file without a readable header"},
      {"JPEG of 5000 × 10", JpegHeader(5000, 10), "a.jpg", 0, 0, "is 5000 × 10 pixels"},
      {"JPEG of 300 × 200", JpegHeader(300, 200), "a.jpg", 0, 0, ""},
      {"GIF of 60000 wide", std::string("GIF89a\x60\xea\x10\x00", 10), "a.gif", 0, 0,
       "is 60000 × 16 pixels"},
      {"not a picture", "hello", "a.tga", 0, 0, "is not a picture the game reads"},
      {"over the file size limit", PngHeader(8, 8) + std::string(kMaxArtFileBytes, '\0'), "a.png",
       0, 0, "is 8388637 bytes; art files are at most 8388608 bytes"},
      {"plain SVG", Svg("<rect width=\"4\" height=\"4\"/>"), "a.svg", 0, 0, ""},
      {"SVG asked far too big", Svg("<rect width=\"4\" height=\"4\"/>"), "a.svg", 9000, 0,
       "would be drawn at 9000 × 9000 pixels"},
      {"SVG document far too big", Svg("<rect/>", 20000), "a.svg", 0, 0,
       "would be drawn at 20000 × 20000 pixels"},
      {"SVG without a size", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>", "a.svg", 0,
       0, "is not an SVG document with a usable width/height or viewBox"},
      {"the 233-byte dash that hangs the rasteriser",
       Svg("<path d=\"M0 0L64 64\" stroke=\"#000\" stroke-dasharray=\"0.000001 0.000001\"/>"),
       "a.svg", 0, 0, "has a stroke-dasharray with dashes or gaps under 0.1"},
      {"tiny dashes in a style",
       Svg("<path d=\"M0 0L64 64\" style=\"stroke:#000;stroke-dasharray: 4, 0.01\"/>"), "a.svg", 0,
       0, "has a stroke-dasharray with dashes or gaps under 0.1"},
      {"dashes in units the check can't measure",
       Svg("<path d=\"M0 0L64 64\" stroke-dasharray=\"1% 1%\"/>"), "a.svg", 0, 0,
       "has a stroke-dasharray that is not a list of plain numbers"},
      {"ordinary dashes", Svg("<path d=\"M0 0L64 64\" stroke-dasharray=\"4 2px\"/>"), "a.svg", 0, 0,
       ""},
      {"dashes with zero gaps", Svg("<path d=\"M0 0L64 64\" stroke-dasharray=\"4 0\"/>"), "a.svg",
       0, 0, ""},
      {"a dashed line ten million long",  // over 20 s in the rasteriser
       Svg("<path d=\"M0 0L1e7 0\" stroke=\"#000\" stroke-dasharray=\"1 1\"/>"), "a.svg", 0, 0,
       "has dashed strokes that could make 80001024 dashes"},
      {"many dashed circles", Svg([] {
         std::string s = "<g stroke-dasharray=\"0.5\">";
         for (int i = 0; i < 200; ++i) s += "<circle cx=\"32\" cy=\"32\" r=\"30\"/>";
         return s + "</g>";
       }()),
       "a.svg", 0, 0, "has dashed strokes that could make"},
      {"no dashes at all", Svg("<path d=\"M0 0L64 64\" stroke-dasharray=\"0 0\"/>"), "a.svg", 0, 0,
       ""},
      {"100,000 rectangles", Rects(100000), "a.svg", 0, 0, "has more than 5000 elements"},
      {"5,000 elements in all", Rects(4999), "a.svg", 0, 0, ""},
      {"groups nested 100 deep", Svg([] {
         std::string s;
         for (int i = 0; i < 100; ++i) s += "<g>";
         for (int i = 0; i < 100; ++i) s += "</g>";
         return s;
       }()),
       "a.svg", 0, 0, "nests elements more than 64 deep"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ArtInfo info;
    std::string error;
    bool ok = CheckArt(row.bytes, row.path, row.askW, row.askH, info, error);
    if (*row.error == '\0') {
      EXPECT_TRUE(ok) << error;
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(error.rfind(row.error, 0), 0u) << error;
    }
  }
}

TEST(ArtCheck, TheCacheRefusesOnceAndDrawsNothing) {
  auto world = test::RenderTestWorld::Make(test::RenderPath::Software, 108, 192);
  ASSERT_TRUE(world) << test::RenderTestWorld::SkipReason();
  namespace fs = std::filesystem;
  const fs::path root =
      fs::temp_directory_path() / ("brushline-artcheck-" + std::to_string(::getpid()));
  fs::create_directories(root);
  std::ofstream(root / "huge.bmp", std::ios::binary) << BmpHeader(30000, 30000);
  std::ofstream(root / "dash.svg")
      << Svg("<path d=\"M0 0L64 64\" stroke=\"#000\" stroke-dasharray=\"0.000001 0.000001\"/>");
  std::ofstream(root / "fine.svg") << Svg("<rect width=\"64\" height=\"64\" fill=\"#fff\"/>");
  {
    Resources resources(root.string());
    TextureCache cache(*world->device, resources);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(cache.Get("huge.bmp"), nullptr);
      EXPECT_EQ(cache.GetImage("dash.svg", 32, 32), nullptr);
      EXPECT_FALSE(cache.SvgSprite("dash.svg", {1, 1}, 64).Valid());
    }
    EXPECT_TRUE(cache.Get("fine.svg", 16, 16));
    EXPECT_EQ(cache.Get("fine.svg", 5000, 16), nullptr) << "a size over the limit is refused";
  }
  auto& log = world->app.GetLog();
  EXPECT_EQ(log.Count("RENDER: refused art 'huge.bmp': is 30000 × 30000 pixels"), 1u);
  EXPECT_EQ(log.Count("RENDER: refused art 'dash.svg': has a stroke-dasharray"), 1u);
  EXPECT_EQ(log.Count("RENDER: refused art 'fine.svg': would be drawn at 5000"), 1u);
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
}  // namespace eng
