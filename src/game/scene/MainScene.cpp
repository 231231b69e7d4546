#include "game/scene/MainScene.h"

#include <algorithm>
#include <memory>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/di/Container.h"
#include "engine/paint/PaintSystem.h"
#include "engine/particles/ParticlePresets.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/BackdropRenderer.h"
#include "engine/resources/SpriteWhileActive.h"
#include "engine/resources/TextureCache.h"
#include "engine/tween/TweenManager.h"
#include "game/analytics/AdjustAnalytics.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/AppsFlyerAnalytics.h"
#include "game/analytics/FacebookAnalytics.h"
#include "game/content/ArtFiles.h"
#include "game/content/LevelLoader.h"
#include "game/core/GameConstants.h"
#include "game/core/GameEngine.h"
#include "game/gameplay/GameCamera2D.h"
#include "game/gameplay/GameEnvironment.h"
#include "game/levels/GameData.h"
#include "game/levels/Level.h"
#include "game/levels/LevelController.h"
#include "game/scene/GameAudio.h"
#include "game/scene/GameKeys.h"
#include "game/scene/GameScreens.h"
#include "game/scene/LevelBuilder.h"
#include "game/scene/PlayField.h"
#include "game/states/GalleryState.h"
#include "game/states/GameStates.h"
#include "game/states/GameStatesManager.h"
#include "game/ui/game/UIController.h"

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

// Keeps the win confetti raining over the whole screen, whatever its shape: the pieces start
// just above the top edge the main camera sees, across its whole width, as densely as on 9:16.
class ConfettiFitsView : public eng::Component {
 public:
  // `width`: the width the confetti preset was set up for.
  ConfettiFitsView(GameCamera2D& camera, eng::ParticleSystem& confetti, float width)
      : _camera(&camera), _confetti(&confetti), _baseWidth(width) {}

 protected:
  void Start() override {
    const eng::ParticleSettings& s = _confetti->Settings();
    _baseRate = s.ratePerSecond;
    _baseBurst = s.burstCount;
    _baseMax = _confetti->MaxParticles();
    _aboveTop = s.emissionOffset.y - kCameraSize;  // above the top of the 9:16 view
    Update();
  }
  void Update() override {
    eng::Rect view = _camera->WorldRect();
    if (view.width == _view.width && view.height == _view.height && view.x == _view.x &&
        view.y == _view.y)
      return;
    _view = view;
    float density = std::clamp(view.width / _baseWidth, 1.0f, 3.0f);
    GetNode().SetPosition(
        {view.x + view.width / 2, view.y + view.height / 2, GetNode().Position().z});
    eng::ParticleSettings& s = _confetti->Settings();
    s.emissionOffset.y = view.height / 2 + _aboveTop;
    s.emissionBox.x = view.width;
    s.ratePerSecond = _baseRate * density;
    s.burstCount = static_cast<int>(static_cast<float>(_baseBurst) * density);
    _confetti->SetMaxParticles(static_cast<int>(static_cast<float>(_baseMax) * density));
  }

 private:
  GameCamera2D* _camera;
  eng::ParticleSystem* _confetti;
  float _baseWidth;
  float _baseRate = 0, _aboveTop = 0;
  int _baseBurst = 0, _baseMax = 0;
  eng::Rect _view{};
};

// The painter on the home screen: the play field's rig, idle, in front of the empty canvas card,
// shown while the home state is on top. Built at the start from the character of the level the
// home screen offers (every level names the same character).
class HomePainter : public eng::Component {
 public:
  HomePainter(GameStatesManager& states, int layer) : _states(&states), _layer(layer) {}
  void Inject(eng::Container& container) override {
    _levels = &container.Resolve<LevelController>("HomePainter");
  }

  // Where the painter stands and how big, against the play field's painter.
  static constexpr eng::Vector3 kBodyCentre{0.0f, -0.158f, -0.2f};
  static constexpr float kScale = 1.1f;

 protected:
  void Start() override {
    Level* level = NextLevelAfterProgress(*_levels);
    LevelDefinition def;
    std::vector<ContentProblem> problems;
    const std::string file = level ? level->File : std::string("no level");
    if (!level || !LoadLevelFileOf(GetApp(), *level, def, problems)) {
      GetApp().GetLog().Error("HOME: no painter on the home screen: " + file + " can't be read" +
                              (problems.empty() ? "" : ": " + problems[0].ToString()));
      return;
    }
    eng::Node& stand = GetNode().CreateChild("Painter Stand");
    BuildPainterCharacter(GetApp(), stand, def, _layer);
    stand.SetLocalScale({kScale, kScale, 1});
    stand.SetPosition(kBodyCentre - eng::Vector3{-0.192f, -0.696f, 0.0f} * kScale);
    _stand = &stand;
    LateUpdate();
  }
  void LateUpdate() override {
    eng::Node* stand = _stand.Get();
    if (!stand) return;
    IGameState* top = _states ? _states->CurrentState() : nullptr;
    const bool home = top && top->Name() == "HomeState";
    if (stand->ActiveSelf() != home) stand->SetActive(home);
  }

