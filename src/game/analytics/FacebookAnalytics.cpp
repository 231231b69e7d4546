/*
 * Forwards events to the app-events SDK and holds them in a queue until it is initialised. Both
 * the completion callback and later calls empty the queue, oldest first, before anything newer is
 * sent.
 */
#include "game/analytics/FacebookAnalytics.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/analytics/sdk/AppEventsSdk.h"
#include "game/core/RunningApp.h"

namespace game {

using sdk::AppEventsSdk;

void FacebookAnalytics::Init() {
  if (AppEventsSdk::IsInitialized()) {
    AppEventsSdk::ActivateApp();
    DeliverQueued();
    return;
  }
  if (AppEventsSdk::IsInitializing()) return;
  LogInfo("Initializing Facebook analytics");
  AppEventsSdk::Init([self = eng::Ref<FacebookAnalytics>(this)] {
    // The SDK may finish after this component is gone; the activation is still reported then, but
    // there is no queue to deliver.
    if (FacebookAnalytics* backEnd = self.Get())
      backEnd->OnInitComplete();
    else
      AppEventsSdk::ActivateApp();
  });
}

void FacebookAnalytics::OnInitComplete() {
  AppEventsSdk::ActivateApp();
  DeliverQueued();
}

void FacebookAnalytics::LogEvent(const std::string& name, const EventParams& parameters) {
  if (!AppEventsSdk::IsInitialized()) {
    LogError("Facebook analytics not initialized!");
    if (_queued.size() >= kMaxQueuedEvents) {
      LogError("Facebook analytics: too many events waiting; dropped the oldest, " +
               _queued.front().name);
      _queued.pop_front();
    }
    // Queued before Init is called, because Init can complete at once and deliver the queue within
    // that call.
    _queued.push_back({name, parameters});
    Init();
    return;
  }
  DeliverQueued();
  Send(name, parameters);
}

void FacebookAnalytics::DeliverQueued() {
  while (!_queued.empty() && AppEventsSdk::IsInitialized()) {
    // Taken off the queue before sending, so a nested delivery could not send it twice.
    QueuedEvent event = std::move(_queued.front());
    _queued.pop_front();
    Send(event.name, event.parameters);
  }
}

void FacebookAnalytics::Send(const std::string& name, const EventParams& parameters) {
  AppEventsSdk::LogAppEvent(name, 1.0f, parameters);
}

}  // namespace game
