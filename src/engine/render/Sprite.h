#pragma once
// A sprite: a rectangle of a texture with a pivot and a pixel density.
//
// rect     — texture pixels, (0, 0) the texture's top-left corner (the layout of Image).
// pivot    — 0..1 within the rectangle, (0, 0) its bottom-left, (1, 1) its top-right corner;
//            the node's position sits on the pivot. Default the centre.
// pixelsPerUnit — texture pixels per world unit (default 100): world size = rect size / ppu.
//
// A Sprite is a small value (it shares its texture); copy it freely. Sprites from SVG art at a
// given world size come from TextureCache::SvgSprite.

#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace eng {

class Sprite {
 public:
  static constexpr float kDefaultPixelsPerUnit = 100.0f;

  Sprite() = default;
  Sprite(std::shared_ptr<Texture> texture, IntRect rect, Vector2 pivot = {0.5f, 0.5f},
         float pixelsPerUnit = kDefaultPixelsPerUnit)
      : _texture(std::move(texture)),
        _rect(rect),
        _pivot(pivot),
        _ppu(pixelsPerUnit > 0 ? pixelsPerUnit : kDefaultPixelsPerUnit) {}

  // The whole texture, pivot at the centre.
  static Sprite FromTexture(std::shared_ptr<Texture> texture,
                            float pixelsPerUnit = kDefaultPixelsPerUnit) {
    IntRect r = texture ? IntRect{0, 0, texture->Width(), texture->Height()} : IntRect{};
    return Sprite(std::move(texture), r, {0.5f, 0.5f}, pixelsPerUnit);
  }

  bool Valid() const { return _texture != nullptr && !_rect.Empty(); }
  explicit operator bool() const { return Valid(); }

  const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
  IntRect GetRect() const { return _rect; }
  void SetRect(IntRect r) { _rect = r; }
  Vector2 Pivot() const { return _pivot; }
  void SetPivot(Vector2 p) { _pivot = p; }
  float PixelsPerUnit() const { return _ppu; }
  void SetPixelsPerUnit(float ppu) {
    if (ppu > 0) _ppu = ppu;
  }

  // Size in world units at scale 1.
  Vector2 WorldSize() const {
    return {static_cast<float>(_rect.w) / _ppu, static_cast<float>(_rect.h) / _ppu};
  }

  bool operator==(const Sprite& o) const {
    return _texture == o._texture && _rect == o._rect && _pivot == o._pivot && _ppu == o._ppu;
  }

 private:
  std::shared_ptr<Texture> _texture;
  IntRect _rect{};
  Vector2 _pivot{0.5f, 0.5f};
  float _ppu = kDefaultPixelsPerUnit;
};

}  // namespace eng
