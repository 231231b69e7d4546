#include "engine/platform/sdl/SdlSoftwareDrawer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace eng {

namespace {

void SetMods(SDL_Texture* t, Color32 tint) {
  SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(t, tint.a);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
}

// The texels of [u0, u1] × [v0, v1] of a texture.
bool SourceRect(SDL_Texture* h, float u0, float v0, float u1, float v1, SDL_Rect& src) {
  int tw = 0, th = 0;
  SDL_QueryTexture(h, nullptr, nullptr, &tw, &th);
  src.x = static_cast<int>(std::lround(u0 * static_cast<float>(tw)));
  src.y = static_cast<int>(std::lround(v0 * static_cast<float>(th)));
  src.w = static_cast<int>(std::lround(u1 * static_cast<float>(tw))) - src.x;
  src.h = static_cast<int>(std::lround(v1 * static_cast<float>(th))) - src.y;
  return src.w > 0 && src.h > 0;
}

}  // namespace

bool SoftwareRect(float x0, float y0, float x1, float y1, float sx, float sy, Rect& out) {
  // Cover the real pixels whose centres lie inside, as the GPU does, so edges match on both paths.
  // The renderer scales the position and the size each on its own and drops their fractions, so
  // two rectangles that meet would leave a column of pixels between them at most scales: each is
  // given as the real pixels it covers, with half a pixel that the dropping takes away again.
  auto snap = [](float v) { return std::ceil(v - 0.5f); };
  const float left = snap(x0 * sx), right = snap(x1 * sx);
  const float top = snap(y0 * sy), bottom = snap(y1 * sy);
  if (!(right > left) || !(bottom > top)) return false;
  // The dropping goes towards zero: a position left of or above the corner takes half a pixel
  // more the other way.
  auto at = [](float v) { return v + (v < 0 ? -0.5f : 0.5f); };
  out = {at(left) / sx, at(top) / sy, (right - left + 0.5f) / sx, (bottom - top + 0.5f) / sy};
  return true;
}

int SdlSoftwareDrawer::Draw(SDL_Texture* h, const RenderVertex* v, const int* idx, int count,
                            float sx, float sy) {
  _sx = sx;
  _sy = sy;
  _batches = 0;
  auto at = [&](int k) -> const RenderVertex& { return v[idx ? idx[k] : k]; };
  _triangles.clear();
  int k = 0;
  while (k + 2 < count) {
    if (k + 5 < count && idx && idx[k + 3] == idx[k] && idx[k + 4] == idx[k + 2]) {
      const RenderVertex &a = at(k), &b = at(k + 1), &c = at(k + 2), &d = at(k + 5);
      FlushTriangles(h);
      if (!CopyRectQuad(h, a, b, c, d) && !CopyTurnedQuad(h, a, b, c, d)) {
        for (const RenderVertex* p : {&a, &b, &c, &a, &c, &d}) _triangles.push_back(*p);
      }
      k += 6;
      continue;
    }
    for (int j = 0; j < 3; ++j) _triangles.push_back(at(k + j));
    k += 3;
  }
  FlushTriangles(h);
  return _batches;
}

void SdlSoftwareDrawer::FlushTriangles(SDL_Texture* h) {
  if (_triangles.empty()) return;
  const int n = static_cast<int>(_triangles.size());
  if (static_cast<int>(_sequence.size()) < n) {
    const int from = static_cast<int>(_sequence.size());
    _sequence.resize(static_cast<size_t>(n));
    for (int i = from; i < n; ++i) _sequence[static_cast<size_t>(i)] = i;
  }
  if (h) SetMods(h, {255, 255, 255, 255});
  SDL_RenderGeometry(_renderer, h, reinterpret_cast<const SDL_Vertex*>(_triangles.data()), n,
                     _sequence.data(), n);
  ++_batches;
  _triangles.clear();
}

