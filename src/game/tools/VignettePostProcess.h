#pragma once
// Passes everything its camera draws through a material (a vignette, by the game's content)
// each time that camera renders. Put it on the camera's node; without a material it does nothing.

#include <memory>

#include "engine/render/CameraPostProcess.h"
#include "engine/render/PassMaterial.h"

namespace game {

class VignettePostProcess : public eng::CameraPostProcess {
 public:
  VignettePostProcess() = default;
  explicit VignettePostProcess(std::shared_ptr<eng::PassMaterial> m) : material(std::move(m)) {}

  // Set by the content.
  std::shared_ptr<eng::PassMaterial> material;

  void OnRenderImage(eng::Camera& camera, eng::RenderDevice& device) override;
};

}  // namespace game
