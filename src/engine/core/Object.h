#pragma once
// Base of everything that lives in a scene (nodes and components) and of data assets.
//
// An Object carries a life token. Weak references (Ref<T>) and the tween and routine systems hold
// the token, not the object, so they can tell when the object is gone and never touch a dangling
// pointer.

#include <memory>

namespace eng {

struct ObjectLife {};

class Object {
 public:
  Object() : _life(std::make_shared<ObjectLife>()) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::weak_ptr<const ObjectLife> LifeToken() const { return _life; }

 private:
  std::shared_ptr<ObjectLife> _life;
};

// A weak reference to an Object-derived T. Get() returns nullptr once the object is destroyed.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(T* obj) : _ptr(obj) {  // NOLINT: implicit from a pointer on purpose
    if (obj) _life = obj->LifeToken();
  }
  T* Get() const { return _life.expired() ? nullptr : _ptr; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }

 private:
  std::weak_ptr<const ObjectLife> _life;
  T* _ptr = nullptr;
};

}  // namespace eng
