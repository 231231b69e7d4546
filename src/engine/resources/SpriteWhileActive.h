#pragma once
// Gives the SpriteRenderer on its node a sprite from SVG art only while the node is active: the art
// is rasterised (through the TextureCache) when the node becomes active and let go when it stops
// being active, its cache entry dropped unless something else holds it. For big pictures that only
// some screens show (the win rosette): they cost nothing until shown and nothing after.
//
// The art is rasterised at the window's real pixels (the cache's pixels per unit × the device's
// PixelScale), not the logical screen's. The renderer's colour, order and node are untouched; only
// its sprite comes and goes. Art that can't be loaded leaves the renderer without a sprite (the
// cache logs why).

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class SpriteWhileActive : public Component {
 public:
  SpriteWhileActive(std::string svgPath, Vector2 worldSize, Vector2 pivot = {0.5f, 0.5f})
      : _path(std::move(svgPath)), _size(worldSize), _pivot(pivot) {}

  const std::string& ArtPath() const { return _path; }
  // Rasterises the art ahead of time, in the background (TextureCache::Prepare), so the frame
  // that makes the node active does not pay for it. While the node is active, its art is kept for
  // the next time instead (not let go when the node stops being active).
  void Prepare();
  // How many times the art was loaded.
  int Loads() const { return _loads; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string _path;
  Vector2 _size;
  Vector2 _pivot;
  int _loads = 0;
};

}  // namespace eng
