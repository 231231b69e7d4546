#pragma once
// A full-screen pass after a camera has drawn: put a CameraPostProcess on the camera's node and
// the render system calls OnRenderImage every time that camera renders, after its renderers have
// drawn and while its output (the screen or its target) is still the device's output. Passes run
// in component order, only while active and enabled.

#include "engine/core/Component.h"

namespace eng {

class Camera;
class RenderDevice;

class CameraPostProcess : public Component {
 public:
  virtual void OnRenderImage(Camera& camera, RenderDevice& device) = 0;
};

}  // namespace eng
