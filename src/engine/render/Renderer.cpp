#include "engine/render/Renderer.h"

#include "engine/core/Node.h"

namespace eng {

float Renderer::SortDepth() const {
  return GetNode().Position().z;
}

}  // namespace eng
