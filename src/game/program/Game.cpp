#include "game/program/Game.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/example/ExampleScene.h"
#include "engine/paint/PaintSystem.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/prefs/FilePrefStore.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureCache.h"
#include "engine/runner/WindowMode.h"
#include "game/analytics/AnalyticsSettings.h"
#include "game/analytics/sdk/AppEventsSdk.h"
#include "game/content/ContentCheckRecord.h"
#include "game/core/GameConstants.h"
#include "game/core/GameEngine.h"
#include "game/core/GameServices.h"
#include "game/core/Prefs.h"
#include "game/importer/ImportIntoGame.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelPrefab.h"
#include "game/program/ContentValidator.h"
#include "game/scene/ExampleScreen.h"
#include "game/scene/GameAudio.h"
#include "game/scene/LevelBuilder.h"
#include "game/scene/MainScene.h"

namespace game {

// Defined here, where FilePrefStore.h is included, because the header only forward-declares
// PrefStore and the unique_ptr member needs the full type.
Game::Game() = default;

namespace {

// A new, empty folder under the system's temporary folder; "" (with the reason in `error`) when
// none can be made.
std::string MakeTemporaryFolder(const std::string& prefix, std::string& error) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) {
    error = ec.message();
    return {};
  }
  std::string pattern = (base / (prefix + "XXXXXX")).string();
  // mkdtemp creates the folder and overwrites the six X characters in this buffer, so the pattern
  // itself becomes the unique path that is returned.
  if (!::mkdtemp(pattern.data())) {
    error = pattern + ": " + std::strerror(errno);
    return {};
  }
  return pattern;
}

}  // namespace

Game::~Game() {
  if (_app) {
    GameServices::Of(*_app).SetPrefStore(nullptr);
    sdk::AppEventsSdk::SetDataDir(*_app, {});
  }
  _prefs.reset();
  if (_temporaryDataDir) {
    std::error_code ec;
    std::filesystem::remove_all(_dataDir, ec);
  }
}

void Game::ConfigureLayers(eng::App& app) {
  app.SetLayerName(kVisibleLayer, std::string(GameConstants::VisibleLevelLayerName));
  app.SetLayerName(kInvisibleLayer, std::string(GameConstants::InvisibleLevelLayerName));
}

void Game::AddPlayFieldSystems(eng::App& app) {
  if (!app.GetSystem<eng::Physics>()) app.AddSystem<eng::Physics>();
  // The pointer offset and the housekeeping belong to a paint system added here. One that is
  // already on the app keeps its own offset and gets no second housekeeping entry.
  if (!app.GetSystem<eng::PaintSystem>()) {
    auto& paint = app.AddSystem<eng::PaintSystem>();
    paint.SetPointerOffset({0, -LevelPrefab::kPointerOffset});
    // Canvases kept for the next level and not taken by it go with the next pass.
    app.AddHousekeeping([&paint] { paint.DropSpareCanvases(); });
  }
  if (auto* cache = app.GetSystem<eng::TextureCache>())
    app.AddHousekeeping([cache] { cache->UnloadUnused(); });
}

bool Game::Setup(eng::App& app, const GameOptions& options) {
  _app = &app;
  ConfigureLayers(app);

  if (options.dataDir.empty() && options.session.mode == LevelSession::Mode::Autoplay) {
    std::string error;
    _dataDir = MakeTemporaryFolder("brushline-autoplay-", error);
    if (_dataDir.empty()) {
      app.GetLog().Error("GAME: autoplay can't make its temporary data folder: " + error);
      return false;
    }
    _temporaryDataDir = true;
    app.GetLog().Info("GAME: autoplay keeps its saves in " + _dataDir +
                      " (removed at exit); the player's progress is left alone");
  } else {
    _dataDir =
        options.dataDir.empty() ? eng::PlatformPrefPath("Brushline", "Brushline") : options.dataDir;
  }
  if (_dataDir.empty()) {
    _dataDir = (std::filesystem::temp_directory_path() / "brushline").string();
    app.GetLog().Error("GAME: no preference folder on this platform; saving to " + _dataDir);
  }
  _prefs = std::make_unique<eng::FilePrefStore>(_dataDir, app.GetLog());
  GameServices::Of(app).SetPrefStore(_prefs.get());
  // Fullscreen or windowed, as the player left it (F11 or Alt+Enter switch it).
  if (auto* platform = app.GetSystem<eng::PlatformSystem>();
      platform && !app.GetSystem<eng::WindowMode>())
    app.AddSystem<eng::WindowMode>(platform->Get(), *_prefs, app.GetLog());
  sdk::AppEventsSdk::SetDataDir(app, _dataDir);
  if (const char* token = std::getenv("BRUSHLINE_ATTRIBUTION_TOKEN"); token && *token)
    AnalyticsSettings::SetAttributionAppToken(token);

  AddPlayFieldSystems(app);
  GameAudio::ConfigureMixer(app);

  if (options.validateContent) {
    // Checked once for each content and build: the record in the data folder says it passed.
    auto* resources = app.GetSystem<eng::Resources>();
    const std::string fingerprint = resources ? ContentFingerprint(resources->Root()) : "";
    if (ContentPassedBefore(_dataDir, fingerprint)) {
      app.GetLog().Info("GAME: the content is as it was when it last passed its check");
    } else {
      ContentReport report = ValidateContent(app, ContentScope::Start);
      if (!report.Ok()) {
        for (const auto& p : report.problems) app.GetLog().Error("CONTENT: " + p.ToString());
        app.GetLog().Error("GAME: the content has " + std::to_string(report.problems.size()) +
                           " problem(s); the game does not start");
        return false;
      }
      // A check a rendering error left unfinished is not recorded as passed: the next start
      // checks again. The game starts; its stages say so if they cannot be scored.
      if (report.Complete())
        RecordContentPassed(_dataDir, fingerprint, app.GetLog());
      else
        app.GetLog().Error(report.RenderErrorLine());
    }
  }

  // Pictures the player dropped into <data>/pictures become levels, each once.
  ImportDroppedPictures(app, _dataDir);
  LevelController::SetAssetLoader(app, MakeLevelAssetLoader(app, _dataDir));
  // The start-up routine makes sure the main scene runs; a developer scene asked for by name
  // (--scene) is left alone.
  if (options.firstScene == "Main") GameEngine::RegisterStartupHook(app);
  MainSceneOptions mainOptions = MainSceneWith(options.session);
  mainOptions.dataDir = _dataDir;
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
