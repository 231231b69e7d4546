#pragma once
// A fresh App with a headless platform and the render system, for render tests.
//   auto world = RenderTestWorld::Make(RenderPath::Gpu);
//   if (!world) GTEST_SKIP() << RenderTestWorld::SkipReason();

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace eng::test {

enum class RenderPath { Gpu, Software };

inline const char* PathName(RenderPath p) {
  return p == RenderPath::Gpu ? "Gpu" : "Software";
}
inline void PrintTo(RenderPath p, std::ostream* os) {
  *os << PathName(p);
}
inline std::string PathParamName(const ::testing::TestParamInfo<RenderPath>& p) {
  return PathName(p.param);
}

inline std::string& LastSkipReason() {
  static std::string reason;
  return reason;
}

struct RenderTestWorld {
  // Made before the App and destroyed after it: the device the render system draws with when a
  // test wraps the platform's (a device that fails on demand, say).
  std::unique_ptr<RenderDevice> wrapper;
  App app;
  RenderDevice* device = nullptr;
  RenderSystem* render = nullptr;

  using DeviceWrap = std::function<std::unique_ptr<RenderDevice>(RenderDevice& platformDevice)>;

  // A headless world rendering on the given path with a 1080 × 1920 screen (or the given window
  // size). nullptr when that path is not available here; SkipReason() says why. With `wrap`, the
  // render system (and `device`) use the device it returns around the platform's.
  static std::unique_ptr<RenderTestWorld> Make(RenderPath path, int windowW = 1080,
                                               int windowH = 1920, const DeviceWrap& wrap = {}) {
    auto w = std::make_unique<RenderTestWorld>();
    w->app.GetLog().SetEcho(false);
    PlatformOptions o;
    o.software = path == RenderPath::Software;
    o.windowWidth = windowW;
    o.windowHeight = windowH;
    std::string error;
    auto platform = CreateHeadlessPlatform(o, error);
    if (!platform) {
      LastSkipReason() = "no headless platform: " + error;
      return nullptr;
    }
    if (path == RenderPath::Gpu && platform->Device().IsSoftware()) {
      LastSkipReason() =
          "the offscreen video driver gave no GPU renderer here (SDL_VIDEODRIVER=dummy?)";
      return nullptr;
    }
    w->device = &platform->Device();
    if (wrap) {
      w->wrapper = wrap(*w->device);
      w->device = w->wrapper.get();
    }
    w->app.AddSystem<PlatformSystem>(std::move(platform));
    w->render = &w->app.AddSystem<RenderSystem>(*w->device);
    w->app.RegisterScene("Test", [](Scene&) {});
    w->app.Launch("Test");
    return w;
  }
  static const std::string& SkipReason() { return LastSkipReason(); }

  Scene& GetScene() { return *app.ActiveScene(); }

  // A camera at z = -10 with the given half height, clearing to `background`.
  Camera& AddCamera(float orthoSize = 5, Color background = Color::Clear(),
                    const char* name = "Camera") {
    Node& n = GetScene().CreateNode(name);
    n.SetLocalPosition({0, 0, -10});
    Camera& c = n.AddComponent<Camera>();
    c.SetOrthographicSize(orthoSize);
    c.SetBackgroundColor(background);
    return c;
  }
};

// Pixels with r, g, b >= 217 and a >= 192, sampled every `stride` pixels both ways.
inline int CountBright(const Image& img, int stride = 5) {
  int n = 0;
  for (int y = 0; y < img.Height(); y += stride)
    for (int x = 0; x < img.Width(); x += stride) {
      Color32 c = img.GetPixel32(x, y);
      if (c.r >= 217 && c.g >= 217 && c.b >= 217 && c.a >= 192) ++n;
    }
  return n;
}

}  // namespace eng::test
