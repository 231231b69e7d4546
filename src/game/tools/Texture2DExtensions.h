#pragma once
// A sprite that shows a whole texture: rectangle (0, 0, width, height), pivot at the centre,
// 100 pixels per unit. Each call makes a new sprite (a small value sharing the texture). A null
// texture gives an empty sprite.

#include <memory>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace game::Texture2DExtensions {

inline eng::Sprite ToSprite(const std::shared_ptr<eng::Texture>& texture) {
  if (!texture) return {};
  return eng::Sprite(texture, eng::IntRect{0, 0, texture->Width(), texture->Height()}, {0.5f, 0.5f},
                     100.0f);
}

}  // namespace game::Texture2DExtensions
