/*
 * Keeps a tree of nodes and carries their components through Awake, OnEnable, Start, the updates,
 * OnDisable and OnDestroy. A new component enters through Register, waits in _pendingAdd until
 * RunStarts merges it into the sorted _updates, and gets its Start through _pendingStart once it
 * has been enabled. Removal nulls an entry of _updates instead of erasing it, so the frame loops
 * can go on while hooks destroy things. RunStarts has to come before RunUpdates in a frame, since
 * it compacts and renumbers that list.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/di/Container.h"

namespace eng {

namespace {
constexpr size_t kNoSlot = static_cast<size_t>(-1);
constexpr int kMaxDestroyPasses = 8;

}  // namespace

template <typename F>
void Scene::ForEachComponent(Node& n, F&& f) {
  // Index loops: hooks may add components or children while we walk.
  for (size_t i = 0; i < n._components.size(); ++i) f(*n._components[i]);
  for (size_t i = 0; i < n._children.size(); ++i) ForEachComponent(*n._children[i], f);
}

Scene::Scene(const SceneServices& services, std::string name)
    : _services(services), _name(std::move(name)) {
  _updates.reserve(1024);
  _pendingAdd.reserve(256);
  _pendingStart.reserve(256);
  _startScratch.reserve(256);
}

// All roots are torn down before the first is freed, so an OnDestroy hook can still reach nodes
// under another root.
Scene::~Scene() {
  _tearingDown = true;
  for (auto& r : _roots) TearDown(*r);
  _roots.clear();
}

Node& Scene::CreateNode(std::string name, Node* parent) {
  auto node = std::make_unique<Node>(*this, std::move(name));
  Node& ref = *node;
  ref._parent = parent;
  if (parent) {
    ref._activeInHierarchy = parent->_activeInHierarchy;
    parent->_children.push_back(std::move(node));
  } else {
    _roots.push_back(std::move(node));
  }
  return ref;
}

std::unique_ptr<Node> Scene::DetachRoot(Node* node) {
  for (auto it = _roots.begin(); it != _roots.end(); ++it) {
    if (it->get() == node) {
      auto up = std::move(*it);
      _roots.erase(it);
      return up;
    }
  }
  return nullptr;
}

Node* Scene::FindNode(std::string_view name) const {
  for (auto& r : _roots) {
    if (r->Name() == name) return r.get();
    if (Node* n = r->FindDescendant(name)) return n;
  }
  return nullptr;
}

// The serial breaks ties between equal execution orders. During construction the component is only
// collected for FinishConstruction; otherwise its Awake runs before this returns, if its node is
// active.
void Scene::Register(Component& c) {
  c._serial = _nextSerial++;
  ++_liveComponents;
  _pendingAdd.push_back(&c);
  if (_constructionDepth > 0) {
    _constructed.push_back(&c);
    return;
  }
  if (c._node->ActiveInHierarchy()) Awaken(c);
}

void Scene::Awaken(Component& c) {
  if (c._awoken || c._destroyed) return;
  // Set before the hook, so a nested call made from Awake returns at once.
  c._awoken = true;
  c.Awake();
  // Checked after Awake, which may have disabled the component or already caused its OnEnable.
  if (c.IsActiveAndEnabled() && !c._enabledState) Enable(c);
}

void Scene::Enable(Component& c) {
  c._enabledState = true;
  // Disabling and enabling again before the first Start queues the component twice; RunStarts
  // skips the second entry because _started is set by then.
  if (!c._started) _pendingStart.push_back(&c);
  c.OnEnable();
}

void Scene::Disable(Component& c) {
  c._enabledState = false;
  c.OnDisable();
}

void Scene::OnNodeActivated(Node& n) {
  ForEachComponent(n, [this](Component& c) {
    // The walk covers the whole subtree, but a child that is itself switched off stays inactive
    // under an active parent.
    if (!c._node->ActiveInHierarchy() || c._destroyed) return;
    if (!c._awoken) {
      if (_constructionDepth == 0) Awaken(c);
    } else if (c._enabled && !c._enabledState) {
      Enable(c);
    }
  });
}

void Scene::OnNodeDeactivated(Node& n) {
  ForEachComponent(n, [this](Component& c) {
    if (c._node->ActiveInHierarchy()) return;
    Routines().StopAll(c);
    if (c._enabledState) Disable(c);
  });
}

void Scene::BeginConstruction() {
  ++_constructionDepth;
}

void Scene::FinishConstruction(Container* container) {
  if (_constructionDepth == 0) return;
  // Constructions nest: only the outermost call goes on, and its container injects everything
  // collected, whatever the inner calls passed.
  if (--_constructionDepth > 0) return;
  std::vector<Component*> batch;
  // Emptied before any hook runs, so a construction begun inside Awake collects into a fresh list.
  batch.swap(_constructed);
  if (container)
    for (Component* c : batch) c->Inject(*container);
  std::stable_sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
    return a->ExecutionOrder() < b->ExecutionOrder();
  });
  for (Component* c : batch)
    if (!c->_destroyed && c->_node->ActiveInHierarchy()) Awaken(*c);
}

void Scene::MergePending() {
  if (_updatesDirty) {
    // Nulls must go before the merge, because the comparator dereferences its arguments.
    _updates.erase(std::remove(_updates.begin(), _updates.end(), nullptr), _updates.end());
    _updatesDirty = false;
  }
  if (!_pendingAdd.empty()) {
    auto cmp = [](const Component* a, const Component* b) {
      int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
      return oa != ob ? oa < ob : a->_serial < b->_serial;
    };
    // Entries before mid are already sorted, so only the new tail needs sorting. Orders 0, 0, 5
    // with 5, -1 pending become -1, 0, 0, 5, 5, the older 5 first by its serial.
    size_t mid = _updates.size();
    _updates.insert(_updates.end(), _pendingAdd.begin(), _pendingAdd.end());
    _pendingAdd.clear();
    std::sort(_updates.begin() + static_cast<long>(mid), _updates.end(), cmp);
    std::inplace_merge(_updates.begin(), _updates.begin() + static_cast<long>(mid), _updates.end(),
                       cmp);
  }
  // Compacting and merging both shift entries, and RemoveFromUpdates relies on the slot to find
  // its entry without a search.
  for (size_t i = 0; i < _updates.size(); ++i) _updates[i]->_updateSlot = i;
}

void Scene::RunStarts() {
  MergePending();
  // Starts may enable more components; those start next frame.
  _startScratch.clear();
  _startScratch.swap(_pendingStart);
  for (Component* c : _startScratch) {
    // A component that is inactive now loses its place in the queue; Enable queues it again later,
    // as it is still not started.
    if (c->_started || c->_destroyed || !c->IsActiveAndEnabled()) continue;
    c->_started = true;
    c->Start();
  }
  _startScratch.clear();
}

void Scene::RunUpdates() {
  // The length holds for the whole loop: components added by an Update go to _pendingAdd, and
  // removed ones leave a null.
  const size_t n = _updates.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = _updates[i];
    if (c && c->_started && c->IsActiveAndEnabled()) c->Update();
  }
}

void Scene::RunLateUpdates() {
  const size_t n = _updates.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = _updates[i];
    if (c && c->_started && c->IsActiveAndEnabled()) c->LateUpdate();
  }
}

void Scene::Destroy(Node& node) {
  if (node._pendingDestroy) return;
  node._pendingDestroy = true;
  // Held as a Ref, so the entry reads as empty if the node is freed before the flush.
  _destroyNodes.emplace_back(&node);
}

void Scene::DestroyNow(Node& node) {
  TearDown(node);
  std::unique_ptr<Node> up = node._parent ? node._parent->DetachChild(&node) : DetachRoot(&node);
  up.reset();  // a queued Destroy of it (or of a node inside it) now finds an empty Ref
}

void Scene::Destroy(Component& component) {
  if (component._pendingDestroy) return;
  component._pendingDestroy = true;
  _destroyComponents.emplace_back(&component);
}

void Scene::RemoveFromUpdates(Component& c) {
  // The slot counts only if the entry there is this very component; otherwise it may still be
  // waiting in _pendingAdd.
  if (c._updateSlot != kNoSlot && c._updateSlot < _updates.size() &&
      _updates[c._updateSlot] == &c) {
    _updates[c._updateSlot] = nullptr;
    _updatesDirty = true;
  } else {
    auto it = std::find(_pendingAdd.begin(), _pendingAdd.end(), &c);
    if (it != _pendingAdd.end()) _pendingAdd.erase(it);
  }
  c._updateSlot = kNoSlot;
  std::erase(_pendingStart, &c);
  auto pc = std::find(_constructed.begin(), _constructed.end(), &c);
  if (pc != _constructed.end()) _constructed.erase(pc);
}

void Scene::TearDown(Component& c) {
  if (c._destroyed) return;
  Routines().StopAll(c);
  if (c._enabledState) Disable(c);
  // Set before OnDestroy, so a nested teardown of the same component returns early and its hooks
  // run once.
  c._destroyed = true;
  // A component that never had its Awake gets no OnDestroy either.
  if (c._awoken) c.OnDestroy();
  Routines().StopAll(c);  // OnDestroy may not leave routines behind
  RemoveFromUpdates(c);
  --_liveComponents;
}

// Two walks, so the whole subtree has had its OnDisable before the first OnDestroy runs.
void Scene::TearDown(Node& n) {
  n._pendingDestroy = true;
  ForEachComponent(n, [this](Component& c) {
    Routines().StopAll(c);
    if (c._enabledState) Disable(c);
  });
  ForEachComponent(n, [this](Component& c) { TearDown(c); });
}

void Scene::FlushDestroyed() {
  // Each pass takes what the previous one queued. In a chain of ten nodes where each OnDestroy
  // destroys the next, eight go now, the error is logged, and the last two go in the next flush.
  for (int pass = 0; pass < kMaxDestroyPasses; ++pass) {
    if (_destroyNodes.empty() && _destroyComponents.empty()) return;
    std::vector<Ref<Component>> comps;
    comps.swap(_destroyComponents);
    for (auto& rc : comps) {
      Component* c = rc.Get();
      if (!c) continue;
      TearDown(*c);
      Node& owner = c->GetNode();
      auto& list = owner._components;
      for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
          list.erase(it);
          break;
        }
    }
    std::vector<Ref<Node>> nodes;
    // Taken after the components are done, so a node destroyed by their OnDestroy still goes in
    // this pass.
    nodes.swap(_destroyNodes);
    for (auto& rn : nodes) {
      Node* n = rn.Get();
      if (!n) continue;  // already gone with a destroyed parent
      TearDown(*n);
      std::unique_ptr<Node> up = n->_parent ? n->_parent->DetachChild(n) : DetachRoot(n);
      up.reset();
    }
  }
  if (!_destroyNodes.empty() || !_destroyComponents.empty())
    GetLog().Error("SCENE: objects kept destroying others; the rest goes at the next frame");
}

Node& Prefab::Instantiate(Scene& scene, Vector3 position, Node* parent,
                          Container* container) const {
  scene.BeginConstruction();
  Node& root = _recipe(scene);
  // Parented before SetPosition, because the position is in world space and must hold under the
  // new parent.
  if (parent) root.SetParent(parent, false);
  root.SetLocalEulerAngles({});
  root.SetPosition(position);
  scene.FinishConstruction(container);
  return root;
}

Node& Prefab::InstantiateAsBuilt(Scene& scene, Vector3 position, Container* container) const {
  scene.BeginConstruction();
  Node& root = _recipe(scene);
  // A recipe may have hung its node under another; the copy is moved to the scene root.
  if (root.Parent()) root.SetParent(nullptr, false);
  root.SetPosition(position);
  scene.FinishConstruction(container);
  return root;
}

}  // namespace eng
