/*
 * Runs the material's blit on the device; the camera argument goes unused.
 */
#include "game/tools/VignettePostProcess.h"

namespace game {

void VignettePostProcess::OnRenderImage(eng::Camera&, eng::RenderDevice& device) {
  if (material) material->Blit(device);
}

}  // namespace game
