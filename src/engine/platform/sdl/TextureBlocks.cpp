/*
 * Sorts a texture's pixels into blocks of 32 × 32 texels and tests whether a quad lands texel for
 * pixel. Classify reads a whole picture and fills in kinds, flat colours and the dominant colour,
 * while NoteStreamed only marks blocks clear or mixed after an upload. Both drop the cached
 * rectangle that Ink works out again from the kinds when next asked. PixelExactQuad uses none of
 * that state.
 */
#include "engine/platform/sdl/TextureBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/RenderDevice.h"

namespace eng {

bool AllOpaque(const uint8_t* pixels, int w, int h, int pitch) {
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    for (int x = 0; x < w; ++x)
      if (row[x * 4 + 3] != 255) return false;
  }
  return true;
}

// The old dominant colour and ink rectangle stay in place: the zero count and the cleared flag say
// they no longer hold.
void TextureBlocks::Forget() {
  _kinds.clear();
  _colors.clear();
  _dominantBlocks = 0;
  _w = _h = 0;
  _inkKnown = false;
}

void TextureBlocks::Classify(const uint8_t* pixels, int w, int h, int pitch) {
  _inkKnown = false;
  // Rounded up, so a partial block at the edge counts: 70 texels give (70 + 31) / 32 = 3 blocks,
  // the last 6 texels wide.
  _w = (w + kBlock - 1) / kBlock;
  _h = (h + kBlock - 1) / kBlock;
  const size_t count = static_cast<size_t>(_w) * static_cast<size_t>(_h);
  _kinds.assign(count, kClear);
  _colors.assign(count, Color32{});
  // Bit 0: some texel is not transparent; bit 1: some texel is not opaque; bit 2: some texel
  // differs from the block's first.
  std::vector<uint8_t> seen(count, 0);
  // Goes through the pixels row by row, in memory order, and gathers each block's bits over up to
  // 32 rows; the kinds can only be read off once all rows are in.
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    const uint8_t* top =
        pixels + static_cast<size_t>(y - y % kBlock) * static_cast<size_t>(pitch);  // block's first
    uint8_t* line = seen.data() + static_cast<size_t>(y / kBlock) * static_cast<size_t>(_w);
    for (int bx = 0; bx < _w; ++bx) {
      const int x0 = bx * kBlock, x1 = std::min(w, x0 + kBlock);
      uint32_t first;
      std::memcpy(&first, top + static_cast<size_t>(x0) * 4, 4);
      uint8_t s = line[bx];
      for (int x = x0; x < x1; ++x) {
        uint32_t texel;
        std::memcpy(&texel, row + static_cast<size_t>(x) * 4, 4);
        const uint8_t a = row[static_cast<size_t>(x) * 4 + 3];
        s |= static_cast<uint8_t>((a != 0 ? 1 : 0) | (a != 255 ? 2 : 0) | (texel != first ? 4 : 0));
      }
      line[bx] = s;
    }
  }
  for (int by = 0; by < _h; ++by) {
    const uint8_t* first = pixels + static_cast<size_t>(by * kBlock) * static_cast<size_t>(pitch);
    for (int bx = 0; bx < _w; ++bx) {
      const size_t i = static_cast<size_t>(by) * static_cast<size_t>(_w) + static_cast<size_t>(bx);
      const uint8_t s = seen[i];
      // No visible texel: the block keeps the kClear it was assigned above.
      if ((s & 1) == 0) continue;
      if ((s & 2) != 0) {
        _kinds[i] = kMixed;
      } else if ((s & 4) != 0) {
        _kinds[i] = kOpaque;
      } else {
        // Neither bit 1 nor bit 2 is set, so all texels are opaque and equal, and the first one
        // gives the colour of the block.
        const uint8_t* c = first + static_cast<size_t>(bx * kBlock) * 4;
        _kinds[i] = kFlat;
        _colors[i] = Color32{c[0], c[1], c[2], c[3]};
      }
    }
  }
  std::vector<uint32_t> flat;
  for (size_t i = 0; i < count; ++i)
    if (_kinds[i] == kFlat) {
      const Color32 c = _colors[i];
      flat.push_back(static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b);
    }
  // Sorting puts equal colours side by side, so each run's length is the number of blocks with
  // that colour. Alpha is left out of the packed value because flat blocks are opaque.
  std::sort(flat.begin(), flat.end());
  _dominantBlocks = 0;
  for (size_t i = 0; i < flat.size();) {
    size_t j = i;
    while (j < flat.size() && flat[j] == flat[i]) ++j;
    // On a tie the smaller packed value wins, as a later run must be strictly longer.
    if (static_cast<int>(j - i) > _dominantBlocks) {
      _dominantBlocks = static_cast<int>(j - i);
      _dominant = {static_cast<uint8_t>(flat[i] >> 16), static_cast<uint8_t>(flat[i] >> 8),
                   static_cast<uint8_t>(flat[i]), 255};
    }
    i = j;
  }
}

