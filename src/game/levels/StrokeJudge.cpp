#include "game/levels/StrokeJudge.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/paint/PaintSurface.h"
#include "engine/render/Image.h"

namespace game {

void StrokeJudge::Begin(eng::PaintSurface* surface, const eng::Image* fill, float brushRadius) {
  _surface = surface;
  _brushRadius = std::max(0.0f, brushRadius);
  _scrubbed = 0;
  _pendingFresh = 0;
  _lastFresh = _lastOutside = 0;
  _lastBadCause = Cause::None;
  if (!surface) return;
  _w = surface->PixelWidth();
  _h = surface->PixelHeight();
  const size_t n = static_cast<size_t>(_w) * static_cast<size_t>(_h);
  _zones.assign(n, Inside);
  if (fill && !fill->Empty()) {
    // Chamfer distance (3 straight, 4 diagonal) from the fill; the band is what lies within
    // kBandPixels of it.
    constexpr int far = std::numeric_limits<int>::max() / 4;
    std::vector<int> dist(n, far);
    for (int y = 0; y < _h; ++y) {
      const int fy = std::min(fill->Height() - 1, y * fill->Height() / _h);
      for (int x = 0; x < _w; ++x) {
        const int fx = std::min(fill->Width() - 1, x * fill->Width() / _w);
        if (fill->GetPixel32(fx, fy).a > 127) dist[static_cast<size_t>(y) * _w + x] = 0;
      }
    }
    auto at = [&](int x, int y) -> int& { return dist[static_cast<size_t>(y) * _w + x]; };
    auto relax = [&](int x, int y, int dx, int dy, int cost) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= _w || ny >= _h) return;
      at(x, y) = std::min(at(x, y), at(nx, ny) + cost);
    };
    for (int y = 0; y < _h; ++y)
      for (int x = 0; x < _w; ++x)
        relax(x, y, -1, 0, 3), relax(x, y, 0, -1, 3), relax(x, y, -1, -1, 4), relax(x, y, 1, -1, 4);
    for (int y = _h - 1; y >= 0; --y)
      for (int x = _w - 1; x >= 0; --x)
        relax(x, y, 1, 0, 3), relax(x, y, 0, 1, 3), relax(x, y, 1, 1, 4), relax(x, y, -1, 1, 4);
    for (size_t i = 0; i < n; ++i)
      _zones[i] = dist[i] == 0 ? Inside : dist[i] <= 3 * kBandPixels ? Band : Outside;
  }
  // What is on the canvas already was judged before (or is none of this part's doing).
  _seen.assign(n, 0);
  const eng::Image& canvas = surface->Canvas();
  if (canvas.Width() == _w && canvas.Height() == _h) {
    const uint8_t* p = canvas.Data();
    for (size_t i = 0; i < n; ++i) _seen[i] = p[i * 4 + 3] >= kPaintedAlpha;
  }
}

StrokeJudge::Zone StrokeJudge::ZoneAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= _w || y >= _h || _zones.empty()) return Outside;
  return static_cast<Zone>(_zones[static_cast<size_t>(y) * _w + x]);
}

eng::IntRect StrokeJudge::Changed() const {
  const eng::PaintSurface* s = _surface.Get();
  const eng::IntRect a = s->LastFlushedRect(), b = s->DirtyRect();
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

void StrokeJudge::Scan(eng::IntRect rect, int& fresh, int& outside) {
  const eng::Image& canvas = _surface->Canvas();
  if (canvas.Width() != _w || canvas.Height() != _h) return;
  const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
  const int x1 = std::min(rect.x + rect.w, _w), y1 = std::min(rect.y + rect.h, _h);
  for (int y = y0; y < y1; ++y) {
    const size_t row = static_cast<size_t>(y) * static_cast<size_t>(_w);
    const uint8_t* p = canvas.Data() + (row + static_cast<size_t>(x0)) * 4 + 3;
    for (int x = x0; x < x1; ++x, p += 4) {
      const size_t i = row + static_cast<size_t>(x);
      if (_seen[i] || *p < kPaintedAlpha) continue;
      _seen[i] = 1;
      if (_zones[i] == Inside)
        ++fresh;
      else if (_zones[i] == Outside)
        ++outside;
    }
  }
}

void StrokeJudge::NewPress() {
  _scrubbed = 0;
  _pendingFresh = 0;
  if (!Ready()) return;
  int fresh = 0, outside = 0;
  Scan(Changed(), fresh, outside);
}

StrokeJudge::Verdict StrokeJudge::Judge(eng::Vector3 brushPoint, float travel) {
  _lastFresh = _lastOutside = 0;
  if (!Ready()) return Verdict::Neutral;
  int fresh = 0, outside = 0;
  Scan(Changed(), fresh, outside);
  _lastFresh = fresh;
  _lastOutside = outside;
  const eng::Vector2 centre = _surface->WorldToPixel(brushPoint);
  const bool centreOutside = ZoneAt(static_cast<int>(std::floor(centre.x)),
                                    static_cast<int>(std::floor(centre.y))) == Outside;
  // A brush laid along the edge spills a little past it; paint that goes outside a quarter as
  // much as it goes in is what a player sees as painting over the lines.
  if (centreOutside || (outside > kOutsidePixels && 4 * outside > fresh)) {
    _lastBadCause = Cause::Outside;
    _pendingFresh = 0;
    return Verdict::Bad;
  }
  // New paint adds up over the frames since the last good one, so a brush creeping less than a
  // pixel a frame is good every few frames.
  _pendingFresh += fresh;
  if (_pendingFresh >= kFreshPixels) {
    _scrubbed = 0;
    _pendingFresh = 0;
    return Verdict::Good;
  }
  _scrubbed += std::max(0.0f, travel);
  if (_scrubbed <= NeutralTravel()) return Verdict::Neutral;
  _lastBadCause = Cause::Scrubbing;
  return Verdict::Bad;
}

}  // namespace game
