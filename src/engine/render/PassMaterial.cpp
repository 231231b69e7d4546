/*
 * Paints the vignette as one stretched quad whose texture holds the colour and, in alpha, the
 * coverage from MaskAt.
 */
#include "engine/render/PassMaterial.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"

namespace eng {

float VignetteMaterial::MaskAt(float u, float v) const {
  float d = std::sqrt((u * u + v * v) * 0.5f);  // 1 at the corners
  float soft = std::max(_settings.softness, 1e-4f);
  // With the default settings, d = 0.775 is halfway up the ramp, so coverage is 0.35 × 0.5 =
  // 0.175.
  float t = std::clamp((d - _settings.radius) / soft, 0.0f, 1.0f);
  float ramp = t * t * (3 - 2 * t);
  return Clamp01(_settings.intensity) * ramp;
}

void VignetteMaterial::Blit(RenderDevice& device) {
  // The mask is tied to the device that created it, so another device forces a rebuild too.
  if (!_mask || _builtFor != &device || !(_built == _settings)) {
    Image mask(kMaskSize, kMaskSize);
    Color32 c = Color32::From(_settings.color);
    for (int y = 0; y < kMaskSize; ++y) {
      for (int x = 0; x < kMaskSize; ++x) {
        float u = (static_cast<float>(x) + 0.5f) / kMaskSize * 2 - 1;
        float v = (static_cast<float>(y) + 0.5f) / kMaskSize * 2 - 1;
        c.a = static_cast<uint8_t>(std::lround(MaskAt(u, v) * 255.0f));
        mask.SetPixel32(x, y, c);
      }
    }
    _mask = device.CreateTexture(mask);
    _built = _settings;
    _builtFor = &device;
    // With no mask stored, the next Blit tries again.
    if (!_mask) return;
  }
  Rect whole{0, 0, static_cast<float>(device.OutputWidth()),
             static_cast<float>(device.OutputHeight())};
  device.DrawTexture(*_mask, {}, whole, 0, false, false, Color32{255, 255, 255, 255});
}

}  // namespace eng
