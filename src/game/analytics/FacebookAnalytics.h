#pragma once
// The app-events back-end: reports every event to the app-events SDK with the value to sum 1.0.
//
// The SDK finishes initialising some frames after Init. An event that arrives before that is not
// lost: it logs "Facebook analytics not initialized!", asks for initialisation again (which does
// not start a second one while one is in progress) and waits in a queue of at most
// kMaxQueuedEvents (when full, the oldest waiting event is dropped, with one log line). The queue
// is delivered in order as soon as the SDK is initialised.

#include <deque>
#include <string>

#include "engine/core/Component.h"
#include "game/analytics/IAnalyticsSystem.h"

namespace game {

class FacebookAnalytics : public eng::Component, public IAnalyticsSystem {
 public:
  static constexpr size_t kMaxQueuedEvents = 100;

  void Init() override;
  void LogEvent(const std::string& name, const EventParams& parameters) override;

  size_t QueuedEventCount() const { return _queued.size(); }

 private:
  struct QueuedEvent {
    std::string name;
    EventParams parameters;
  };
  void OnInitComplete();
  void DeliverQueued();
  void Send(const std::string& name, const EventParams& parameters);

  std::deque<QueuedEvent> _queued;
};

}  // namespace game
