#pragma once
// Materials of full-screen passes (a mesh's Material is in render/MeshRenderer.h). A pass has no
// shaders here: the image a camera drew is already in the device's output, and the material draws
// its effect over it, so the output becomes the image seen through the material.

#include <memory>

#include "engine/core/Math.h"

namespace eng {

class RenderDevice;
class Texture;

class PassMaterial {
 public:
  virtual ~PassMaterial() = default;
  // Passes the device's current output through the material, in place.
  virtual void Blit(RenderDevice& device) = 0;
};

// Darkens the edges of the image towards `color`: nothing inside `radius` (0 at the centre, 1 at
// the corners, measured on the ellipse that fits the output), full `intensity` at radius +
// softness and beyond, a smooth ramp between. The mask is a small texture made on first use and
// remade when a setting changes.
class VignetteMaterial : public PassMaterial {
 public:
  struct Settings {
    Color color = Color::Black();
    float intensity = 0.35f;  // 0..1: how much of `color` covers the corners
    float radius = 0.55f;
    float softness = 0.45f;
    bool operator==(const Settings&) const = default;
  };
  VignetteMaterial() = default;
  explicit VignetteMaterial(Settings settings) : _settings(settings) {}

  const Settings& GetSettings() const { return _settings; }
  void SetSettings(Settings settings) { _settings = settings; }

  // Coverage of `color` (0..1) at a point given in -1..1 across the output each way.
  float MaskAt(float u, float v) const;

  void Blit(RenderDevice& device) override;

 private:
  static constexpr int kMaskSize = 128;
  Settings _settings;
  Settings _built;
  RenderDevice* _builtFor = nullptr;
  std::shared_ptr<Texture> _mask;
};

}  // namespace eng
