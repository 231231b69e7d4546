/*
 * Places a quad around its node's pivot and supplies the default sorting depth.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Node.h"

namespace eng {

void PivotedQuadCorners(const Node& node, Vector2 size, Vector2 pivot, Vector3 (&out)[4]) {
  // Width 4 with pivot 0.25 spans x -1 to 3, leaving the pivot at local 0.
  float x0 = -pivot.x * size.x, x1 = (1 - pivot.x) * size.x;
  float y0 = -pivot.y * size.y, y1 = (1 - pivot.y) * size.y;
  out[0] = node.TransformPoint({x0, y0, 0});
  out[1] = node.TransformPoint({x1, y0, 0});
  out[2] = node.TransformPoint({x1, y1, 0});
  out[3] = node.TransformPoint({x0, y1, 0});
}

float Renderer::SortDepth() const {
  return GetNode().Position().z;
}

}  // namespace eng
