/*
 * Tests the link in turn for being empty, for its scheme and for a platform to open it; the first
 * failure logs one error and returns false, otherwise the platform's own answer is returned.
 */
#include "game/tools/OpenURL.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformSystem.h"

namespace game {

bool OpenURL::OpenLink() {
  if (url.empty()) {
    GetApp().GetLog().Error("URL link is empty!");
    return false;
  }
  if (!eng::IsOpenableUrl(url)) {
    GetApp().GetLog().ErrorF("OpenURL: refused to open '{}': only http and https links open", url);
    return false;
  }
  auto* platform = GetApp().GetSystem<eng::PlatformSystem>();
  if (!platform) {
    GetApp().GetLog().ErrorF("OpenURL: no platform to open {}", url);
    return false;
  }
  return platform->Get().OpenUrl(url);
}

}  // namespace game
