/*
 * Gives an installer the container of the scene it belongs to.
 */
#include "engine/core/SceneInstaller.h"

#include "engine/core/Scene.h"

namespace eng {

Container& SceneInstaller::GetContainer() const {
  return GetScene().GetContainer();
}

}  // namespace eng
