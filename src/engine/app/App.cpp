/*
 * Owns the running scene and drives the frame loop. Scenes are registered as named recipes; Launch
 * runs the startup hooks and builds the first one, and Step then advances time, systems, scene,
 * routines and tweens in a fixed order. LoadScene only records a name, and the switch happens at
 * the end of a Step, so a scene is not replaced while its own updates run.
 */
#include "engine/app/App.h"

#include "engine/core/SceneInstaller.h"
#include "engine/di/Container.h"
#include "engine/tween/TweenManager.h"

namespace eng {

App::App() : _routines(_time, _log), _tweens(std::make_unique<TweenManager>(_log)) {
  _layers[0] = "Default";
  _layers[5] = "UI";
}

App::~App() {
  // Scene teardown runs OnDisable/OnDestroy hooks, which may still use the services.
  _scene.reset();
  _routines.StopEverything();
  _systems.clear();
}

int App::LayerByName(std::string_view name) const {
  for (auto& [num, n] : _layers)
    if (n == name) return num;
  return -1;
}

void App::SetLayerName(int layer, std::string name) {
  _layers[layer] = std::move(name);
}

// Registering a name again replaces its recipe.
void App::RegisterScene(std::string name, SceneRecipe recipe) {
  _sceneRecipes[std::move(name)] = std::move(recipe);
}

bool App::HasScene(std::string_view name) const {
  return _sceneRecipes.find(name) != _sceneRecipes.end();
}

// The last valid request before the switch wins; an unknown name is logged and leaves an earlier
// request standing.
void App::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    _log.Error("SCENE: no scene named " + std::string(name));
    return;
  }
  _pendingScene = std::string(name);
}

void App::AddStartupHook(std::function<void(App&)> hook) {
  _startupHooks.push_back(std::move(hook));
}

bool App::Launch(std::string_view firstScene) {
  // A repeated call builds nothing and reports whether any scene build has failed so far.
  if (_launched) return !_failed;
  _launched = true;
  _launching = true;
  _activeSceneName = std::string(firstScene);
  for (auto& hook : _startupHooks) hook(*this);
  _launching = false;
  // A startup hook may call LoadScene to override the first scene.
  std::string name = _pendingScene.empty() ? std::string(firstScene) : _pendingScene;
  _pendingScene.clear();
  return BuildScene(name);
}

bool App::BuildScene(const std::string& name) {
  auto it = _sceneRecipes.find(name);
  if (it == _sceneRecipes.end()) {
    _failed = true;
    _failure = "SCENE: no scene named " + name;
    _log.Error(_failure);
    return false;
  }
  // The old scene is destroyed before the new one exists, so the two never overlap.
  _scene.reset();
  _activeSceneName = name;
  _scene = std::make_unique<Scene>(Services(), name);
  Scene& scene = *_scene;
  try {
    scene.BeginConstruction();
    it->second(scene);
    std::vector<SceneInstaller*> installers;
    scene.FindComponents(installers, true);
    // Installers are found only after the recipe has created them, and must add their bindings
    // before FinishConstruction receives the container.
    for (SceneInstaller* inst : installers) inst->InstallBindings();
    scene.FinishConstruction(&scene.GetContainer());
  } catch (const std::exception& e) {
    _failed = true;
    _failure = e.what();
    _log.Error(std::string("SCENE: couldn't set up ") + name + ": " + e.what());
    return false;
  }
  return true;
}

void App::RunPhase(FramePhase phase) {
  for (auto& s : _systems) s->OnPhase(phase, *this);
}

void App::Step(float unscaledDelta) {
  _time.BeginFrame(unscaledDelta);
  RunPhase(FramePhase::BeginFrame);
  if (_scene) {
    _scene->RunStarts();
    _scene->RunUpdates();
  }
  _routines.Step();
  _tweens->Step(_time.DeltaTime());
  // Runs after routines and tweens, so late updates such as the Rig's see the values those wrote
  // this frame.
  if (_scene) _scene->RunLateUpdates();
  RunPhase(FramePhase::LateFrame);
  if (_scene) _scene->FlushDestroyed();
  RunPhase(FramePhase::Render);
  if (!_pendingScene.empty()) {
    std::string name = std::move(_pendingScene);
    // Cleared before building, so a LoadScene call made during construction stays queued for the
    // next Step.
    _pendingScene.clear();
    if (!BuildScene(name)) Quit(1);
  }
}

}  // namespace eng
