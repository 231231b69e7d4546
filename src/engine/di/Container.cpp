/*
 * Stores the container's bindings and builds the error text for a class that has none.
 */
#include "engine/di/Container.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace eng {

std::string ReadableTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates with malloc, so the buffer is released with free.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  auto pos = name.rfind("::");
  return pos == std::string::npos ? name : name.substr(pos + 2);
}

// A second registration under the same class replaces the first. The pointer is not owned.
void Container::Put(const std::type_info& type, void* ptr) {
  _bindings[std::type_index(type)] = ptr;
}

void Container::Missing(std::string_view consumer, const std::type_info& type) const {
  throw InjectionError("DI: " + std::string(consumer) + " needs a " + ReadableTypeName(type) +
                       ", but none is registered");
}

}  // namespace eng
