#pragma once
// Owns the Platform inside the App, so services reach it by app.GetSystem<PlatformSystem>():
//   if (auto* p = app.GetSystem<eng::PlatformSystem>()) p->Get().OpenUrl(link);

#include <memory>

#include "engine/app/App.h"
#include "engine/platform/Platform.h"

namespace eng {

class PlatformSystem : public AppSystem {
 public:
  explicit PlatformSystem(std::unique_ptr<Platform> platform) : _platform(std::move(platform)) {}
  Platform& Get() { return *_platform; }

 private:
  std::unique_ptr<Platform> _platform;
};

}  // namespace eng
