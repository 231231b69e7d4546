#pragma once
// Base of everything that draws: a component on a node. The node's layer decides which cameras
// see it (Camera::CullingMask); only enabled renderers on active-in-hierarchy nodes draw.
//
// Order within one camera's render: SortingOrder ascending, then world z descending (farther
// first; the camera looks along +z), then creation order. Renderers outside the camera's near/far
// range (by z) are skipped.
//
// Subclass it and implement Draw (the paint canvas, particle systems and UI images do):
//
//   class Sparkles : public eng::Renderer {
//     void Draw(eng::RenderContext& ctx) override {
//       for (auto& p : _particles)
//         ctx.DrawSprite(_tex.get(), {}, p.position, p.size, p.rotation, p.color);
//     }
//   };

#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class RenderContext;
class Node;

// The four world corners (bottom-left, bottom-right, top-right, top-left) of a quad of `size`
// world units on `node`, its pivot (0..1, (0, 0) bottom-left) on the node's position.
void PivotedQuadCorners(const Node& node, Vector2 size, Vector2 pivot, Vector3 (&out)[4]);

// Mirrors a quad's corners (in the order above) so its texture shows flipped.
template <typename P>
void FlipQuadCorners(P (&corners)[4], bool flipX, bool flipY) {
  if (flipX) {
    std::swap(corners[0], corners[1]);
    std::swap(corners[2], corners[3]);
  }
  if (flipY) {
    std::swap(corners[0], corners[3]);
    std::swap(corners[1], corners[2]);
  }
}

class Renderer : public Component {
 public:
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }

  // The z used for ordering and near/far culling; the node's world z unless overridden.
  virtual float SortDepth() const;

  // Draws into the context. Called once per camera that sees the renderer.
  virtual void Draw(RenderContext& context) = 0;

 private:
  int _sortingOrder = 0;
};

}  // namespace eng
