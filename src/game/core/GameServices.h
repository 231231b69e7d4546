#pragma once
// Everything of the game that belongs to one App, registered as a system of that App: the
// preference store the game handed over, and one part of each kind the game keeps a single one of
// per App (the level being played, the analytics manager and the pooler that are Instance(), the
// settings that are I, the app-events SDK's state). Two Apps in one process each have their own
// and never see the other's.
//
// Collaborators take the services of their App once, when they are created (a component in its
// Awake or Inject, a helper through its constructor), never per frame. Of(app) is that one
// look-up: the services the game set up at start-up, or a fresh set on first use (a test's small
// world). The log, the random generator and the layer table are the App's own, reached here too.
//
// Preferences: the game sets its FilePrefStore with SetPrefStore at start-up; tests set a
// MemoryPrefStore. The store is not owned: whoever sets it clears it (SetPrefStore(nullptr))
// before destroying it. While none is set, PrefStore() is an in-memory store of these services
// (values then last as long as the App) and the first use logs one error, so a missing hand-over
// shows in the log instead of crashing the game.

#include <map>
#include <memory>
#include <typeindex>

#include "engine/app/App.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/PrefStore.h"

namespace game {

class GameServices : public eng::AppSystem {
 public:
  explicit GameServices(eng::App& app) : _app(app) {}

  // The services of `app` (made on first use).
  static GameServices& Of(eng::App& app);

  eng::App& GetApp() const { return _app; }
  eng::Log& GetLog() const { return _app.GetLog(); }
  eng::Random& GetRandom() const { return _app.GetRandom(); }

  // Not owned; nullptr detaches the current store.
  void SetPrefStore(eng::PrefStore* store) { _store = store; }
  // The store of this App's game; the in-memory one (with one error) while none is set.
  eng::PrefStore& PrefStore();

  // The part of kind T of this App: default-made on first use, kept as long as the App.
  template <typename T>
  T& Part() {
    auto& slot = _parts[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

 private:
  eng::App& _app;
  eng::PrefStore* _store = nullptr;
  eng::MemoryPrefStore _fallback;
  bool _warned = false;
  std::map<std::type_index, std::shared_ptr<void>> _parts;
};

}  // namespace game
