#pragma once
// A scene-object template stored among the level assets.
//
// A template's components do not exist until it is built, so the asset carries, beside the
// template itself, the level identity of the component on its root that implements ILevel
// (LevelComponent, owned by the asset and never placed in a scene; null when the template has no
// such component). The catalogue takes that identity, exactly as it takes a Level asset itself.

#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/levels/ILevel.h"

namespace game {

class LevelTemplateAsset : public eng::Object {
 public:
  LevelTemplateAsset() = default;
  LevelTemplateAsset(std::string name, eng::Prefab prefab, std::unique_ptr<ILevel> levelComponent)
      : Name(std::move(name)),
        Template(std::move(prefab)),
        LevelComponent(std::move(levelComponent)) {}

  std::string Name;
  eng::Prefab Template;
  std::unique_ptr<ILevel> LevelComponent;
};

}  // namespace game
