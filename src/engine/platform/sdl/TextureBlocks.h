#pragma once
// What a texture's pixels are, kBlock × kBlock texels at a time: clear, mixed, opaque, or one flat
// opaque colour. A quad drawn texel for pixel skips the clear blocks, draws the opaque ones
// unblended and the flat ones as plain colour (far cheaper where the GPU's work is done on the
// CPU); a quad at any scale leaves out the clear ones; and the screen's changes are known to lie
// where a texture's blocks are not clear.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace eng {

struct RenderVertex;

// True when every pixel of an RGBA32 rectangle has alpha 255.
bool AllOpaque(const uint8_t* pixels, int w, int h, int pitch);

class TextureBlocks {
 public:
  static constexpr int kBlock = 32;
  enum Kind : uint8_t {
    kClear = 0,   // every texel transparent
    kMixed = 1,   // some texels translucent or transparent, some not
    kOpaque = 2,  // every texel opaque
    kFlat = 3,    // every texel the same opaque colour
  };

  // Unknown: nothing is said of any texel.
  bool Empty() const { return _kinds.empty(); }
  void Forget();
  int Width() const { return _w; }  // in blocks
  int Height() const { return _h; }
  Kind At(int bx, int by) const {
    return static_cast<Kind>(
        _kinds[static_cast<size_t>(by) * static_cast<size_t>(_w) + static_cast<size_t>(bx)]);
  }
  Color32 FlatColor(int bx, int by) const {
    return _colors[static_cast<size_t>(by) * static_cast<size_t>(_w) + static_cast<size_t>(bx)];
  }
  // The colour most flat blocks have, and how many have it (0 when none is flat).
  Color32 DominantFlat() const { return _dominant; }
  int DominantBlocks() const { return _dominantBlocks; }

  // Every block of a whole RGBA32 image of w × h texels (the last ones clipped).
  void Classify(const uint8_t* pixels, int w, int h, int pitch);
  // A streamed texture of texW × texH after an upload of `r` from `image` (`whole`: all of it):
  // a block is clear where every texel is transparent, mixed elsewhere. Before the first whole
  // upload nothing is known.
  void NoteStreamed(const Image& image, IntRect r, bool whole, int texW, int texH);
  // The texels of the blocks that are not clear, with a texel around (filtering reaches that far);
  // empty when every block is clear.
  IntRect Ink() const;

 private:
  std::vector<uint8_t> _kinds;
  std::vector<Color32> _colors;  // the colour of each flat block
  Color32 _dominant{};
  int _dominantBlocks = 0;
  int _w = 0, _h = 0;
  mutable IntRect _ink{};
  mutable bool _inkKnown = false;
};

// A rectangle of blocks [bx0, bx1) × [by0, by1) of one kind (and colour).
struct BlockRun {
  int bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;
  uint8_t kind = TextureBlocks::kClear;
  Color32 color{};
};

// Fills `runs` with the blocks of [bx0, bx1) × [by0, by1) merged into rectangles of one kind, as
// kindOf(bx, by) → (kind, colour) gives them; clear blocks are left out. Runs of like blocks along
// a row are grown downwards while the rows below repeat them exactly: fewer, larger rectangles for
// the rasteriser.
template <class KindOf>
void CollectBlockRuns(std::vector<BlockRun>& runs, int bx0, int bx1, int by0, int by1,
                      KindOf kindOf) {
  runs.clear();
  size_t open = 0;  // runs[open..] reached the row above
  for (int by = by0; by < by1; ++by) {
    const size_t rowStart = runs.size();
    size_t above = open;
    int bx = bx0;
    while (bx < bx1) {
      const auto [kind, color] = kindOf(bx, by);
      int end = bx + 1;
      while (end < bx1 && kindOf(end, by) == std::pair{kind, color}) ++end;
      BlockRun next{bx, end, by, by + 1, kind, color};
      bx = end;
      if (kind == TextureBlocks::kClear) continue;
      // The runs of the row above are in order: move along them.
      while (above < rowStart && runs[above].bx0 < next.bx0) ++above;
      if (above < rowStart) {
        BlockRun& up = runs[above];
        if (up.bx0 == next.bx0 && up.bx1 == next.bx1 && up.kind == kind && up.color == color) {
          // Carried down, to this row's end, so the next row finds it in order.
          next.by0 = up.by0;
          up.kind = TextureBlocks::kClear;  // spent
          ++above;
        }
      }
      runs.push_back(next);
    }
    open = rowStart;
  }
}

// One quad (two triangles over four corners, `scale` real pixels per output pixel) of a texture
// of texW × texH texels that lands one texel on one real pixel, upright, on the pixel grid
// (mirrored or not). `offGrid`: its corners may lie a fraction of a pixel off the grid (all by
// the same amount, as its size is whole).
bool PixelExactQuad(const RenderVertex* v, int vertexCount, const int* indices, int indexCount,
                    float scale, float texW, float texH, bool offGrid = false);

}  // namespace eng
