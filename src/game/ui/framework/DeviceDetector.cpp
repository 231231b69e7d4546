/*
 * Classifies a screen by its proportions alone, so neither resolution nor orientation changes the
 * answer. The App overload only looks up the current size and hands it to the other.
 */
#include "game/ui/framework/DeviceDetector.h"

#include <cmath>

#include "game/ui/framework/ScreenSize.h"

namespace game {

const std::vector<std::pair<MobileDevices, float>>& DeviceDetector::DevicesAspectRatiosPortrait() {
  static const std::vector<std::pair<MobileDevices, float>> table = {
      {MobileDevices::IPhone, 0.5625f},
      {MobileDevices::IPhoneX, 1125.0f / 2436.0f},
      {MobileDevices::IPad, 0.75f},
  };
  return table;
}

MobileDevices DeviceDetector::Detect(const eng::App& app) {
  ScreenSize s = CurrentScreenSize(app);
  return Detect(s.width, s.height);
}

MobileDevices DeviceDetector::Detect(int width, int height) {
  // Keeps zero out of both divisions below.
  if (width <= 0 || height <= 0) return MobileDevices::Unknown;
  float a = static_cast<float>(width) / static_cast<float>(height);
  // Turns a landscape ratio into the portrait one: 1920 × 1080 gives 1.778, then 0.5625, which is
  // IPhone.
  if (width > height) a = 1.0f / a;
  for (const auto& [device, value] : DevicesAspectRatiosPortrait())
    if (std::fabs(value - a) < MarginError) return device;
  return MobileDevices::Unknown;
}

}  // namespace game
