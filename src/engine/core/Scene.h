#pragma once
// A scene: the tree of nodes and the lifecycle of their components.
//
// Frame order (driven by the App): Starts of new components, Updates (by execution order), then
// routines and tweens step, then LateUpdates, then nodes and components destroyed during the frame
// are torn down (FlushDestroyed, a bounded number of passes so OnDestroy may destroy more).
//
// Construction: between BeginConstruction and FinishConstruction no Awake/OnEnable runs. Finish
// injects every new component (when given a container) and only then runs Awake and OnEnable in
// execution order (tree order for equal orders). Scenes built from a recipe and prefab copies are
// constructed this way, so Awake sees the whole tree.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/di/Container.h"

namespace eng {

class App;
class Container;
class Log;
class RoutineScheduler;
class TweenManager;

// The services of the App a scene belongs to. The App hands them over when it builds the scene;
// they outlive it.
struct SceneServices {
  App& app;
  Log& log;
  RoutineScheduler& routines;
  TweenManager& tweens;
};

class Scene {
 public:
  Scene(const SceneServices& services, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return _name; }
  App& GetApp() const { return _services.app; }
  Log& GetLog() const { return _services.log; }
  RoutineScheduler& Routines() const { return _services.routines; }
  TweenManager& Tweens() const { return _services.tweens; }
  // The scene's dependency-injection container (filled by its installers).
  Container& GetContainer() { return _container; }

  Node& CreateNode(std::string name, Node* parent = nullptr);
  size_t RootCount() const { return _roots.size(); }
  Node* GetRoot(size_t i) const { return i < _roots.size() ? _roots[i].get() : nullptr; }
  // Depth-first search of the whole scene by exact name.
  Node* FindNode(std::string_view name) const;

  template <typename T>
  void FindComponents(std::vector<T*>& out, bool includeInactive = false) const {
    for (auto& r : _roots) r->GetComponentsInChildren(out, includeInactive);
  }
  template <typename T>
  T* FindComponent(bool includeInactive = false) const {
    for (auto& r : _roots)
      if (auto* t = r->template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

  // Deferred destruction at the end of the frame. Destroying twice is harmless.
  void Destroy(Node& node);
  void Destroy(Component& component);
  // Tears the node and its subtree down at once, as the end of the frame would (OnDestroy runs;
  // what they destroy in turn goes at the end of the frame), and frees it, so what it held (its
  // textures, its canvases) is released before the caller builds something new. Only for a
  // subtree none of whose code is running and which nothing reaches except through Ref: the
  // play field replacing the level it showed. Refs to it are empty afterwards.
  void DestroyNow(Node& node);

  void BeginConstruction();
  void FinishConstruction(Container* container);
  bool UnderConstruction() const { return _constructionDepth > 0; }
  // True while the scene itself is being destroyed (its nodes' OnDestroy hooks run then).
  bool TearingDown() const { return _tearingDown; }

  // Frame phases, called by the App.
  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  void FlushDestroyed();

  size_t ComponentCount() const { return _liveComponents; }

 private:
  friend class Node;
  friend class Component;
  void Register(Component& c);
  void Awaken(Component& c);
  void Enable(Component& c);
  void Disable(Component& c);
  void OnNodeActivated(Node& n);
  void OnNodeDeactivated(Node& n);
  void TearDown(Node& n);
  void TearDown(Component& c);
  void RemoveFromUpdates(Component& c);
  void MergePending();
  std::unique_ptr<Node> DetachRoot(Node* node);
  template <typename F>
  static void ForEachComponent(Node& n, F&& f);

  SceneServices _services;
  std::string _name;
  Container _container;
  std::vector<std::unique_ptr<Node>> _roots;
  std::vector<Component*> _updates;     // sorted by (ExecutionOrder, serial); null = removed
  std::vector<Component*> _pendingAdd;  // joins _updates at the next frame
  std::vector<Component*> _pendingStart;
  std::vector<Component*> _startScratch;
  std::vector<Component*> _constructed;
  std::vector<Ref<Node>> _destroyNodes;
  std::vector<Ref<Component>> _destroyComponents;
  int _constructionDepth = 0;
  bool _updatesDirty = false;
  bool _tearingDown = false;
  long _nextSerial = 0;
  size_t _liveComponents = 0;
};

// A recipe that builds a node tree: level objects and pool copies are built, not copied.
class Prefab {
 public:
  using Recipe = std::function<Node&(Scene&)>;
  Prefab() = default;
  Prefab(std::string name, Recipe recipe) : _name(std::move(name)), _recipe(std::move(recipe)) {}
  const std::string& Name() const { return _name; }
  bool Valid() const { return static_cast<bool>(_recipe); }
  // Builds a fresh copy at the scene root (or under parent) at `position` (world), identity
  // rotation. Creation hooks run once the whole copy exists; `container` injects it when given.
  Node& Instantiate(Scene& scene, Vector3 position, Node* parent = nullptr,
                    Container* container = nullptr) const;
  // The same at the scene root, keeping the rotation and scale the recipe gives the copy.
  Node& InstantiateAsBuilt(Scene& scene, Vector3 position, Container* container = nullptr) const;

 private:
  std::string _name;
  Recipe _recipe;
};

}  // namespace eng
