#include "engine/render/MeshRenderer.h"

#include "engine/core/Node.h"
#include "engine/render/RenderContext.h"

namespace eng {

void MeshRenderer::WorldCorners(Vector3 (&out)[4]) const {
  float x0 = -_pivot.x * _size.x, x1 = (1 - _pivot.x) * _size.x;
  float y0 = -_pivot.y * _size.y, y1 = (1 - _pivot.y) * _size.y;
  const Node& n = GetNode();
  out[0] = n.TransformPoint({x0, y0, 0});
  out[1] = n.TransformPoint({x1, y0, 0});
  out[2] = n.TransformPoint({x1, y1, 0});
  out[3] = n.TransformPoint({x0, y1, 0});
}

Vector2 MeshRenderer::WorldToQuad(Vector3 world) const {
  Vector3 local = GetNode().InverseTransformPoint(world);
  float u = _size.x != 0 ? local.x / _size.x + _pivot.x : 0;
  float v = _size.y != 0 ? local.y / _size.y + _pivot.y : 0;
  return {u, v};
}

void MeshRenderer::Draw(RenderContext& context) {
  Vector3 c[4];
  WorldCorners(c);
  context.DrawQuadUv(_material.texture.get(), _uv, c, _material.color);
}

}  // namespace eng
