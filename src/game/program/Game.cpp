#include "game/program/Game.h"

#include <cstdlib>
#include <filesystem>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/example/ExampleScene.h"
#include "engine/paint/PaintSystem.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/FilePrefStore.h"
#include "engine/resources/TextureCache.h"
#include "game/analytics/AnalyticsSettings.h"
#include "game/analytics/sdk/AppEventsSdk.h"
#include "game/content/ContentValidator.h"
#include "game/core/GameConstants.h"
#include "game/core/GameEngine.h"
#include "game/core/Prefs.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelPrefab.h"
#include "game/scene/GameAudio.h"
#include "game/scene/LevelBuilder.h"
#include "game/scene/MainScene.h"
#include "game/ui/example/ExampleScreen.h"

namespace game {

Game::Game() = default;

Game::~Game() {
  Prefs::SetStore(nullptr);
  sdk::AppEventsSdk::SetDataDir({});
  LevelController::SetAssetLoader({});
}

void Game::ConfigureLayers(eng::App& app) {
  app.SetLayerName(kVisibleLayer, std::string(GameConstants::VisibleLevelLayerName));
  app.SetLayerName(kInvisibleLayer, std::string(GameConstants::InvisibleLevelLayerName));
}

void Game::AddPlayFieldSystems(eng::App& app) {
  if (!app.GetSystem<eng::Physics>()) app.AddSystem<eng::Physics>();
  if (!app.GetSystem<eng::PaintSystem>()) {
    auto& paint = app.AddSystem<eng::PaintSystem>();
    paint.SetPointerOffset({0, -LevelPrefab::kPointerOffset});
  }
  if (auto* cache = app.GetSystem<eng::TextureCache>())
    app.AddHousekeeping([cache] { cache->UnloadUnused(); });
}

bool Game::Setup(eng::App& app, const GameOptions& options) {
  ConfigureLayers(app);

  _dataDir =
      options.dataDir.empty() ? eng::PlatformPrefPath("Brushline", "Brushline") : options.dataDir;
  if (_dataDir.empty()) {
    _dataDir = (std::filesystem::temp_directory_path() / "brushline").string();
    app.GetLog().Error("GAME: no preference folder on this platform; saving to " + _dataDir);
  }
  _prefs = std::make_unique<eng::FilePrefStore>(_dataDir, app.GetLog());
  Prefs::SetStore(_prefs.get());
  sdk::AppEventsSdk::SetDataDir(_dataDir);
  if (const char* token = std::getenv("BRUSHLINE_ATTRIBUTION_TOKEN"); token && *token)
    AnalyticsSettings::SetAttributionAppToken(token);

  AddPlayFieldSystems(app);
  GameAudio::ConfigureMixer(app);

  if (options.validateContent) {
    ContentReport report = ValidateContent(app);
    if (!report.Ok()) {
      for (const auto& p : report.problems) app.GetLog().Error("CONTENT: " + p.ToString());
      app.GetLog().Error("GAME: the content has " + std::to_string(report.problems.size()) +
                         " problem(s); the game does not start");
      return false;
    }
  }

  LevelController::SetAssetLoader(MakeLevelAssetLoader(app));
  // The start-up routine makes sure the main scene runs; a developer scene asked for by name
  // (--scene) is left alone.
  if (options.firstScene == "Main") GameEngine::RegisterStartupHook(app);
  MainSceneOptions mainOptions{options.session};
  app.RegisterScene("Main",
                    [mainOptions](eng::Scene& scene) { BuildMainScene(scene, mainOptions); });
  eng::RegisterExampleScene(app, {}, BuildExampleScreen);
  if (options.firstScene != "Main" && !app.HasScene(options.firstScene)) {
    app.GetLog().Error("GAME: there is no scene named " + options.firstScene);
    return false;
  }
  return app.Launch(options.firstScene);
}

}  // namespace game
