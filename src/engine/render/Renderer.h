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

#include "engine/core/Component.h"

namespace eng {

class RenderContext;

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
