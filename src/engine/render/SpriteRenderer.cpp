/*
 * Turns the sprite's world size and pivot into four corners placed by the node, flips them if
 * asked and queues one tinted quad; an invalid sprite draws nothing.
 */
#include "engine/render/SpriteRenderer.h"

#include <utility>

#include "engine/core/Node.h"
#include "engine/render/RenderContext.h"

namespace eng {

void SpriteRenderer::WorldCorners(Vector3 (&out)[4]) const {
  PivotedQuadCorners(GetNode(), _sprite.WorldSize(), _sprite.Pivot(), out);
}

void SpriteRenderer::Draw(RenderContext& context) {
  if (!_sprite.Valid()) return;
  Vector3 c[4];
  WorldCorners(c);
  FlipQuadCorners(c, _flipX, _flipY);
  context.DrawQuad(_sprite.GetTexture().get(), _sprite.GetRect(), c, _color);
}

}  // namespace eng
