#pragma once
// The second attribution back-end. Its SDK is not part of the game: it does nothing at all.

#include "engine/core/Component.h"
#include "game/analytics/IAnalyticsSystem.h"

namespace game {

class AppsFlyerAnalytics : public eng::Component, public IAnalyticsSystem {
 public:
  void Init() override {}
  void LogEvent(const std::string&, const EventParams&) override {}
};

}  // namespace game
