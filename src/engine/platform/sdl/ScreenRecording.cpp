/*
 * Records a frame's draw commands, compares two recordings for the areas that differ, and merges
 * rectangles so that few remain. The Add methods copy vertices and indices into shared arrays, and
 * each command stores its offsets there along with its box. Damage pairs the commands of two
 * recordings by position and collects the boxes of unequal pairs. MergeRects works on integer
 * rectangles, trading some extra pixels for a shorter list.
 */
#include "engine/platform/sdl/ScreenRecording.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace eng {

namespace {

// The box of `dst` turned clockwise by `angleDeg` about its centre.
Rect TurnedBox(Rect dst, float angleDeg) {
  if (angleDeg == 0) return dst;
  const float rad = angleDeg * kDeg2Rad;
  const float c = std::fabs(std::cos(rad)), s = std::fabs(std::sin(rad));
  // A box of 100 by 20 turned by 90 degrees becomes 20 by 100 about the same centre.
  const float w = dst.width * c + dst.height * s, h = dst.width * s + dst.height * c;
  const float cx = dst.x + dst.width / 2, cy = dst.y + dst.height / 2;
  return {cx - w / 2, cy - h / 2, w, h};
}

int64_t Area(const IntRect& r) {
  // Widening before the multiplication keeps large areas from overflowing int.
  return static_cast<int64_t>(r.w) * r.h;
}

IntRect Union(const IntRect& a, const IntRect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// What merging two rectangles adds: the pixels of their union that neither covers.
int64_t Waste(const IntRect& a, const IntRect& b) {
  // The overlap is added back because subtracting both areas takes it off twice. Two 10 by 10
  // squares at x 0 and x 5 give 150 - 100 - 100 + 50 = 0; at x 0 and x 20 they give 300 - 200 =
  // 100.
  const int ix = std::max(0, std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x));
  const int iy = std::max(0, std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y));
  return Area(Union(a, b)) - Area(a) - Area(b) + static_cast<int64_t>(ix) * iy;
}

}  // namespace

