/*
 * Places a textured or flat quad through its node's transform, and maps world points back onto it.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Node.h"
#include "engine/render/RenderContext.h"

namespace eng {

void MeshRenderer::WorldCorners(Vector3 (&out)[4]) const {
  PivotedQuadCorners(GetNode(), _size, _pivot, out);
}

Vector2 MeshRenderer::WorldToQuad(Vector3 world) const {
  Vector3 local = GetNode().InverseTransformPoint(world);
  // With width 4 and a centred pivot, local x 1 gives 0.75; a zero size gives 0.
  float u = _size.x != 0 ? local.x / _size.x + _pivot.x : 0;
  float v = _size.y != 0 ? local.y / _size.y + _pivot.y : 0;
  return {u, v};
}

void MeshRenderer::Draw(RenderContext& context) {
  if (_textureBlank && _material.texture) return;
  Vector3 c[4];
  WorldCorners(c);
  context.DrawQuadUv(_material.texture.get(), _uv, c, _material.color);
}

}  // namespace eng
