#pragma once
// Names the class of device from the screen's shape: a = short side / long side, and the first
// entry of DevicesAspectRatiosPortrait (IPhone 9/16, IPhoneX 1125/2436, IPad 3/4, in this order)
// within MarginError (|value − a| < 0.01) gives the result; none: Unknown. A complete tool for
// content and future code; the game itself does not call it.

#include <utility>
#include <vector>

#include "engine/app/App.h"

namespace game {

enum class MobileDevices { Unknown = 0, IPhone = 1, IPhoneX = 2, IPad = 3 };

class DeviceDetector {
 public:
  static constexpr float MarginError = 0.01f;
  // Built once, before first use; read-only.
  static const std::vector<std::pair<MobileDevices, float>>& DevicesAspectRatiosPortrait();

  // From the current screen (see ScreenSize.h).
  static MobileDevices Detect(const eng::App& app);
  static MobileDevices Detect(int width, int height);
};

}  // namespace game
