#pragma once
// Callbacks and multicast events.
//
// A Callback is a parameterless function object that may be empty; invoking an empty one does
// nothing. An Event holds callbacks in the order they were added; Invoke calls them all in that
// order, skipping empty ones. Remove takes away the callback added under a given id. Callbacks
// added or removed while the event is being invoked take effect from the next Invoke.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace eng {

using Callback = std::function<void()>;

inline void Invoke(const Callback& cb) {
  if (cb) cb();
}

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = uint64_t;

  Id Add(Handler h) {
    Id id = ++_nextId;
    _handlers.push_back({id, std::move(h)});
    return id;
  }
  void Remove(Id id) {
    for (auto it = _handlers.begin(); it != _handlers.end(); ++it)
      if (it->first == id) {
        _handlers.erase(it);
        return;
      }
  }
  void Clear() { _handlers.clear(); }
  size_t Count() const { return _handlers.size(); }

  void Invoke(Args... args) const {
    if (_handlers.empty()) return;
    auto copy = _handlers;  // edits during the call apply from the next Invoke
    for (auto& [id, h] : copy)
      if (h) h(args...);
  }

 private:
  std::vector<std::pair<Id, Handler>> _handlers;
  Id _nextId = 0;
};

}  // namespace eng