void TextureBlocks::NoteStreamed(const Image& image, IntRect r, bool whole, int texW, int texH) {
  _inkKnown = false;
  if (whole) {
    _w = (texW + kBlock - 1) / kBlock;
    _h = (texH + kBlock - 1) / kBlock;
    _kinds.assign(static_cast<size_t>(_w) * static_cast<size_t>(_h), kMixed);
    // No block is flat after this, so FlatColor has nothing to index until the next Classify.
    _colors.clear();
    _dominantBlocks = 0;
  }
  // Until the first whole upload, what the rest of the texture holds is unknown.
  if (_kinds.empty()) return;
  for (int by = r.y / kBlock; by * kBlock < r.y + r.h; ++by) {
    // The part of the block inside `r`. With r.y = 40 and r.h = 30, block row 1 covers texels 40
    // to 63 and row 2 covers 64 to 69.
    const int y0 = std::max(by * kBlock, r.y), y1 = std::min((by + 1) * kBlock, r.y + r.h);
    for (int bx = r.x / kBlock; bx * kBlock < r.x + r.w; ++bx) {
      const int x0 = std::max(bx * kBlock, r.x), x1 = std::min((bx + 1) * kBlock, r.x + r.w);
      bool any = false;
      for (int y = y0; y < y1 && !any; ++y) {
        // Rows and columns are texture coordinates, so `image` must be laid out like the texture
        // and not as a cut-out of `r`.
        const uint8_t* row = image.Data() + static_cast<size_t>(y) * image.Pitch();
        for (int x = x0; x < x1; ++x)
          if (row[static_cast<size_t>(x) * 4 + 3] != 0) {
            any = true;
            break;
          }
      }
      uint8_t& kind =
          _kinds[static_cast<size_t>(by) * static_cast<size_t>(_w) + static_cast<size_t>(bx)];
      // A block only partly sent keeps texels from before: it can only gain paint here.
      const bool all = x0 == bx * kBlock && y0 == by * kBlock &&
                       x1 == std::min((bx + 1) * kBlock, texW) &&
                       y1 == std::min((by + 1) * kBlock, texH);
      if (any)
        kind = kMixed;
      else if (all)
        kind = kClear;
    }
  }
}

IntRect TextureBlocks::Ink() const {
  if (_inkKnown) return _ink;
  // Starts inside out, so with no painted block bx1 stays at or below bx0 and the result is empty.
  // A texture whose blocks are unknown gives the same; Empty() tells the two apart.
  int bx0 = _w, by0 = _h, bx1 = 0, by1 = 0;
  for (int by = 0; by < _h; ++by)
    for (int bx = 0; bx < _w; ++bx)
      if (At(bx, by) != kClear) {
        bx0 = std::min(bx0, bx);
        by0 = std::min(by0, by);
        bx1 = std::max(bx1, bx + 1);
        by1 = std::max(by1, by + 1);
      }
  // Not clamped to the texture: if only block (1, 0) is painted, the result is x 31, y -1, 34 ×
  // 34.
  _ink = bx1 <= bx0 ? IntRect{}
                    : IntRect{bx0 * kBlock - 1, by0 * kBlock - 1, (bx1 - bx0) * kBlock + 2,
                              (by1 - by0) * kBlock + 2};
  _inkKnown = true;
  return _ink;
}

bool PixelExactQuad(const RenderVertex* v, int vertexCount, const int* indices, int indexCount,
                    float scale, float tw, float th, bool offGrid) {
  if (vertexCount != 4 || !indices || indexCount != 6) return false;
  // Written this way round so that a NaN scale is refused too.
  if (!(scale > 0)) return false;
  constexpr float kEps = 1e-3f;
  auto whole = [](float f) { return std::fabs(f - std::round(f)) < kEps; };
  // Corners in the output's real pixels.
  Vector2 at[4];
  for (int i = 0; i < 4; ++i) at[i] = {v[i].position.x * scale, v[i].position.y * scale};
  float x0 = at[0].x, x1 = x0, y0 = at[0].y, y1 = y0;
  for (int i = 0; i < 4; ++i) {
    const RenderVertex& p = v[i];
    // `offGrid` lifts the test on positions only; texture coordinates must still fall on whole
    // texels, such as u = 0.5 of 64 texels, which is 32.
    if ((!offGrid && (!whole(at[i].x) || !whole(at[i].y))) || !whole(p.uv.x * tw) ||
        !whole(p.uv.y * th))
      return false;
    x0 = std::min(x0, at[i].x);
    x1 = std::max(x1, at[i].x);
    y0 = std::min(y0, at[i].y);
    y1 = std::max(y1, at[i].y);
  }
  if (x1 - x0 < 1 || y1 - y0 < 1) return false;
  // Upright, u following x and v following y (mirrored or not), one texel per pixel.
  for (int i = 0; i < 4; ++i) {
    const RenderVertex& p = v[i];
    // Each corner has to sit on the edges of the bounding box, which rules out rotated and skewed
    // quads.
    if (std::fabs(at[i].x - x0) > kEps && std::fabs(at[i].x - x1) > kEps) return false;
    if (std::fabs(at[i].y - y0) > kEps && std::fabs(at[i].y - y1) > kEps) return false;
    for (int j = 0; j < 4; ++j) {
      const RenderVertex& q = v[j];
      // Corners in one column must share u, and those in one row v, so a quarter turn fails here.
      if (std::fabs(at[j].x - at[i].x) < kEps && std::fabs(q.uv.x - p.uv.x) * tw > kEps)
        return false;
      if (std::fabs(at[j].y - at[i].y) < kEps && std::fabs(q.uv.y - p.uv.y) * th > kEps)
        return false;
      // Absolute distances let mirrored quads through. 64 texels over 64 pixels pass, over 128
      // they fail.
      if (std::fabs(std::fabs(q.uv.x - p.uv.x) * tw - std::fabs(at[j].x - at[i].x)) > kEps ||
          std::fabs(std::fabs(q.uv.y - p.uv.y) * th - std::fabs(at[j].y - at[i].y)) > kEps)
        return false;
    }
  }
  return true;
}

}  // namespace eng
