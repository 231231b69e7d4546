#pragma once
// A component that registers a scene's collaborators in the scene's container. When a scene is
// set up, every installer's InstallBindings runs before any component is injected or awoken.

#include "engine/core/Component.h"
#include "engine/di/Container.h"

namespace eng {

class SceneInstaller : public Component {
 public:
  virtual void InstallBindings() = 0;
  Container& GetContainer() const;
};

}  // namespace eng
