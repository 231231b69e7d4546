#pragma once
// The composition root of the main scene.
//
// As the scene's installer it registers the scene components and data assets that the content
// lists, each under exactly its own run-time class (a derived class is reachable only under its
// own class, never under a base or an interface), and then itself under GameEngine. Consumers
// receive them through Inject; a consumer whose class is not registered makes the scene's set-up
// fail with an error naming the consumer and the class.
//
// Initialize is the start-up hook: once per launch, before the first scene's objects exist, it
// applies the fixed start-up settings, makes sure the scene "Main" is the one that runs and
// consumes the first-launch flag. RegisterStartupHook hands it to the App.

#include <vector>

#include "engine/app/App.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstaller.h"

namespace game {

class GameEngine : public eng::SceneInstaller {
 public:
  // Set by the content. Not owned; the entries must outlive the scene's container. An empty
  // (null) entry is a content mistake: it is logged with its list and position and skipped.
  void SetComponentsToBind(std::vector<eng::Component*> components) {
    _componentsToBind = std::move(components);
  }
  void SetDataAssetsToBind(std::vector<eng::Object*> assets) {
    _dataAssetsToBind = std::move(assets);
  }
  const std::vector<eng::Component*>& ComponentsToBind() const { return _componentsToBind; }
  const std::vector<eng::Object*>& DataAssetsToBind() const { return _dataAssetsToBind; }

  // Called by the scene set-up before any component is injected or awoken.
  void InstallBindings() override;

  // Adds Initialize to the App's start-up hooks. Call once, before App::Launch.
  static void RegisterStartupHook(eng::App& app);

 private:
  static void Initialize(eng::App& app);

  std::vector<eng::Component*> _componentsToBind;
  std::vector<eng::Object*> _dataAssetsToBind;
};

}  // namespace game