 private:
  GameStatesManager* _states;
  int _layer;
  LevelController* _levels = nullptr;
  eng::Ref<eng::Node> _stand;
};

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
  camera.SetMinimumWidth(kCameraMinWidth);
  camera.SetCullingMask((1u << 0) | (visible >= 0 ? 1u << visible : 0u));
  camera.SetBackgroundColor(eng::Color::Hex("#F3ECFF"));
  if (auto* cache = app.GetSystem<eng::TextureCache>())
    cache->SetPixelsPerUnit(camera.PixelsPerUnit());
  // The brushes paint through the main camera, at the painting point above the finger.
  if (auto* paint = app.GetSystem<eng::PaintSystem>()) paint->SetCamera(&camera);

  eng::Node& hiddenNode = cameraNode.CreateChild("InvisibleCamera");
  auto& hidden = hiddenNode.AddComponent<eng::Camera>();
  hidden.SetOrthographicSize(kCameraSize);
  hidden.SetMinimumWidth(kCameraMinWidth);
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
  // Rasterised when the win view shows it, let go when it hides.
  auto& rosette = rosetteNode.AddComponent<eng::SpriteRenderer>();
  rosette.SetSortingOrder(SortingOrder::Rosette);
  rosetteNode.AddComponent<eng::SpriteWhileActive>(std::string(ArtFiles::Rosette),
                                                   eng::Vector2{1.0f, 1.0f});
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
  // Baked at the window's size once; the art continues in mirrored copies past its edges, so
  // wide and tall screens see no bars.
  auto& background = bgNode.AddComponent<eng::BackdropRenderer>();
  background.SetArt(std::string(ArtFiles::Background), {1.0f, 1.78f});
  background.SetSortingOrder(SortingOrder::Background);
  // The biggest picture of the first frame: rasterised on a worker while the scene is built.
  background.Prepare(camera);

  eng::Node& lightsNode = envNode.CreateChild("Lights");
  auto& lights = lightsNode.AddComponent<eng::ParticleSystem>();
  eng::ParticlePresets::BrushLights(lights, Svg(app, ArtFiles::Light, {0.04f, 0.04f}), 0.2f);
  lights.SetSortingOrder(SortingOrder::Lights);

  eng::Node& sights = envNode.CreateChild("Sights");
  SpriteNode(app, sights, ArtFiles::Sights, {0.045f, 0.045f}, SortingOrder::Sights);

  eng::Node& confettiNode = envNode.CreateChild("Confetti");
  confettiNode.SetPosition({0, -0.25f, -1});
  auto& confetti = confettiNode.AddComponent<eng::ParticleSystem>();
  constexpr float kConfettiWidth = 0.75f;
  eng::ParticlePresets::Confetti(confetti, kConfettiWidth, 1.3f,
                                 {Svg(app, ArtFiles::ConfettiRect, {0.018f, 0.03f}),
                                  Svg(app, ArtFiles::ConfettiCircle, {0.022f, 0.022f}),
                                  Svg(app, ArtFiles::ConfettiStar, {0.03f, 0.03f})});
  confetti.SetSortingOrder(SortingOrder::Confetti);
  confettiNode.AddComponent<ConfettiFitsView>(gameCamera, confetti, kConfettiWidth);

  auto& environment = envNode.AddComponent<GameEnvironment>();
  GameEnvironment::Content env;
  env.background = &background;
  env.redColor = eng::Color::Hex("#FFB3B3");
  env.greenColor = eng::Color::Hex("#B8F5C0");
  env.deepRedColor = eng::Color::Hex("#F07070");
  env.bgColors = WinBackgroundColors();
  env.winKonfetti = &confetti;
  env.rosete = &rosette;
  env.lights = &lights;
  env.sights = &sights;
  environment.Setup(std::move(env));

  // Levels are spawned at the controller's position: the world origin.
  auto& levelController = scene.CreateNode("LevelController").AddComponent<LevelController>();

  // Music, the sound settings and the play field's sounds.
  GameAudio::BuildSceneSounds(scene, envNode, levelController, environment);

  // The game flow: the four states below the state machine, and the screens whose buttons call
  // them.
  eng::Node& statesNode = scene.CreateNode("GameStates");
  auto& states = statesNode.AddComponent<GameStatesManager>();
  GameScreenStates screenStates;
  screenStates.home = &statesNode.CreateChild("HomeState").AddComponent<HomeState>();
  screenStates.gameplay = &statesNode.CreateChild("GameplayState").AddComponent<GameplayState>();
  screenStates.win = &statesNode.CreateChild("WinState").AddComponent<WinState>();
  screenStates.lose = &statesNode.CreateChild("LoseState").AddComponent<LoseState>();
  screenStates.gallery = &statesNode.CreateChild("GalleryState").AddComponent<GalleryState>();
  screenStates.gallery->SetDataDir(options.dataDir);
  UIController& ui = BuildGameScreens(scene, screenStates);
  std::vector<eng::Component*> toBind{&levelController, &gameCamera, &environment, &ui};
  // Escape or the back key, and the window's focus.
  statesNode.AddComponent<GameKeys>(states, ui);
  // --play-level N goes straight into play on level N; the player and autoplay start at home.
  states.SetStartingState(options.startInPlay ? static_cast<GameStateBase*>(screenStates.gameplay)
                                              : screenStates.home);
  scene.CreateNode("HomeView").AddComponent<HomePainter>(states, visible);
  if (options.attach) options.attach(scene);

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
  engine.SetComponentsToBind(toBind);
  engine.SetDataAssetsToBind({&assets.Data()});
}

}  // namespace game
