#include "engine/render/SpriteRenderer.h"

#include <utility>

#include "engine/core/Node.h"
#include "engine/render/RenderContext.h"

namespace eng {

void SpriteRenderer::WorldCorners(Vector3 (&out)[4]) const {
  Vector2 size = _sprite.WorldSize();
  Vector2 p = _sprite.Pivot();
  float x0 = -p.x * size.x, x1 = (1 - p.x) * size.x;
  float y0 = -p.y * size.y, y1 = (1 - p.y) * size.y;
  const Node& n = GetNode();
  out[0] = n.TransformPoint({x0, y0, 0});
  out[1] = n.TransformPoint({x1, y0, 0});
  out[2] = n.TransformPoint({x1, y1, 0});
  out[3] = n.TransformPoint({x0, y1, 0});
}

void SpriteRenderer::Draw(RenderContext& context) {
  if (!_sprite.Valid()) return;
  Vector3 c[4];
  WorldCorners(c);
  if (_flipX) {
    std::swap(c[0], c[1]);
    std::swap(c[2], c[3]);
  }
  if (_flipY) {
    std::swap(c[0], c[3]);
    std::swap(c[1], c[2]);
  }
  context.DrawQuad(_sprite.GetTexture().get(), _sprite.GetRect(), c, _color);
}

}  // namespace eng
