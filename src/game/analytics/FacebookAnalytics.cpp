/*
 * Forwards events to the app-events SDK and holds back those that arrive before it is initialised.
 * Init and LogEvent both check the SDK's state first; the completion callback or a later call then
 * empties the queue ahead of any new event, which keeps arrival order.
 */
#include "game/analytics/FacebookAnalytics.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/analytics/sdk/AppEventsSdk.h"

namespace game {

using sdk::AppEventsSdk;

void FacebookAnalytics::Init() {
  if (AppEventsSdk::IsInitialized(GetApp())) {
    AppEventsSdk::ActivateApp(GetApp());
    DeliverQueued();
    return;
  }
  if (AppEventsSdk::IsInitializing(GetApp())) return;
  GetApp().GetLog().Info("Initializing Facebook analytics");
  eng::App& app = GetApp();
  // The callback can outlive this component, so it holds a Ref; if the component is gone, the app
  // opening is still reported.
  AppEventsSdk::Init(app, [&app, self = eng::Ref<FacebookAnalytics>(this)] {
    if (FacebookAnalytics* backEnd = self.Get())
      backEnd->OnInitComplete();
    else
      AppEventsSdk::ActivateApp(app);
  });
}

void FacebookAnalytics::OnInitComplete() {
  AppEventsSdk::ActivateApp(GetApp());
  DeliverQueued();
}

void FacebookAnalytics::LogEvent(const std::string& name, const EventParams& parameters) {
  if (!AppEventsSdk::IsInitialized(GetApp())) {
    GetApp().GetLog().Error("Facebook analytics not initialized!");
    if (_queued.size() >= kMaxQueuedEvents) {
      GetApp().GetLog().Error("Facebook analytics: too many events waiting; dropped the oldest, " +
                              _queued.front().name);
      _queued.pop_front();
    }
    _queued.push_back({name, parameters});
    // Retried on each early event, so an Init that failed for lack of an active scene gets another
    // chance.
    Init();
    return;
  }
  DeliverQueued();
  Send(name, parameters);
}

void FacebookAnalytics::DeliverQueued() {
  while (!_queued.empty() && AppEventsSdk::IsInitialized(GetApp())) {
    QueuedEvent event = std::move(_queued.front());
    _queued.pop_front();
    Send(event.name, event.parameters);
  }
}

void FacebookAnalytics::Send(const std::string& name, const EventParams& parameters) {
  AppEventsSdk::LogAppEvent(GetApp(), name, 1.0f, parameters);
}

}  // namespace game
