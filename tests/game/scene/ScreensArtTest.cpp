// The art the screens and popups name is the list the content check goes through
// (ArtFiles::Screens): built on a headless App, every image of the main scene's UI (the toggles'
// both looks and the gallery's cards included) shows a file of that list, and every file of the
// list is shown. The cards' pictures are the levels' own art, which the level loader checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Scene.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureCache.h"
#include "engine/ui/UIImage.h"
#include "game/content/ArtFiles.h"
#include "game/devtools/LevelSession.h"
#include "game/levels/LevelController.h"
#include "game/program/Game.h"
#include "game/scene/LevelBuilder.h"
#include "game/scene/MainScene.h"
#include "game/states/GalleryState.h"
#include "game/ui/game/ButtonImageSwitch.h"

namespace game {
namespace {

std::set<std::string> ShownArt(eng::Scene& scene) {
  std::set<std::string> shown;
  std::vector<eng::UIImage*> images;
  scene.FindComponents(images, true);
  for (eng::UIImage* image : images)
    if (!image->Source().empty()) shown.insert(image->Source());
  return shown;
}

TEST(ScreensArt, TheCheckedListIsWhatTheScreensShow) {
  eng::App app;
  app.GetLog().SetEcho(false);
  eng::PlatformOptions options;
  options.headless = true;
  options.software = true;
  options.windowWidth = 540;
  options.windowHeight = 960;
  std::string error;
  auto platform = eng::CreateHeadlessPlatform(options, app.GetLog(), error);
  if (!platform) GTEST_SKIP() << error;
  eng::RenderDevice& device = platform->Device();
  app.AddSystem<eng::PlatformSystem>(std::move(platform));
  auto& resources = app.AddSystem<eng::Resources>(app.GetLog());
  app.AddSystem<eng::TextureCache>(device, resources, app.GetJobs());
  app.AddSystem<eng::RenderSystem>(device);
  Game::ConfigureLayers(app);
  Game::AddPlayFieldSystems(app);
  LevelController::SetAssetLoader(app, MakeLevelAssetLoader(app));
  app.RegisterScene("Main", [](eng::Scene& s) {
    BuildMainScene(s, {});
    if (auto* session = s.FindComponent<LevelSession>(true)) session->GetNode().SetActive(false);
  });
  ASSERT_TRUE(app.Launch("Main")) << app.FailureMessage();
  eng::Scene& scene = *app.ActiveScene();

  // The gallery's cards are made as it opens.
  auto* gallery = scene.FindComponent<GalleryState>(true);
  ASSERT_NE(gallery, nullptr);
  gallery->Enter(nullptr);
  std::set<std::string> shown = ShownArt(scene);
  std::vector<ButtonImageSwitch*> toggles;
  scene.FindComponents(toggles, true);
  ASSERT_FALSE(toggles.empty());
  for (bool on : {false, true}) {
    for (ButtonImageSwitch* t : toggles) t->UpdateState(on);
    shown.merge(ShownArt(scene));
  }
  std::erase_if(shown, [](const std::string& art) { return art.rfind("art/levels/", 0) == 0; });

  const std::set<std::string> listed(ArtFiles::Screens.begin(), ArtFiles::Screens.end());
  const std::set<std::string> playField(ArtFiles::PlayField.begin(), ArtFiles::PlayField.end());
  for (const std::string& art : shown)
    EXPECT_TRUE(listed.count(art) || playField.count(art)) << art << " is not in ArtFiles::Screens";
  for (const std::string& art : listed)
    EXPECT_TRUE(shown.count(art)) << art << " is listed but no screen shows it";
}

}  // namespace
}  // namespace game
