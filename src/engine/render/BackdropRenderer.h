#pragma once
// A sprite that fills the whole view of every camera that draws it: the art is laid on its node as
// a SpriteRenderer would lay it, and continues past its edges in mirrored copies (every other copy
// flipped, so each seam joins a picture to its own mirror image and nothing jumps), as far as the
// camera sees in every direction. For backgrounds whose screen shape is not known in advance.
//
// Colour, flips and the sprite behave as on a SpriteRenderer; the node's rotation is ignored (the
// copies stay axis-aligned), its scale sizes the art.

#include "engine/render/SpriteRenderer.h"

namespace eng {

class BackdropRenderer : public SpriteRenderer {
 public:
  using SpriteRenderer::SpriteRenderer;

  // The grid of copies that covers `view` (world units, x, y the bottom-left corner): the first
  // and last copy in each direction, 0 being the copy on the node. Empty art gives 0..0.
  struct Copies {
    int firstX = 0, lastX = 0, firstY = 0, lastY = 0;
  };
  Copies CopiesFor(Rect view) const;

  void Draw(RenderContext& context) override;

 private:
  // The world rectangle of copy (0, 0).
  Rect ArtRect() const;
};

}  // namespace eng
