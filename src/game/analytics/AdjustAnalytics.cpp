/*
 * Builds the attribution configuration, creates a scene node to carry the SDK's host component,
 * and starts the SDK through that host.
 */
#include "game/analytics/AdjustAnalytics.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "game/analytics/AnalyticsSettings.h"
#include "game/analytics/sdk/AttributionSdk.h"

namespace game {

void AdjustAnalytics::Init() {
  GetApp().GetLog().Info("Initializing Adjust");
  sdk::AttributionConfig config(AnalyticsSettings::AttributionAppToken(),
                                sdk::AttributionEnvironment::Production, true);
  config.SetLogLevel(sdk::AttributionLogLevel::Info);
  config.SetSendInBackground(true);
  eng::Node& node = GetScene().CreateNode("Adjust");
  auto& host = node.AddComponent<sdk::AttributionSdkHost>();
  // The host copies the configuration, so the local `config` may go out of scope afterwards.
  host.StartSdk(config);
}

}  // namespace game
