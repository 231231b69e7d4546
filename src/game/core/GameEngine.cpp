/*
 * Registers the scene's listed objects for injection and applies the settings the App starts with.
 * The two jobs are separate: InstallBindings works on an instance and its scene's container, while
 * Initialize is static and needs no GameEngine object.
 */
#include "game/core/GameEngine.h"

#include <fmt/format.h>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "game/core/GameConstants.h"
#include "game/core/GameServices.h"
#include "game/core/PrefsManager.h"

namespace game {

namespace {

template <typename T>
void BindAll(eng::Log& log, eng::Container& container, const std::vector<T*>& entries,
             const char* listName) {
  for (size_t i = 0; i < entries.size(); ++i) {
    // Tested first because the binding below dereferences the entry; later entries are still
    // registered.
    if (entries[i] == nullptr) {
      log.ErrorF("GameEngine: entry {} of {} is empty; nothing registered for it", i, listName);
      continue;
    }
    container.BindAsRuntimeType(*entries[i]);
  }
}

}  // namespace

void GameEngine::InstallBindings() {
  eng::Container& container = GetContainer();
  BindAll(GetApp().GetLog(), container, _componentsToBind, "_componentsToBind");
  BindAll(GetApp().GetLog(), container, _dataAssetsToBind, "_dataAssetsToBind");
  container.Bind<GameEngine>(*this);
}

void GameEngine::RegisterStartupHook(eng::App& app) {
  app.AddStartupHook(&GameEngine::Initialize);
}

void GameEngine::Initialize(eng::App& app) {
  app.SetTargetFrameRate(GameConstants::TargetFrameRate);
  app.SetOrientation(GameConstants::ScreenOrientation);
  app.SetMultiTouchEnabled(GameConstants::MultiTouchEnabled);
  // Skipped when the main scene is already active, so it isn't loaded a second time.
  if (app.ActiveSceneName() != GameConstants::MainSceneName)
    app.LoadScene(GameConstants::MainSceneName);
  // Consumes the first-launch flag; start-up does nothing else with it.
  static_cast<void>(PrefsManager::FirstBoot(GameServices::Of(app).PrefStore()));
}

}  // namespace game
