/*
 * Keeps one slot per App with the current manager and the back-ends found on its node, and sends
 * events to them. Awake fills the slot, Start initialises the back-ends, and the static logging
 * calls read the slot through AnalyticsSystems, so callers need no manager pointer and nothing is
 * sent while the list is empty.
 */
#include "game/analytics/AnalyticsManager.h"

#include <fmt/format.h>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/core/GameServices.h"

namespace game {

AnalyticsManager::Slot& AnalyticsManager::SlotOf(eng::App& app) {
  return GameServices::Of(app).Part<Slot>();
}

AnalyticsManager* AnalyticsManager::Instance(eng::App& app) {
  return SlotOf(app).instance.Get();
}

// Builds a fresh list, so a back-end that changes the slot during Init or LogEvent can't
// invalidate the caller's loop.
std::vector<IAnalyticsSystem*> AnalyticsManager::AnalyticsSystems(eng::App& app) {
  std::vector<IAnalyticsSystem*> out;
  for (const System& s : SlotOf(app).systems)
    if (!s.life.expired()) out.push_back(s.system);
  return out;
}

void AnalyticsManager::Awake() {
  Slot& slot = SlotOf(GetApp());
  slot.instance = this;
  auto& systems = slot.systems;
  systems.clear();
  for (const auto& component : GetNode().Components()) {
    if (component->IsPendingDestroy()) continue;
    // The cast goes sideways from Component to the interface and gives null for components that
    // don't implement it.
    if (auto* system = dynamic_cast<IAnalyticsSystem*>(component.get()))
      systems.push_back({system, component->LifeToken()});
  }
}

void AnalyticsManager::Start() {
  for (IAnalyticsSystem* system : AnalyticsSystems(GetApp())) system->Init();
}

void AnalyticsManager::OnDestroy() {
  Slot& slot = SlotOf(GetApp());
  // A later manager may hold the slot by now; clearing it would drop that manager's back-ends.
  if (slot.instance.Get() != this) return;
  slot = {};
}

void AnalyticsManager::LogWinEvent(eng::App& app, int index) {
  Dispatch(app, kLevelWinEvent, index);
}
void AnalyticsManager::LogLoseEvent(eng::App& app, int index) {
  Dispatch(app, kLevelLoseEvent, index);
}

void AnalyticsManager::LogEvent(eng::App& app, std::string_view name, int index) {
  Dispatch(app, name, index);
}

void AnalyticsManager::Dispatch(eng::App& app, std::string_view name, int index) {
  const std::string eventName(name);
  // Index 5 becomes the single pair "index" and "5".
  const EventParams parameters{{"index", std::to_string(index)}};
  for (IAnalyticsSystem* system : AnalyticsSystems(app)) system->LogEvent(eventName, parameters);
  AnalyticsManager* instance = Instance(app);
  if (instance != nullptr && instance->DebugLogs) DebugEvent(app.GetLog(), eventName, &parameters);
}

void AnalyticsManager::DebugEvent(eng::Log& log, std::string_view name,
                                  const EventParams* parameters) {
  std::string text = "Logging an event : " + std::string(name);
  if (parameters != nullptr) {
    text += '\n';
    bool first = true;
    for (const auto& [key, value] : *parameters) {
      text += first ? fmt::format("{0} : {1}", key, value) : fmt::format(", {0} : {1}", key, value);
      first = false;
    }
  }
  log.Info(text);
}

}  // namespace game
