#pragma once
// The App owns every engine service of one running game world and drives its frames.
//
// One frame (Step):
//   1. Time advances by the frame's delta (scaled by the time scale).
//   2. Systems' BeginFrame phase (input is read here).
//   3. Scene: Starts of new components, then Updates.
//   4. Timed routines step, then tweens step.
//   5. Scene LateUpdates; systems' LateFrame phase (the painting kit paints here).
//   6. Destroyed objects are torn down.
//   7. Systems' Render phase.
//   8. A scene load asked for during the frame happens now.
//
// Engine services are given the App (or its Log) they belong to when they are created; nothing in
// the engine looks for a "current" App. Tests build a fresh App in a few lines, and any number of
// Apps may live side by side.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/app/Jobs.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace eng {

class TweenManager;
class Container;

enum class ScreenOrientation { Portrait, Landscape };

enum class FramePhase { BeginFrame, LateFrame, Render };

// A service that takes part in the frame. Systems are owned by the App and stepped in the
// order they were added.
class AppSystem {
 public:
  virtual ~AppSystem() = default;
  virtual void OnPhase(FramePhase, App&) {}
};

class App {
 public:
  using SceneRecipe = std::function<void(Scene&)>;

  App();
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  Log& GetLog() { return _log; }
  Time& GetTime() { return _time; }
  Random& GetRandom() { return _random; }
  RoutineScheduler& Routines() { return _routines; }
  TweenManager& Tweens() { return *_tweens; }
  // Background work (see Jobs.h for what a job may touch).
  Jobs& GetJobs() { return _jobs; }

  // Start-up settings.
  int TargetFrameRate() const { return _targetFrameRate; }
  void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
  ScreenOrientation Orientation() const { return _orientation; }
  void SetOrientation(ScreenOrientation o) { _orientation = o; }
  bool MultiTouchEnabled() const { return _multiTouch; }
  void SetMultiTouchEnabled(bool on) { _multiTouch = on; }

  // Layers: number by name, -1 when the table does not know the name.
  int LayerByName(std::string_view name) const;
  void SetLayerName(int layer, std::string name);

  // Scenes.
  void RegisterScene(std::string name, SceneRecipe recipe);
  bool HasScene(std::string_view name) const;
  // The active scene's name ("" before any scene exists; during start-up hooks, the first scene).
  const std::string& ActiveSceneName() const { return _activeSceneName; }
  Scene* ActiveScene() { return _scene.get(); }
  // What a scene of this App is built with; a scratch scene beside the active one uses it too.
  SceneServices Services() { return {*this, _log, _routines, *_tweens}; }
  // Replaces the active scene by the named one: at once while launching, otherwise at the end of
  // the current frame. Unknown names log an error and change nothing.
  void LoadScene(std::string_view name);

  // Hooks that run once per launch, before the first scene's objects are created.
  void AddStartupHook(std::function<void(App&)> hook);
  // Runs the start-up hooks and builds the first scene. Returns false when the scene could not be
  // set up (for instance a missing registration); the error is in the log.
  bool Launch(std::string_view firstScene);
  bool Failed() const { return _failed; }
  const std::string& FailureMessage() const { return _failure; }

  // One frame with the given unscaled delta in seconds.
  void Step(float unscaledDelta);
  // Frames stepped so far.
  int64_t FrameCount() const { return _time.FrameCount(); }

  // Quit request (window closed, --frames reached, a fatal error).
  void Quit(int exitCode = 0) {
    _quit = true;
    _exitCode = exitCode;
  }
  bool QuitRequested() const { return _quit; }
  int ExitCode() const { return _exitCode; }

  // Memory housekeeping: frees what nothing holds any more (cached art and the like). Services
  // register their part with AddHousekeeping; RunHousekeeping runs them all in order.
  void AddHousekeeping(std::function<void()> pass) { _housekeeping.push_back(std::move(pass)); }
  void RunHousekeeping() {
    ++_housekeepingRuns;
    for (auto& pass : _housekeeping) pass();
  }
  int HousekeepingRuns() const { return _housekeepingRuns; }

  // Systems.
  template <typename T, typename... Args>
  T& AddSystem(Args&&... args) {
    auto sys = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *sys;
    _systemIndex[std::type_index(typeid(T))] = sys.get();
    _systems.push_back(std::move(sys));
    return ref;
  }
  template <typename T>
  T* GetSystem() const {
    auto it = _systemIndex.find(std::type_index(typeid(T)));
    return it == _systemIndex.end() ? nullptr : static_cast<T*>(it->second);
  }

 private:
  bool BuildScene(const std::string& name);
  void RunPhase(FramePhase phase);

  Log _log;
  Jobs _jobs;
  Time _time;
  Random _random;
  RoutineScheduler _routines;
  std::unique_ptr<TweenManager> _tweens;
  std::vector<std::unique_ptr<AppSystem>> _systems;
  std::map<std::type_index, AppSystem*> _systemIndex;
  std::map<std::string, SceneRecipe, std::less<>> _sceneRecipes;
  std::unique_ptr<Scene> _scene;
  std::string _activeSceneName;
  std::string _pendingScene;
  std::vector<std::function<void(App&)>> _startupHooks;
  std::vector<std::function<void()>> _housekeeping;
  int _housekeepingRuns = 0;
  std::map<int, std::string> _layers;
  int _targetFrameRate = 60;
  ScreenOrientation _orientation = ScreenOrientation::Portrait;
  bool _multiTouch = true;
  bool _launching = false;
  bool _launched = false;
  bool _failed = false;
  std::string _failure;
  bool _quit = false;
  int _exitCode = 0;
};

}  // namespace eng
