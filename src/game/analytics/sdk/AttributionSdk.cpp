/*
 * Starts the host once: the first call stores the configuration and logs its environment, and
 * repeated calls return before changing anything.
 */
#include "game/analytics/sdk/AttributionSdk.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"

namespace game::sdk {

void AttributionSdkHost::StartSdk(const AttributionConfig& config) {
  if (_started) return;
  _started = true;
  _config = config;
  GetApp().GetLog().InfoF(
      "ATTRIBUTION: started ({} environment)",
      config.Environment() == AttributionEnvironment::Production ? "production" : "sandbox");
}

}  // namespace game::sdk
