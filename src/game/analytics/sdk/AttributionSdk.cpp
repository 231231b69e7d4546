/*
 * Copies the configuration into the host on the first start, so later changes to the caller's
 * object do not reach it.
 */
#include "game/analytics/sdk/AttributionSdk.h"

#include "engine/core/Log.h"
#include "game/core/RunningApp.h"

namespace game::sdk {

void AttributionSdkHost::StartSdk(const AttributionConfig& config) {
  if (_started) return;
  _started = true;
  _config = config;
  LogInfoF("ATTRIBUTION: started ({} environment)",
           config.Environment() == AttributionEnvironment::Production ? "production" : "sandbox");
}

}  // namespace game::sdk
