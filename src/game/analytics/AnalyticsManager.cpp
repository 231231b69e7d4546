#include "game/analytics/AnalyticsManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/core/RunningApp.h"

namespace game {

eng::Ref<AnalyticsManager>& AnalyticsManager::InstanceSlot() {
  static eng::Ref<AnalyticsManager> instance;
  return instance;
}

std::vector<AnalyticsManager::System>& AnalyticsManager::SystemsSlot() {
  static std::vector<System> systems;
  return systems;
}

std::vector<IAnalyticsSystem*> AnalyticsManager::AnalyticsSystems() {
  std::vector<IAnalyticsSystem*> out;
  for (const System& s : SystemsSlot())
    if (!s.life.expired()) out.push_back(s.system);
  return out;
}

void AnalyticsManager::Awake() {
  InstanceSlot() = this;
  auto& systems = SystemsSlot();
  systems.clear();
  for (const auto& component : GetNode().Components()) {
    if (component->IsPendingDestroy()) continue;
    if (auto* system = dynamic_cast<IAnalyticsSystem*>(component.get()))
      systems.push_back({system, component->LifeToken()});
  }
}

void AnalyticsManager::Start() {
  for (IAnalyticsSystem* system : AnalyticsSystems()) system->Init();
}

void AnalyticsManager::OnDestroy() {
  if (InstanceSlot().Get() != this) return;
  InstanceSlot() = {};
  SystemsSlot().clear();
}

void AnalyticsManager::LogWinEvent(int index) {
  Dispatch(kLevelWinEvent, index);
}
void AnalyticsManager::LogLoseEvent(int index) {
  Dispatch(kLevelLoseEvent, index);
}

void AnalyticsManager::LogEvent(std::string_view name, int index) {
  Dispatch(name, index);
}

void AnalyticsManager::Dispatch(std::string_view name, int index) {
  const std::string eventName(name);
  const EventParams parameters{{"index", std::to_string(index)}};
  for (IAnalyticsSystem* system : AnalyticsSystems()) system->LogEvent(eventName, parameters);
  AnalyticsManager* instance = Instance();
  if (instance != nullptr && instance->DebugLogs) DebugEvent(eventName, &parameters);
}

void AnalyticsManager::DebugEvent(std::string_view name, const EventParams* parameters) {
  std::string text = "Logging an event : " + std::string(name);
  if (parameters != nullptr) {
    text += '\n';
    bool first = true;
    for (const auto& [key, value] : *parameters) {
      text += first ? fmt::format("{0} : {1}", key, value) : fmt::format(", {0} : {1}", key, value);
      first = false;
    }
  }
  LogInfo(text);
}

}  // namespace game