Rect VertexBounds(const RenderVertex* v, int count) {
  if (count <= 0) return {};
  float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
  for (int i = 1; i < count; ++i) {
    x0 = std::min(x0, v[i].position.x);
    y0 = std::min(y0, v[i].position.y);
    x1 = std::max(x1, v[i].position.x);
    y1 = std::max(y1, v[i].position.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Clearing keeps the vectors' capacity, so a reused recording need not allocate again for a frame
// of similar size.
void ScreenRecording::Reset() {
  _commands.clear();
  _vertices.clear();
  _indices.clear();
}

void ScreenRecording::AddClear(Color32 color) {
  ScreenCommand c;
  c.kind = ScreenCommand::kClear;
  c.color = color;
  _commands.push_back(c);
}

void ScreenRecording::AddGeometry(const void* texture, uint64_t id, uint64_t version,
                                  const RenderVertex* vertices, int vertexCount, const int* indices,
                                  int indexCount, const Rect* box) {
  ScreenCommand c;
  c.kind = ScreenCommand::kGeometry;
  c.texture = texture;
  c.textureId = id;
  c.textureVersion = version;
  // An offset stays valid when a later insert moves the array, where a pointer would not. It must
  // be taken before this command's vertices are appended.
  c.firstVertex = static_cast<uint32_t>(_vertices.size());
  c.vertexCount = static_cast<uint32_t>(std::max(vertexCount, 0));
  _vertices.insert(_vertices.end(), vertices, vertices + c.vertexCount);
  c.indexed = indices != nullptr;
  if (indices) {
    c.firstIndex = static_cast<uint32_t>(_indices.size());
    c.indexCount = static_cast<uint32_t>(std::max(indexCount, 0));
    _indices.insert(_indices.end(), indices, indices + c.indexCount);
  }
  c.box = box ? *box : VertexBounds(vertices, vertexCount);
  _commands.push_back(c);
}

void ScreenRecording::AddCopy(const void* texture, uint64_t id, uint64_t version, IntRect src,
                              Rect dst, float angleDeg, bool flipX, bool flipY, Color32 tint) {
  ScreenCommand c;
  c.kind = ScreenCommand::kCopy;
  c.texture = texture;
  c.textureId = id;
  c.textureVersion = version;
  c.src = src;
  c.dst = dst;
  c.angle = angleDeg;
  c.flipX = flipX;
  c.flipY = flipY;
  c.color = tint;
  c.box = TurnedBox(dst, angleDeg);
  _commands.push_back(c);
}

bool ScreenRecording::Same(const ScreenCommand& a, const ScreenRecording& other,
                           const ScreenCommand& b) const {
  // The texture pointer is left out of the comparison; id and version stand for it.
  if (a.kind != b.kind || a.textureId != b.textureId || a.textureVersion != b.textureVersion ||
      !(a.color == b.color))
    return false;
  switch (a.kind) {
    case ScreenCommand::kClear:
      return true;
    case ScreenCommand::kCopy:
      return a.src == b.src && a.dst == b.dst && a.angle == b.angle && a.flipX == b.flipX &&
             a.flipY == b.flipY;
    case ScreenCommand::kGeometry:
      // Equal counts are checked first, so both memcmp calls read within either recording's range.
      // Offsets may differ between equal commands. The comparison is by bytes, so 0.0 and -0.0
      // count as different, which costs only a redraw.
      return a.vertexCount == b.vertexCount && a.indexed == b.indexed &&
             a.indexCount == b.indexCount &&
             std::memcmp(Vertices(a), other.Vertices(b), a.vertexCount * sizeof(RenderVertex)) ==
                 0 &&
             (!a.indexed ||
              std::memcmp(Indices(a), other.Indices(b), a.indexCount * sizeof(int)) == 0);
  }
  return false;
}

void ScreenRecording::Damage(const ScreenRecording& previous, const ScreenRecording& next,
                             std::vector<Rect>& out, bool& everything) {
  out.clear();
  everything = false;
  const auto& a = previous._commands;
  const auto& b = next._commands;
  const size_t n = std::max(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Pairing is by position, so one inserted command shifts all that follow. Going from A, B, C
    // to A, X, B, C, with all four different, reports the boxes B, X, C, B, C and spares only A.
    const ScreenCommand* was = i < a.size() ? &a[i] : nullptr;
    const ScreenCommand* is = i < b.size() ? &b[i] : nullptr;
    if (was && is && previous.Same(*was, next, *is)) continue;
    // Both boxes are needed: the old one to repaint what the command no longer covers, the new one
    // for what it draws now.
    for (const ScreenCommand* c : {was, is}) {
      if (!c) continue;
      if (c->kind == ScreenCommand::kClear) {
        // Boxes found earlier stay in the output, so the flag has to be read before the list.
        everything = true;
        return;
      }
      out.push_back(c->box);
    }
  }
}

void MergeRects(std::vector<IntRect>& rects, int64_t maxWaste, size_t maxRects) {
  // An empty rectangle still has a position, and a union with it would stretch towards that point.
  rects.erase(
      std::remove_if(rects.begin(), rects.end(), [](const IntRect& r) { return r.Empty(); }),
      rects.end());
  // One pass first, so that hundreds (a burst of confetti) cost little: each rectangle joins the
  // kept one it wastes least with, when that is little or enough are kept already.
  constexpr size_t kKept = 16;
  // The kept rectangles are packed into the front of the same vector. Their count never passes i,
  // so no unread entry is overwritten.
  size_t kept = 0;
  for (size_t i = 0; i < rects.size(); ++i) {
    const IntRect r = rects[i];
    size_t best = 0;
    int64_t bestWaste = std::numeric_limits<int64_t>::max();
    for (size_t j = 0; j < kept; ++j)
      if (const int64_t waste = Waste(rects[j], r); waste < bestWaste) {
        bestWaste = waste;
        best = j;
      }
    // Once kKept are held, a rectangle is merged however much it wastes, so the pairwise search
    // below starts with at most 16.
    if (kept > 0 && (bestWaste <= maxWaste || kept >= kKept))
      rects[best] = Union(rects[best], r);
    else
      rects[kept++] = r;
  }
  rects.resize(kept);
  // Then the pair that wastes least, merged, until no pair wastes little and few enough are left.
  while (rects.size() > 1) {
    size_t bi = 0, bj = 1;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const int64_t waste = Waste(rects[i], rects[j]);
        if (waste < best) {
          best = waste;
          bi = i;
          bj = j;
        }
      }
    // Both conditions must hold to stop. With maxWaste 50 and maxRects 2, three rectangles whose
    // best pair wastes 100 are still merged once; the two left stay apart if they waste more than
    // 50. A maxRects of 0 acts as 1.
    if (best > maxWaste && rects.size() <= std::max<size_t>(maxRects, 1)) break;
    rects[bi] = Union(rects[bi], rects[bj]);
    // bj is always above bi, so erasing it leaves the merged rectangle in place.
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
  }
}

}  // namespace eng
