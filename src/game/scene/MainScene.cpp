#include "game/scene/MainScene.h"

#include <memory>

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/paint/PaintSystem.h"
#include "engine/particles/ParticlePresets.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/TextureCache.h"
#include "engine/tween/TweenManager.h"
#include "game/analytics/AdjustAnalytics.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/AppsFlyerAnalytics.h"
#include "game/analytics/FacebookAnalytics.h"
#include "game/content/ArtFiles.h"
#include "game/core/GameConstants.h"
#include "game/core/GameData.h"
#include "game/core/GameEngine.h"
#include "game/gameplay/GameCamera2D.h"
#include "game/gameplay/GameEnvironment.h"
#include "game/levels/LevelController.h"
#include "game/scene/LevelBuilder.h"
#include "game/scene/PlayField.h"
#include "game/states/GameStatesManager.h"

namespace game {

namespace {

// Keeps the scene's data assets alive as long as the scene.
class SceneAssets : public eng::Component {
 public:
  GameData& Data() { return _gameData; }

 private:
  GameData _gameData;
};

eng::Sprite Svg(eng::App& app, std::string_view path, eng::Vector2 size) {
  auto* cache = app.GetSystem<eng::TextureCache>();
  return cache ? cache->SvgSprite(path, size) : eng::Sprite{};
}

eng::SpriteRenderer& SpriteNode(eng::App& app, eng::Node& node, std::string_view path,
                                eng::Vector2 size, int order) {
  auto& sr = node.AddComponent<eng::SpriteRenderer>(Svg(app, path, size));
  sr.SetSortingOrder(order);
  return sr;
}

}  // namespace

void BuildMainScene(eng::Scene& scene, const MainSceneOptions& options) {
  eng::App& app = scene.GetApp();
  const int visible = app.LayerByName(GameConstants::VisibleLevelLayerName);
  const int invisible = app.LayerByName(GameConstants::InvisibleLevelLayerName);

  // Cameras.
  eng::Node& cameraNode = scene.CreateNode("GameCamera");
  cameraNode.SetPosition(kCameraPosition);
  auto& camera = cameraNode.AddComponent<eng::Camera>();
  camera.SetOrthographicSize(kCameraSize);
  camera.SetCullingMask((1u << 0) | (visible >= 0 ? 1u << visible : 0u));
  camera.SetBackgroundColor(eng::Color::Hex("#F3ECFF"));
  if (auto* cache = app.GetSystem<eng::TextureCache>())
    cache->SetPixelsPerUnit(camera.PixelsPerUnit());
  // The brushes paint through the main camera, at the painting point above the finger.
  if (auto* paint = app.GetSystem<eng::PaintSystem>()) paint->SetCamera(&camera);

  eng::Node& hiddenNode = cameraNode.CreateChild("InvisibleCamera");
  auto& hidden = hiddenNode.AddComponent<eng::Camera>();
  hidden.SetOrthographicSize(kCameraSize);
  hidden.SetCullingMask(invisible >= 0 ? 1u << invisible : 0u);
  hidden.SetBackgroundColor(eng::Color::Clear());
  hidden.SetRenderAutomatically(false);
  auto& gameCamera = cameraNode.AddComponent<GameCamera2D>();

  // Views.
  eng::Node& gameplayView = scene.CreateNode("GameplayView");
  eng::Node& card = gameplayView.CreateChild("CanvasCard");
  card.SetPosition({0, -0.1f, 0});
  SpriteNode(app, card, ArtFiles::CanvasCard, {0.455f, 0.455f}, SortingOrder::Card);
  eng::Node& winView = scene.CreateNode("WinView");
  eng::Node& rosetteNode = winView.CreateChild("Rosette");
  rosetteNode.SetPosition({0, -0.45f, 0});
  auto& rosette =
      SpriteNode(app, rosetteNode, ArtFiles::Rosette, {1.0f, 1.0f}, SortingOrder::Rosette);
  app.Tweens()
      .ToFloat(
          rosetteNode, [&rosetteNode] { return rosetteNode.LocalEulerAngles().z; },
          [&rosetteNode](float z) {
            rosetteNode.SetLocalEulerAngles({0, 0, z});
          },
          -360.0f, 24.0f)
      .SetEase(eng::Ease::Linear)
      .SetLoops(-1, eng::LoopType::Restart);
  winView.SetActive(false);
  gameCamera.SetViews(&gameplayView, &winView);

  // Environment: background, lights and sights that follow the brush, win confetti.
  eng::Node& envNode = scene.CreateNode("Environment");
  eng::Node& bgNode = envNode.CreateChild("Background");
  bgNode.SetPosition({0, -0.25f, 0.5f});
  auto& background =
      SpriteNode(app, bgNode, ArtFiles::Background, {1.0f, 1.78f}, SortingOrder::Background);

  eng::Node& lightsNode = envNode.CreateChild("Lights");
  auto& lights = lightsNode.AddComponent<eng::ParticleSystem>();
  eng::ParticlePresets::BrushLights(lights, Svg(app, ArtFiles::Light, {0.04f, 0.04f}), 0.2f);
  lights.SetSortingOrder(SortingOrder::Lights);

  eng::Node& sights = envNode.CreateChild("Sights");
  SpriteNode(app, sights, ArtFiles::Sights, {0.045f, 0.045f}, SortingOrder::Sights);

  eng::Node& confettiNode = envNode.CreateChild("Confetti");
  confettiNode.SetPosition({0, -0.25f, -1});
  auto& confetti = confettiNode.AddComponent<eng::ParticleSystem>();
  eng::ParticlePresets::Confetti(confetti, 0.75f, 1.3f,
                                 {Svg(app, ArtFiles::ConfettiRect, {0.018f, 0.03f}),
                                  Svg(app, ArtFiles::ConfettiCircle, {0.022f, 0.022f}),
                                  Svg(app, ArtFiles::ConfettiStar, {0.03f, 0.03f})});
  confetti.SetSortingOrder(SortingOrder::Confetti);

  auto& environment = envNode.AddComponent<GameEnvironment>();
  GameEnvironment::Content env;
  env.background = &background;
  env.redColor = eng::Color::Hex("#FFB3B3");
  env.greenColor = eng::Color::Hex("#B8F5C0");
  env.bgColors = WinBackgroundColors();
  env.winKonfetti = &confetti;
  env.rosete = &rosette;
  env.lights = &lights;
  env.sights = &sights;
  environment.Setup(std::move(env));

  // Levels are spawned at the controller's position: the world origin.
  auto& levelController = scene.CreateNode("LevelController").AddComponent<LevelController>();

  // The game flow.
  scene.CreateNode("GameStates").AddComponent<GameStatesManager>();
  scene.CreateNode("LevelSession").AddComponent<LevelSession>(options.session);

  // Analytics: the manager with its back-ends beside it.
  eng::Node& analytics = scene.CreateNode("Analytics");
  analytics.AddComponent<AnalyticsManager>().DebugLogs = true;
  analytics.AddComponent<AdjustAnalytics>();
  analytics.AddComponent<FacebookAnalytics>();
  analytics.AddComponent<AppsFlyerAnalytics>();

  // The composition root.
  eng::Node& root = scene.CreateNode("GameEngine");
  auto& assets = root.AddComponent<SceneAssets>();
  auto& engine = root.AddComponent<GameEngine>();
  engine.SetComponentsToBind({&levelController, &gameCamera, &environment});
  engine.SetDataAssetsToBind({&assets.Data()});
}

}  // namespace game
