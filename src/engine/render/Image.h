/*
 * Pixels sit in one tightly packed buffer with no row padding, which is why Pitch is four times
 * the width and the accessors can compute offsets from the width alone. Resize sets the dimensions
 * and the buffer together, and the pixel accessors rely on the two agreeing.
 */
#pragma once
// A readable 8-bit RGBA image in CPU memory. Row 0 is the top row; pixels are r, g, b, a bytes.

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Image {
 public:
  Image() = default;
  Image(int width, int height, Color32 fill = {0, 0, 0, 0}) { Resize(width, height, fill); }

  // Discards the old picture rather than cropping it. A negative side counts as 0, which leaves an
  // empty buffer.
  void Resize(int width, int height, Color32 fill = {0, 0, 0, 0}) {
    _w = width > 0 ? width : 0;
    _h = height > 0 ? height : 0;
    _pixels.assign(static_cast<size_t>(_w) * _h * 4, 0);
    // The buffer is already zeroed, so a fully zero fill needs no second pass.
    if (fill.r != 0 || fill.g != 0 || fill.b != 0 || fill.a != 0) Fill(fill);
  }
  void Fill(Color32 c) {
    // Four equal channels make every byte the same, so memset can do it; opaque black (0, 0, 0,
    // 255) takes the loop.
    if (c.r == c.g && c.g == c.b && c.b == c.a) {
      if (!_pixels.empty()) std::memset(_pixels.data(), c.r, _pixels.size());
      return;
    }
    for (size_t i = 0; i < _pixels.size(); i += 4) {
      _pixels[i] = c.r;
      _pixels[i + 1] = c.g;
      _pixels[i + 2] = c.b;
      _pixels[i + 3] = c.a;
    }
  }

  int Width() const { return _w; }
  int Height() const { return _h; }
  int Pitch() const { return _w * 4; }
  bool Empty() const { return _w == 0 || _h == 0; }
  uint8_t* Data() { return _pixels.data(); }
  const uint8_t* Data() const { return _pixels.data(); }

  // Unchecked: test uncertain coordinates with InBounds first. In an image 10 wide, pixel (3, 2)
  // starts at byte 92.
  Color32 GetPixel32(int x, int y) const {
    const uint8_t* p = &_pixels[(static_cast<size_t>(y) * _w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // Channels in 0..1.
  Color GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }
  void SetPixel32(int x, int y, Color32 c) {
    uint8_t* p = &_pixels[(static_cast<size_t>(y) * _w + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
  }
  bool InBounds(int x, int y) const { return x >= 0 && y >= 0 && x < _w && y < _h; }

 private:
  int _w = 0, _h = 0;
  std::vector<uint8_t> _pixels;
};

}  // namespace eng
