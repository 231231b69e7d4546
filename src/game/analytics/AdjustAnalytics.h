#pragma once
// The attribution back-end: starts the attribution SDK (production environment, info log level,
// sending in the background) on a new node "Adjust". Level events are not passed to it.

#include "engine/core/Component.h"
#include "game/analytics/IAnalyticsSystem.h"

namespace game {

class AdjustAnalytics : public eng::Component, public IAnalyticsSystem {
 public:
  void Init() override;
  void LogEvent(const std::string&, const EventParams&) override {}
};

}  // namespace game
