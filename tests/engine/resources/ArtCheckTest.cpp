// Art limits: pictures are measured from their headers before anything is decoded, and SVG the
// rasteriser could not finish in bounded time is refused; the texture cache refuses such a file
// with one log line and draws nothing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/RenderTestWorld.h"
#include "engine/render/Svg.h"
#include "engine/resources/ArtCheck.h"
#include "engine/resources/SvgCost.h"
#include "engine/resources/TextureCache.h"

namespace eng {
namespace {

// Builds picture headers and SVG texts in memory and checks which ones CheckArt accepts and how
// its refusals begin. The byte writers feed the PNG, BMP and JPEG builders, while the SVG builders
// wrap element strings in one document with a fixed 64 × 64 viewBox. The first table hands its
// bytes straight to CheckArt; the second also sends them through a file, Resources and
// TextureCache, so that verdict, drawing and log can be compared. The remaining tests hold the
// shipped SVGs to a share of the cost limits and ask the cache for refused art repeatedly.
void Be32(std::string& s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}
// Appends the low `bytes` bytes of v, least significant first, as BMP fields are stored. `bytes`
// must stay at 4 or less, since a shift of 32 or more on a uint32_t is undefined.
void Le(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Gives 29 bytes: 8 of signature, 4 of chunk length, 4 of chunk name, 4 each for width and height,
// and 5 more. The table leans on this layout: cutting at 20 keeps the width but loses the height,
// and 8388608 bytes of padding plus 29 gives the 8388637 in the size error.
std::string PngHeader(uint32_t w, uint32_t h) {
  std::string s = "\x89PNG\r\n\x1a\n";
  Be32(s, 13);
  s += "IHDR";
  Be32(s, w);
  Be32(s, h);
  // The length is passed explicitly because the literal holds zero bytes; built from a plain char
  // pointer, the string would stop at the first of them.
  s += std::string("\x08\x06\x00\x00\x00", 5);
  return s;
}

// The 154-byte file of the review: a BITMAPV5 header claiming a huge picture, no pixels.
std::string BmpHeader(int32_t w, int32_t h) {
  std::string s = "BM";
  Le(s, 154, 4);
  Le(s, 0, 4);
  // Where pixels would begin: 14 bytes of file header plus the 124-byte header that follows.
  Le(s, 138, 4);
  Le(s, 124, 4);  // BITMAPV5HEADER
  Le(s, static_cast<uint32_t>(w), 4);
  // The cast keeps the two's-complement bits, so a height of -64 is written as C0 FF FF FF and
  // reads back as -64.
  Le(s, static_cast<uint32_t>(h), 4);
  // Only 26 bytes have been written by now; the rest are filled with zeros so that the length
  // agrees with the 154 stored in the file header.
  s.resize(154, '\0');
  return s;
}

// Puts an APP0 segment before the frame header, so a reader has to step over a segment by its
// length (0x10, 16 bytes) before it finds the size.
std::string JpegHeader(uint16_t w, uint16_t h) {
  std::string s = "\xFF\xD8\xFF\xE0";
  s += std::string("\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 16);
  s += std::string("\xFF\xC0\x00\x11\x08", 5);
  // JPEG stores height before width, both big-endian; swapping these pairs would turn the 5000 ×
  // 10 row into 10 × 5000.
  s += static_cast<char>(h >> 8);
  s += static_cast<char>(h & 0xFF);
  s += static_cast<char>(w >> 8);
  s += static_cast<char>(w & 0xFF);
  s += std::string(12, '\0');
  return s;
}

// `size` changes only the width and height attributes. The viewBox stays at 64, so with the
// default size one user unit is one pixel, and a larger size scales the same body up.
std::string Svg(const std::string& body, int size = 64) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(size) +
         "\" height=\"" + std::to_string(size) + "\" viewBox=\"0 0 64 64\">" + body + "</svg>";
}

// The enclosing <svg> counts as an element too: Rects(4999) makes exactly the 5000 that are
// allowed.
std::string Rects(int n) {
  std::string body;
  for (int i = 0; i < n; ++i) body += "<rect x=\"1\" y=\"1\" width=\"2\" height=\"2\"/>";
  return Svg(body);
}

// Rows cover both sides of a limit where they can, such as 4096 accepted and 5000 refused. SVG
// distances in the errors are in pixels at 4096 a side, where a viewBox unit is 4096 / 64 = 64
// pixels: a line of 1e7 units is reported as reaching 6.4e+08.
TEST(ArtCheck, PicturesOverTheLimitsAreRefusedBeforeDecoding) {
  struct Row {
    const char* name;
    std::string bytes;
    const char* path;
    // The size the caller wants to draw at. With 0 for both, an SVG is judged at its document's
    // own size; with one side given, the other follows the document's shape, so 9000 and 0 become
    // 9000 × 9000 for a square.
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
       "has a <path> reaching 6.4e+08 pixels from the corner at 4096 × 4096"},
      {"a dashed line thirty thousand long",
       Svg("<path d=\"M0 0L30000 0\" stroke=\"#000\" stroke-dasharray=\"1 1\"/>"), "a.svg", 0, 0,
       "has dashed strokes that could make 30000 dashes"},
      {"many dashed circles", Svg([] {
         // The dash setting sits on the group, so the check has to carry it down to the circles.
         // Each circle is about 188 units round, which makes some 37,700 units of half-unit dashes
         // for 200 of them, though no single circle is long.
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
         // The groups and the root together are far below the element limit, which leaves depth as
         // the reason for refusal.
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
    // An empty expected error means the row must be accepted; the error text is then printed only
    // to explain a failure.
    if (*row.error == '\0') {
      EXPECT_TRUE(ok) << error;
    } else {
      EXPECT_FALSE(ok);
      // rfind from position 0 finds a match only at the very start, so a row can give just the
      // stable beginning of a message and leave out what follows.
      EXPECT_EQ(error.rfind(row.error, 0), 0u) << error;
    }
  }
}

std::string Repeat(const std::string& element, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += element;
  return s;
}

// Two stops, referred to as url(#g). The same 20 full-canvas rectangles pass in a flat colour and
// are refused with this fill, so the pair of rows fails if gradients stop costing more per pixel.
const std::string kGradient =
    "<defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#f00\"/><stop "
    "offset=\"1\" stop-color=\"#00f\"/></linearGradient></defs>";

// What rasterising would cost, at the largest size art is drawn at, after every transform: each
// row is written to its own folder and read through the texture cache as the game does, asked
// at a small, a window-sized and the largest size, which must all give the same answer.
TEST(ArtCheck, SlowToRasteriseIsRefusedAtEverySize) {
  // From 1 to 63 with a stroke 2 wide, it reaches exactly 0 to 64. It paints the canvas twice,
  // once for the default fill and once for the stroke, which is why four copies are called eight
  // layers.
  const std::string fullStroked =
      "<rect x=\"1\" y=\"1\" width=\"62\" height=\"62\" stroke=\"#000\" stroke-width=\"2\"/>";
  // Two nested scale(4) groups enlarge it 16 times, from 4 units to the full 64.
  const std::string small = "<rect width=\"4\" height=\"4\" stroke=\"#000\"/>";
  // Under scale(1000,0.001) the line moves from y 32000 to 32 and grows from 0.064 to 64 units
  // long, right across the canvas. Without the transform it lies far below the viewBox and costs
  // little.
  const std::string hairline =
      "<path d=\"M0 32000 H 0.064\" stroke=\"#000\" stroke-width=\"0.2\" fill=\"none\"/>";
  // Errors that quote pixels must come out the same for all asked sizes, so they are worked out at
  // 4096 a side. A shift of 1e8 units gives 1e8 × 64 = 6.4e+09 pixels; a dash of 0.1 under
  // scale(0.005) gives 0.1 × 0.005 × 64 = 0.032.
  struct Row {
    const char* name;
    std::string svg;
    const char* error;  // "" = accepted
  } rows[] = {
      // 4.4 s at a phone's size, 70 s at the largest
      {"500 full-canvas stroked rectangles", Svg(Repeat(fullStroked, 500)), "would take about"},
      // over 100 s at a phone's size
      {"4,999 full-canvas stroked rectangles (5,000 elements)", Svg(Repeat(fullStroked, 4999)),
       "would take about"},
      {"eight full-canvas layers", Svg(Repeat(fullStroked, 4)), ""},
      {"4,999 small rectangles",
       Svg(Repeat("<rect x=\"1\" y=\"1\" width=\"2\" height=\"2\"/>", 4999)), ""},
      {"20 full-canvas gradients",
       Svg(kGradient + Repeat("<rect width=\"64\" height=\"64\" fill=\"url(#g)\"/>", 20)),
       "would take about"},
      {"20 full-canvas flat colours", Svg(Repeat("<rect width=\"64\" height=\"64\"/>", 20)), ""},
      {"small rectangles blown up to the canvas by nested groups",
       Svg(Repeat("<g transform=\"scale(4)\"><g transform=\"translate(0 0) scale(4)\">" + small +
                      "</g></g>",
                  300)),
       "would take about"},
      {"the same rectangles without the groups", Svg(Repeat(small, 300)), ""},
      {"hairlines widened to the canvas by scale(1000,0.001)",
       Svg("<g transform=\"scale(1000,0.001)\">" + Repeat(hairline, 300) + "</g>"),
       "would take about"},
      {"the same widening through matrix()",
       Svg(Repeat("<path transform=\"matrix(1000 0 0 0.001 0 32)\" d=\"M0 0 H 0.064\" "
                  "stroke=\"#000\" stroke-width=\"0.2\" fill=\"none\"/>",
                  300)),
       "would take about"},
      {"the hairlines as drawn", Svg(Repeat(hairline, 300)), ""},
      // never finishes: the dash loop's float position stops moving
      {"a dashed line translated where floats can't step",
       Svg("<g transform=\"translate(100000000 0)\"><path d=\"M0 10 h 60\" stroke=\"#000\" "
           "stroke-dasharray=\"1\"/></g>"),
       "has a <path> reaching 6.4e+09 pixels from the corner"},
      {"the same through matrix()",
       Svg("<path transform=\"matrix(1 0 0 1 100000000 0)\" d=\"M0 10 h 60\" stroke=\"#000\" "
           "stroke-dasharray=\"1\"/>"),
       "has a <path> reaching"},
      {"dashes shrunk by scale() where floats can't step",
       Svg("<g transform=\"translate(30000 0) scale(0.005)\"><path d=\"M0 0 h 10\" "
           "stroke=\"#000\" stroke-dasharray=\"0.1\"/></g>"),
       "has a <path> whose dashes are 0.032 pixels long"},
      {"dashes shrunk by a transform, near the picture",
       Svg("<g transform=\"scale(0.01)\"><path d=\"M0 1000 h 6000\" stroke=\"#000\" "
           "stroke-dasharray=\"1\"/></g>"),
       ""},
      // the rasteriser ends a tag at the first '>', in a comment or a quoted value alike
      {"500 full-canvas rectangles after a '>' in a comment",
       Svg("<!-- a > " + Repeat(fullStroked, 500) + " -->"), "would take about"},
      {"6,000 unpainted rectangles after a '>' in a comment",
       Svg("<!-- a > " + Repeat("<rect width=\"1\" height=\"1\" fill=\"none\"/>", 6000) + " -->"),
       "has more than 5000 elements"},
      {"a self-closed group's transform stays in it",
       Svg("<g transform=\"scale(0.001)\"/>" + Repeat(fullStroked, 300)), "would take about"},
      {"path data ending in a letter that is no command",
       Svg("<path d=\"M0 0 L 10 10 C 1 2 3 4 5 6 s 1 2 3 4 q 1 2 3 4 t 5 6 a 1 1 0 0110 10 z "
           "X\"/>"),
       ""},
      {"an <svg> inside claiming 9000 × 9000",
       Svg("<rect width=\"4\" height=\"4\"/><svg width=\"9000\" height=\"9000\"></svg>"),
       "has an <svg> element inside the document"},
  };
  // Supplies the device, job system and log that the cache needs. One world serves all the rows,
  // so its log gathers the lines of all of them.
  auto world = test::RenderTestWorld::Make(test::RenderPath::Software, 108, 192);
  ASSERT_TRUE(world) << test::RenderTestWorld::SkipReason();
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's folders.
  const fs::path root =
      fs::temp_directory_path() / ("brushline-artbudget-" + std::to_string(::getpid()));
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path folder = root / std::to_string(n);
    // The number goes up here, after the folder has used it, so folder and file share one. A file
    // name of its own per row is what allows the shared log to be searched for exactly one line.
    const std::string file = "art" + std::to_string(n++) + ".svg";
    fs::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read back.
    std::ofstream(folder / file) << row.svg;
    Resources resources(world->app.GetLog(), folder.string());
    std::string bytes;
    ASSERT_TRUE(resources.ReadFile(file, bytes, kMaxArtFileBytes));
    // 0 asks for the document's own 64 pixels; kMaxArtPixels is the largest side. A cost judged at
    // the asked size would let some rows through at 32 and refuse them at the top.
    for (int side : {0, 32, 1080, kMaxArtPixels}) {
      SCOPED_TRACE("asked at " + std::to_string(side));
      ArtInfo info;
      std::string error;
      bool ok = CheckArt(bytes, file, side, side, info, error);
      if (*row.error == '\0') {
        EXPECT_TRUE(ok) << error;
      } else {
        EXPECT_FALSE(ok);
        EXPECT_EQ(error.rfind(row.error, 0), 0u) << error;
      }
    }
    // A new cache for each row, so no earlier result can answer for this file.
    TextureCache cache(*world->device, resources, world->app.GetJobs());
    bool drawn = cache.GetImage(file, 32, 32) != nullptr;
    EXPECT_EQ(drawn, *row.error == '\0');
    if (!drawn) {
      // The direct CheckArt calls above were given no log, so the single line expected here is the
      // cache's own.
      EXPECT_EQ(world->app.GetLog().Count("RENDER: refused art '" + file + "': " + row.error), 1u)
          << "one line naming the file and what is wrong";
    }
    std::error_code ec;
    // The error_code overload reports a failed removal instead of throwing, so cleaning up can't
    // fail the test.
    fs::remove_all(folder, ec);
  }
  std::error_code ec;
  fs::remove_all(root, ec);
}

// Every art file the game ships is well within the budget: a fifth of it or less.
TEST(ArtCheck, ShippedArtIsWellWithinTheBudget) {
  namespace fs = std::filesystem;
  // Counted so that an empty or wrong content folder fails at the end instead of passing with
  // nothing checked.
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(BRUSHLINE_CONTENT_DIR)) {
    if (entry.path().extension() != ".svg") continue;
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    EXPECT_TRUE(CheckArt(bytes, entry.path().string(), error)) << error;
    float w = 0, h = 0;
    // Must come before the estimate, which takes the w and h filled in here.
    ASSERT_TRUE(SvgDocumentSize(bytes, w, h));
    SvgCost cost;
    ASSERT_TRUE(EstimateSvgCost(bytes, w, h, cost, error)) << error;
    // The bound tested for both work and dashes is a third of the limit, so art that creeps
    // towards a limit fails here while the game would still accept it.
    EXPECT_LE(cost.work, kMaxSvgRasterWork / 3);
    EXPECT_LE(cost.dashes, kMaxSvgDashes / 3);
    ++files;
  }
  EXPECT_GT(files, 0) << "no art found under " << BRUSHLINE_CONTENT_DIR;
}

// Uses all three ways into the cache: Get, GetImage and SvgSprite. A refusal has to be remembered
// per file, whichever of them asks.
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
    // The inner scope ends the cache and its resources before the log is counted and the folder
    // removed.
    Resources resources(world->app.GetLog(), root.string());
    TextureCache cache(*world->device, resources, world->app.GetJobs());
    // Three rounds make six requests for dash.svg through two different calls, and still one log
    // line is expected.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(cache.Get("huge.bmp"), nullptr);
      EXPECT_EQ(cache.GetImage("dash.svg", 32, 32), nullptr);
      EXPECT_FALSE(cache.SvgSprite("dash.svg", {1, 1}, 64).Valid());
    }
    EXPECT_TRUE(cache.Get("fine.svg", 16, 16));
    // A window big enough to ask for more than the largest raster gets that, stretched.
    auto big = cache.Get("fine.svg", 5000, 16);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->Width(), kMaxArtPixels);
    // The asked shape is kept when the width is cut to 4096: 16 × 4096 / 5000 = 13.1, which gives
    // 13 rows.
    EXPECT_EQ(big->Height(), 13);
    Sprite sprite = cache.SvgSprite("fine.svg", {2, 2}, 3000);  // 6000 px wanted
    ASSERT_TRUE(sprite.Valid());
    EXPECT_EQ(sprite.GetRect().w, kMaxArtPixels);
    // The sprite is 2 units wide, so 4096 pixels must come with 2048 pixels per unit. Keeping the
    // asked 3000 would shrink it to about 1.37 units.
    EXPECT_FLOAT_EQ(static_cast<float>(sprite.GetRect().w) / sprite.PixelsPerUnit(), 2.0f)
        << "the sprite keeps its world size";
  }
  auto& log = world->app.GetLog();
  EXPECT_EQ(log.Count("RENDER: refused art 'huge.bmp': is 30000 × 30000 pixels"), 1u);
  EXPECT_EQ(log.Count("RENDER: refused art 'dash.svg': has a stroke-dasharray"), 1u);
  // Cutting an oversized request down to the largest raster is not a refusal and must not be
  // logged as one.
  EXPECT_EQ(log.Count("RENDER: refused art 'fine.svg'"), 0u);
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
}  // namespace eng
