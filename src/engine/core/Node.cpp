/*
 * Keeps the node tree and works out 2D transforms by walking it. Each parent owns its children
 * through unique_ptr, so moving a node passes that pointer from one list to another and the node
 * keeps its address. World position, rotation and scale are computed through the parent chain on
 * each call, so a changed local value shows at once below it. The active-in-hierarchy flag is
 * stored instead; SetActive and SetParent both refresh it through one routine that also tells the
 * Scene.
 */
#include "engine/core/Node.h"

#include <cmath>

#include "engine/core/Scene.h"

namespace eng {

Node::Node(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)) {}

Node::~Node() {
  // Components go before children so a component's destructor may still look at its subtree.
  _components.clear();
  _children.clear();
}

App& Node::GetApp() const {
  return _scene->GetApp();
}

void Node::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  UpdateActiveInHierarchy(_parent ? _parent->_activeInHierarchy : true);
}

void Node::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && _activeSelf;
  // The Scene hears only of a real change: activating a child under an inactive parent sets its
  // _activeSelf but stops here.
  if (now == _activeInHierarchy) return;
  // Flip the flags of the whole subtree first, so hooks see the final arrangement.
  struct Flip {
    static void Apply(Node& n, bool parentActiveInner) {
      bool v = parentActiveInner && n._activeSelf;
      n._activeInHierarchy = v;
      for (auto& c : n._children) Apply(*c, v);
    }
  };
  Flip::Apply(*this, parentActive);
  if (now)
    _scene->OnNodeActivated(*this);
  else
    _scene->OnNodeDeactivated(*this);
}

void Node::SetLayerRecursive(int layer) {
  _layer = layer;
  for (auto& c : _children) c->SetLayerRecursive(layer);
}

Node& Node::CreateChild(std::string name) {
  return _scene->CreateNode(std::move(name), this);
}

// With children A and X, and another X inside A, the inner X is returned, since A's subtree is
// searched first.
Node* Node::FindDescendant(std::string_view name) const {
  for (auto& c : _children) {
    if (c->_name == name) return c.get();
    if (Node* n = c->FindDescendant(name)) return n;
  }
  return nullptr;
}

// The returned node still has its old _parent; the caller must set the new one.
std::unique_ptr<Node> Node::DetachChild(Node* child) {
  for (auto it = _children.begin(); it != _children.end(); ++it) {
    if (it->get() == child) {
      auto up = std::move(*it);
      _children.erase(it);
      return up;
    }
  }
  return nullptr;
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  for (Node* p = parent; p; p = p->_parent)
    if (p == this) return;  // would make a cycle
  // World values must be read before _parent changes, since they are computed through it.
  Vector3 worldPos = Position();
  float worldRot = WorldRotationZ();
  Vector3 worldScale = LossyScale();

  std::unique_ptr<Node> self;
  if (_parent)
    self = _parent->DetachChild(this);
  else
    self = _scene->DetachRoot(this);
  if (!self) return;
  _parent = parent;
  if (parent)
    parent->_children.push_back(std::move(self));
  else
    _scene->_roots.push_back(std::move(self));

  if (worldPositionStays) {
    SetPosition(worldPos);
    float parentRot = parent ? parent->WorldRotationZ() : 0.0f;
    // A world angle of 90 under a parent at 30 becomes a local 60.
    _localEuler.z = worldRot - parentRot;
    Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
    // A parent axis scaled to about 0 cannot be divided out, so the world scale becomes the local
    // one.
    auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
    _localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
  }
  UpdateActiveInHierarchy(parent ? parent->_activeInHierarchy : true);
}

Vector3 Node::TransformPoint(Vector3 v) const {
  Vector3 s{v.x * _localScale.x, v.y * _localScale.y, v.z * _localScale.z};
  float rad = _localEuler.z * kDeg2Rad;
  float c = std::cos(rad), sn = std::sin(rad);
  Vector3 r{s.x * c - s.y * sn, s.x * sn + s.y * c, s.z};
  Vector3 local = r + _localPosition;
  return _parent ? _parent->TransformPoint(local) : local;
}

// Undoes TransformPoint from the root down: position, then rotation, then scale. With position 10
// and scale 2, local 5 maps to 20, and (20 - 10) / 2 gives 5 back. An axis of zero scale gives 0.
Vector3 Node::InverseTransformPoint(Vector3 w) const {
  Vector3 p = _parent ? _parent->InverseTransformPoint(w) : w;
  p -= _localPosition;
  float rad = -_localEuler.z * kDeg2Rad;
  float c = std::cos(rad), sn = std::sin(rad);
  Vector3 r{p.x * c - p.y * sn, p.x * sn + p.y * c, p.z};
  auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
  return {div(r.x, _localScale.x), div(r.y, _localScale.y), div(r.z, _localScale.z)};
}

Vector3 Node::Position() const {
  return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Node::SetPosition(Vector3 world) {
  _localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
}

float Node::WorldRotationZ() const {
  return _localEuler.z + (_parent ? _parent->WorldRotationZ() : 0.0f);
}

Vector3 Node::LossyScale() const {
  return _parent ? Vector3::Scale(_parent->LossyScale(), _localScale) : _localScale;
}

void Node::Attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref._node = this;
  _components.push_back(std::move(c));
  _scene->Register(ref);
}

}  // namespace eng
