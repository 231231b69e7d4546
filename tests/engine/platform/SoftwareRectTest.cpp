// Rectangles handed to the software renderer cover exactly the real pixels whose centres lie
// inside, at any scale: rectangles that meet leave no seam and do not overlap.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/platform/sdl/SdlSoftwareDrawer.h"

namespace eng::test {
namespace {

// The real pixels [first, last) the software renderer fills for a rectangle along one axis: it
// scales the position and the size each on its own and drops their fractions.
struct Span {
  int first, last;
};
Span Filled(float at, float size, float scale) {
  const int first = static_cast<int>(at * scale);
  return {first, first + static_cast<int>(size * scale)};
}

// The real pixels whose centres lie in [a, b) of output pixels.
Span Inside(float a, float b, float scale) {
  return {static_cast<int>(std::ceil(a * scale - 0.5f)),
          static_cast<int>(std::ceil(b * scale - 0.5f))};
}

TEST(SoftwareRect, RectanglesThatMeetCoverEveryPixelOnceAtAnyScale) {
  // Edges in output pixels, some whole, some not, one left of the corner.
  const std::vector<float> edges = {-3.4f, 0, 7.3f, 10, 10.5f, 33.25f, 100.6f, 101, 250.9f};
  for (const float scale : {1.0f, 0.5f, 1.5f, 2.0f, 1.2f, 4.0f / 3.0f, 2.0f / 3.0f, 0.37f}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    std::vector<int> hits;
    const int origin = -10;  // real pixels from here on
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
      const float a = edges[i], b = edges[i + 1];
      Rect r{};
      const Span want = Inside(a, b, scale);
      if (!SoftwareRect(a, 0, b, 1, scale, 1, r)) {
        EXPECT_EQ(want.first, want.last) << "from " << a << " to " << b << " covers a pixel";
        continue;
      }
      const Span got = Filled(r.x, r.width, scale);
      EXPECT_EQ(got.first, want.first) << "from " << a << " to " << b;
      EXPECT_EQ(got.last, want.last) << "from " << a << " to " << b;
      for (int p = got.first; p < got.last; ++p) {
        if (p - origin >= static_cast<int>(hits.size()))
          hits.resize(static_cast<size_t>(p - origin + 1));
        ++hits[static_cast<size_t>(p - origin)];
      }
    }
    const Span all = Inside(edges.front(), edges.back(), scale);
    for (int p = all.first; p < all.last; ++p)
      EXPECT_EQ(
          p - origin < static_cast<int>(hits.size()) ? hits[static_cast<size_t>(p - origin)] : 0, 1)
          << "pixel " << p;
  }
}

}  // namespace
}  // namespace eng::test
