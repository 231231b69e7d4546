/*
 * Draw lays a grid of quads over the context's visible rectangle. The node and sprite give the
 * world rectangle of copy (0, 0), Span turns the view into a range of copy indices per axis, and
 * each index pair becomes one quad. Nothing is cached between calls.
 */
#include "engine/render/BackdropRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/render/RenderContext.h"

namespace eng {

namespace {

// Copies c with start + c·size overlapping [from, to], at most 32 on either side of the first
// one, so a tiny art in a huge view can't stall the frame.
void Span(float start, float size, float from, float to, int& first, int& last) {
  first = last = 0;
  if (!(size > 0)) return;
  constexpr float kMaxCopies = 32;
  // The -1 drops a copy that only touches the far edge: start 0, size 10 and view -5 to 20 give
  // copies -1 to 1.
  float lo = std::floor((from - start) / size), hi = std::ceil((to - start) / size) - 1;
  lo = std::max(lo, -kMaxCopies);
  hi = std::min(hi, kMaxCopies);
  first = static_cast<int>(lo);
  last = std::max(first, static_cast<int>(hi));
}

}  // namespace

Rect BackdropRenderer::ArtRect() const {
  const Sprite& sprite = GetSprite();
  Vector3 scale = GetNode().LocalScale();
  // A negative scale still gives a positive size, which Span needs; it does not mirror the art.
  Vector2 size{sprite.WorldSize().x * std::fabs(scale.x),
               sprite.WorldSize().y * std::fabs(scale.y)};
  Vector3 p = GetNode().Position();
  return {p.x - sprite.Pivot().x * size.x, p.y - sprite.Pivot().y * size.y, size.x, size.y};
}

BackdropRenderer::Copies BackdropRenderer::CopiesFor(Rect view) const {
  Rect art = ArtRect();
  Copies c;
  Span(art.x, art.width, view.x, view.x + view.width, c.firstX, c.lastX);
  Span(art.y, art.height, view.y, view.y + view.height, c.firstY, c.lastY);
  return c;
}

void BackdropRenderer::Draw(RenderContext& context) {
  const Sprite& sprite = GetSprite();
  if (!sprite.Valid()) return;
  Rect art = ArtRect();
  if (!(art.width > 0) || !(art.height > 0)) return;
  Copies copies = CopiesFor(context.VisibleWorldRect());
  float z = GetNode().Position().z;
  for (int j = copies.firstY; j <= copies.lastY; ++j) {
    for (int i = copies.firstX; i <= copies.lastX; ++i) {
      float x0 = art.x + static_cast<float>(i) * art.width, x1 = x0 + art.width;
      float y0 = art.y + static_cast<float>(j) * art.height, y1 = y0 + art.height;
      Vector3 c[4] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
      // Odd copies invert the sprite's own flip. The test is against 0 because i % 2 is -1 for
      // negative odd indices.
      FlipQuadCorners(c, FlipX() != (i % 2 != 0), FlipY() != (j % 2 != 0));
      context.DrawQuad(sprite.GetTexture().get(), sprite.GetRect(), c, GetColor());
    }
  }
}

}  // namespace eng
