#pragma once
// The dependency-injection container of a scene.
//
// Instances are registered under exactly one class: Bind<T>(obj) under T, BindAsRuntimeType(obj)
// under the object's most-derived class. A consumer asking for class C is served only by an
// instance registered under exactly C (a registration under a derived class does not satisfy a
// field declared with its base). Registrations are resolved when the container starts: the scene
// injects every component (Component::Inject) before any of them runs Awake.
//
// A missing registration is a start-up error: Resolve throws InjectionError naming the consumer
// and the class. The container itself can always be resolved.

#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace eng {

class InjectionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Readable class name for messages ("game::LevelController" -> "LevelController").
std::string ReadableTypeName(const std::type_info& type);

class Container {
 public:
  template <typename T>
  void Bind(T& instance) {
    Put(typeid(T), static_cast<void*>(&instance));
  }
  // Registers under the run-time (most-derived) class of `instance`.
  template <typename T>
  void BindAsRuntimeType(T& instance) {
    Put(typeid(instance), dynamic_cast<void*>(&instance));
  }

  template <typename T>
  bool Has() const {
    return typeid(T) == typeid(Container) || _bindings.count(std::type_index(typeid(T))) > 0;
  }

  // The instance registered under exactly T; throws InjectionError naming `consumer` when absent.
  template <typename T>
  T& Resolve(std::string_view consumer) {
    if constexpr (std::is_same_v<T, Container>) {
      return *this;
    } else {
      auto it = _bindings.find(std::type_index(typeid(T)));
      if (it == _bindings.end()) Missing(consumer, typeid(T));
      return *static_cast<T*>(it->second);
    }
  }

  size_t Count() const { return _bindings.size(); }

 private:
  void Put(const std::type_info& type, void* ptr);
  [[noreturn]] void Missing(std::string_view consumer, const std::type_info& type) const;
  std::unordered_map<std::type_index, void*> _bindings;
};

}  // namespace eng
