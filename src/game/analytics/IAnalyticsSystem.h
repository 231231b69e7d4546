#pragma once
// An analytics back-end: wraps one outside analytics SDK.

#include <string>

#include "game/analytics/EventParams.h"

namespace game {

class IAnalyticsSystem {
 public:
  virtual ~IAnalyticsSystem() = default;
  // Prepares the back-end's SDK.
  virtual void Init() = 0;
  // Reports one event. Every back-end of one dispatch receives the same `parameters` object.
  virtual void LogEvent(const std::string& name, const EventParams& parameters) = 0;
};

}  // namespace game
