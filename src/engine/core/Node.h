#pragma once
// A scene node: name, active flag, layer, parent and ordered children, transform, components.
//
// Transform: local position, local Euler rotation in degrees and local scale. World transforms
// compose parent first. The play field is 2D: only the rotation about z turns points; rotations
// about x and y are stored (so tweens and content can read them back) but do not move anything.
//
// Nodes are created and destroyed through their Scene. Destroy is deferred to the end of the frame.

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class Scene;
class App;

class Node final : public Object {
 public:
  Node(Scene& scene, std::string name);
  ~Node() override;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  Scene& GetScene() const { return *_scene; }
  App& GetApp() const;

  // Active flags. ActiveInHierarchy is true when this node and all its parents are active.
  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  int Layer() const { return _layer; }
  void SetLayer(int layer) { _layer = layer; }
  void SetLayerRecursive(int layer);

  // Hierarchy.
  Node* Parent() const { return _parent; }
  // Moves this node under `parent` (nullptr: the scene root), as its last child. With
  // worldPositionStays the world position is kept, otherwise the local one.
  void SetParent(Node* parent, bool worldPositionStays = true);
  size_t ChildCount() const { return _children.size(); }
  Node* GetChild(size_t index) const {
    return index < _children.size() ? _children[index].get() : nullptr;
  }
  Node& CreateChild(std::string name);
  // Depth-first search of this node's descendants (not itself) by exact name.
  Node* FindDescendant(std::string_view name) const;
  bool IsPendingDestroy() const { return _pendingDestroy; }

  // Transform.
  Vector3 LocalPosition() const { return _localPosition; }
  void SetLocalPosition(Vector3 p) { _localPosition = p; }
  Vector3 LocalEulerAngles() const { return _localEuler; }
  void SetLocalEulerAngles(Vector3 e) { _localEuler = e; }
  Vector3 LocalScale() const { return _localScale; }
  void SetLocalScale(Vector3 s) { _localScale = s; }
  Vector3 Position() const;         // world position
  void SetPosition(Vector3 world);  // keeps local rotation and scale
  float WorldRotationZ() const;     // degrees
  Vector3 LossyScale() const;       // product of the local scales up the chain
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  // Components. AddComponent runs the creation hooks as the Scene's lifecycle rules say.
  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  template <typename T>
  T* GetComponent() const {
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsPendingDestroy()) return t;
    return nullptr;
  }
  template <typename T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsPendingDestroy()) out.push_back(t);
  }
  // Components of T on this node and below it, in depth-first scene order. Without
  // includeInactive, inactive nodes (this one included) and everything below them are skipped.
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return;
    GetComponents(out);
    for (auto& child : _children) child->GetComponentsInChildren(out, includeInactive);
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : _children)
      if (auto* t = child->template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

 private:
  friend class Scene;
  void Attach(std::unique_ptr<Component> c);
  void UpdateActiveInHierarchy(bool parentActive);
  std::unique_ptr<Node> DetachChild(Node* child);

  Scene* _scene;
  std::string _name;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _pendingDestroy = false;
  int _layer = 0;
  Node* _parent = nullptr;
  std::vector<std::unique_ptr<Node>> _children;
  std::vector<std::unique_ptr<Component>> _components;
  Vector3 _localPosition{};
  Vector3 _localEuler{};
  Vector3 _localScale{1, 1, 1};
};

}  // namespace eng