bool SdlSoftwareDrawer::CopyRectQuad(SDL_Texture* h, const RenderVertex& a, const RenderVertex& b,
                                     const RenderVertex& c, const RenderVertex& d) {
  const RenderVertex* q[4] = {&a, &b, &c, &d};
  for (int i = 1; i < 4; ++i)
    if (!(q[i]->color == a.color)) return false;
  // Upright: every edge is horizontal or vertical, alternately.
  auto edgeH = [&](int i, int j) {
    return q[i]->position.y == q[j]->position.y && q[i]->position.x != q[j]->position.x;
  };
  auto edgeV = [&](int i, int j) {
    return q[i]->position.x == q[j]->position.x && q[i]->position.y != q[j]->position.y;
  };
  const bool first = edgeH(0, 1) && edgeV(1, 2) && edgeH(2, 3) && edgeV(3, 0);
  const bool second = edgeV(0, 1) && edgeH(1, 2) && edgeV(2, 3) && edgeH(3, 0);
  if (!first && !second) return false;
  const float x0 = std::min({a.position.x, b.position.x, c.position.x, d.position.x});
  const float y0 = std::min({a.position.y, b.position.y, c.position.y, d.position.y});
  const float x1 = std::max({a.position.x, b.position.x, c.position.x, d.position.x});
  const float y1 = std::max({a.position.y, b.position.y, c.position.y, d.position.y});
  Rect r{};
  if (!SoftwareRect(x0, y0, x1, y1, _sx, _sy, r)) return true;
  const SDL_FRect dst{r.x, r.y, r.width, r.height};
  if (!h) {
    SDL_SetRenderDrawColor(_renderer, a.color.r, a.color.g, a.color.b, a.color.a);
    SDL_RenderFillRectF(_renderer, &dst);
    ++_batches;
    return true;
  }
  // Texture coordinates must follow the screen axes: u along x, v along y (no quarter turns).
  const RenderVertex *tl = nullptr, *tr = nullptr, *bl = nullptr, *br = nullptr;
  for (const RenderVertex* p : q) {
    const bool left = p->position.x == x0, top = p->position.y == y0;
    (left ? (top ? tl : bl) : (top ? tr : br)) = p;
  }
  if (!tl || !tr || !bl || !br) return false;
  if (tl->uv.x != bl->uv.x || tr->uv.x != br->uv.x || tl->uv.y != tr->uv.y || bl->uv.y != br->uv.y)
    return false;
  const float u0 = std::min(tl->uv.x, br->uv.x), u1 = std::max(tl->uv.x, br->uv.x);
  const float v0 = std::min(tl->uv.y, br->uv.y), v1 = std::max(tl->uv.y, br->uv.y);
  if (u0 < 0 || v0 < 0 || u1 > 1 || v1 > 1) return false;
  SDL_Rect src{};
  if (!SourceRect(h, u0, v0, u1, v1, src)) return false;
  const int flip = (tl->uv.x > br->uv.x ? SDL_FLIP_HORIZONTAL : 0) |
                   (tl->uv.y > br->uv.y ? SDL_FLIP_VERTICAL : 0);
  SetMods(h, a.color);
  SDL_RenderCopyExF(_renderer, h, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  ++_batches;
  return true;
}

bool SdlSoftwareDrawer::CopyTurnedQuad(SDL_Texture* h, const RenderVertex& a, const RenderVertex& b,
                                       const RenderVertex& c, const RenderVertex& d) {
  // A turned rectangle showing an upright part of its texture (a turning sprite) goes as one
  // rotated copy: SDL's software triangles read outside the texture for some of them and crash.
  if (!h || !(b.color == a.color) || !(c.color == a.color) || !(d.color == a.color)) return false;
  const Vector2 ab = b.position - a.position, ad = d.position - a.position;
  const float w = ab.Length(), ht = ad.Length();
  if (w < 0.5f || ht < 0.5f) return false;
  if (std::fabs(ab.x * ad.x + ab.y * ad.y) > 1e-3f * w * ht) return false;  // not square
  if ((c.position - (b.position + ad)).Length() > 0.5f) return false;
  // u along a→b, v along a→d, nothing else.
  if (a.uv.y != b.uv.y || a.uv.x != d.uv.x || c.uv.x != b.uv.x || c.uv.y != d.uv.y) return false;
  const float u0 = std::min(a.uv.x, b.uv.x), u1 = std::max(a.uv.x, b.uv.x);
  const float v0 = std::min(a.uv.y, d.uv.y), v1 = std::max(a.uv.y, d.uv.y);
  if (u0 < 0 || v0 < 0 || u1 > 1 || v1 > 1) return false;
  SDL_Rect src{};
  if (!SourceRect(h, u0, v0, u1, v1, src)) return false;
  // Turned clockwise (the screen's y points down) by the angle of a→b; a→d on the other side of
  // it is the picture mirrored, a vertical flip of the copy.
  const float angle = std::atan2(ab.y, ab.x) / kDeg2Rad;
  const bool mirrored = ab.x * ad.y - ab.y * ad.x < 0;
  const bool flipX = a.uv.x > b.uv.x, flipY = (a.uv.y > d.uv.y) != mirrored;
  const Vector2 centre = (a.position + c.position) * 0.5f;
  const SDL_FRect dst{centre.x - w / 2, centre.y - ht / 2, w, ht};
  const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  SetMods(h, a.color);
  SDL_RenderCopyExF(_renderer, h, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
  ++_batches;
  return true;
}

}  // namespace eng
