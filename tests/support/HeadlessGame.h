#pragma once
// The game's systems on a headless platform, as the game adds them before its scenes: the
// platform, resources, texture cache, render system, optionally pointer input and the UI, then the
// play field's layers and systems. For tests that run the main scene without the program around
// it.

#include <functional>
#include <string>
#include <utility>

#include "engine/app/App.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureCache.h"
#include "engine/ui/UISystem.h"
#include "game/program/Game.h"

namespace testing_support {

struct HeadlessGameOptions {
  int windowWidth = 1080;
  int windowHeight = 1920;
  bool pointerInput = false;  // adds a PointerInput
  bool ui = false;            // adds the UISystem
  // When set, the texture cache and the render system draw with the device it returns, made
  // around the platform's (the caller keeps it alive until the App is gone).
  std::function<eng::RenderDevice&(eng::RenderDevice& platformDevice)> wrapDevice = nullptr;
};

// Adds the systems to `app` and returns its pointer input (null unless asked for). False, with the
// reason in `error`, when there is no headless platform here (the caller skips its test).
inline bool AddHeadlessGameSystems(eng::App& app, const HeadlessGameOptions& what,
                                   std::string& error, eng::PointerInput** input = nullptr) {
  eng::PlatformOptions options;
  options.headless = true;
  options.windowWidth = what.windowWidth;
  options.windowHeight = what.windowHeight;
  auto platform = eng::CreateHeadlessPlatform(options, app.GetLog(), error);
  if (!platform) return false;
  eng::RenderDevice& device =
      what.wrapDevice ? what.wrapDevice(platform->Device()) : platform->Device();
  app.AddSystem<eng::PlatformSystem>(std::move(platform));
  auto& resources = app.AddSystem<eng::Resources>(app.GetLog());
  app.AddSystem<eng::TextureCache>(device, resources, app.GetJobs());
  eng::PointerInput* pointer = what.pointerInput ? &app.AddSystem<eng::PointerInput>() : nullptr;
  if (input) *input = pointer;
  app.AddSystem<eng::RenderSystem>(device);
  if (what.ui) app.AddSystem<eng::UISystem>(app);
  game::Game::ConfigureLayers(app);
  game::Game::AddPlayFieldSystems(app);
  return true;
}

}  // namespace testing_support
