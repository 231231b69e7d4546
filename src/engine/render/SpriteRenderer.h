#pragma once
// Draws a Sprite at its node: the sprite's pivot on the node's position, its world size scaled by
// the node's scale, turned by the node's z rotation, tinted by the colour (alpha fades it).

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace eng {

class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(Sprite sprite) : _sprite(std::move(sprite)) {}

  const Sprite& GetSprite() const { return _sprite; }
  void SetSprite(Sprite sprite) { _sprite = std::move(sprite); }

  Color GetColor() const { return _color; }
  void SetColor(Color c) { _color = c; }

  bool FlipX() const { return _flipX; }
  void SetFlipX(bool flip) { _flipX = flip; }
  bool FlipY() const { return _flipY; }
  void SetFlipY(bool flip) { _flipY = flip; }

  // The four world corners the sprite covers now (bottom-left, bottom-right, top-right, top-left).
  void WorldCorners(Vector3 (&out)[4]) const;

  void Draw(RenderContext& context) override;

 private:
  Sprite _sprite;
  Color _color = Color::White();
  bool _flipX = false;
  bool _flipY = false;
};

}  // namespace eng
