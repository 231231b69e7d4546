// The four game states and the UI controller on the real main scene (headless, the shipped
// levels), driven through the handlers that the screens' buttons call.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/paint/PaintSurface.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureCache.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UILabel.h"
#include "game/analytics/sdk/AppEventsSdk.h"
#include "game/core/GameServices.h"
#include "game/core/GameSettings.h"
#include "game/core/PrefsManager.h"
#include "game/gameplay/GameCamera2D.h"
#include "game/levels/GameData.h"
#include "game/levels/Level.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelPrefab.h"
#include "game/levels/LevelResult.h"
#include "game/program/Game.h"
#include "game/scene/LevelBuilder.h"
#include "game/scene/MainScene.h"
#include "game/states/GalleryState.h"
#include "game/states/GameStates.h"
#include "game/states/GameStatesManager.h"
#include "game/ui/framework/UIMasterCanvas.h"
#include "game/ui/game/ButtonImageSwitch.h"
#include "game/ui/game/Popups.h"
#include "game/ui/game/ScreenControllers.h"
#include "game/ui/game/Star.h"
#include "game/ui/game/UIController.h"
#include "support/FlakyDevice.h"
#include "support/HeadlessGame.h"

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr int kShipped = 36;  // the shipped levels

// The main scene on a headless App with a fresh in-memory preference store holding `stored` as
// the level index (-1: nothing stored), and a temporary data folder for analytics.
struct Flow {
  // `beforeLaunch` runs once the store is set, before the scene is built. With `flakyDevice` the
  // game draws through a device whose read-backs fail on demand (`flaky`).
  explicit Flow(int stored = -1, const std::function<void(eng::PrefStore&)>& beforeLaunch = {},
                bool flakyDevice = false) {
    app.GetLog().SetEcho(false);
    std::string error;
    testing_support::HeadlessGameOptions options{.windowWidth = 540, .windowHeight = 960};
    if (flakyDevice)
      options.wrapDevice = [this](eng::RenderDevice& real) -> eng::RenderDevice& {
        flaky = std::make_unique<testing_support::FlakyDevice>(real);
        flaky->failReadsOnly = true;
        return *flaky;
      };
    if (!testing_support::AddHeadlessGameSystems(app, options, error)) {
      skipped = "no headless platform: " + error;
      return;
    }

    GameServices::Of(app).SetPrefStore(&prefs);
    dataDir = fs::path(::testing::TempDir()) / "data";
    fs::create_directories(dataDir);
    if (beforeLaunch) beforeLaunch(prefs);
    if (stored >= 0) PrefsManager::SetLevelIndex(prefs, stored);
    sdk::AppEventsSdk::SetDataDir(app, dataDir.string());
    LevelController::SetAssetLoader(app, MakeLevelAssetLoader(app, dataDir.string()));

    app.RegisterScene("Main", [](eng::Scene& s) { BuildMainScene(s, {}); });
    if (!app.Launch("Main")) return;
    eng::Scene& scene = *app.ActiveScene();
    states = scene.FindComponent<GameStatesManager>();
    ui = scene.FindComponent<UIController>();
    levels = scene.FindComponent<LevelController>();
    data = &scene.GetContainer().Resolve<GameData>("Flow");
    if (!states || !ui || !levels) return;
    home = states->GetGameState<HomeState>();
    gameplay = states->GetGameState<GameplayState>();
    win = states->GetGameState<WinState>();
    lose = states->GetGameState<LoseState>();
    Seconds(1);
    ok = home && gameplay && win && lose && levels->MainRoadCount() == kShipped;
  }
  ~Flow() {
    GameServices::Of(app).SetPrefStore(nullptr);
    sdk::AppEventsSdk::SetDataDir(app, {});
    std::error_code ec;
    fs::remove_all(dataDir, ec);
  }

  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60); ++i) app.Step(1.0f / 60.0f);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Step(1.0f / 60.0f);
  }
  std::string Top() const {
    IGameState* top = states->CurrentState();
    return top ? std::string(top->Name()) : "none";
  }
  size_t StackSize() const { return states->Stack().size(); }
  // The canvases shown on a layer, in the layer's order: "Gameplay,Pause".
  static std::string Shown(UIMasterCanvas* layer) {
    std::string names;
    for (const auto& c : layer->Canvases())
      if (c.Get() && c->GetNode().ActiveSelf())
        names += (names.empty() ? "" : ",") + c->CanvasName();
    return names;
  }
  std::string Screens() const { return Shown(ui->Screens()); }
  std::string Popups() const { return Shown(ui->Popups()); }
  // The text of the label `child` below the screen `screen`.
  std::string Text(const std::string& screen, const std::string& child = "Level") {
    eng::Node* root = app.ActiveScene()->FindNode(screen);
    eng::Node* node = root ? root->FindDescendant(child) : nullptr;
    auto* label = node ? node->GetComponent<eng::UILabel>() : nullptr;
    return label ? label->Text() : "<no label " + screen + "/" + child + ">";
  }
  // The catalogue index of the level chosen to play, and of the level object in the scene.
  int ChosenIndex() const {
    Level* level = data->CurrentLevel.Get();
    return level ? level->Index() : -100;
  }
  template <typename T>
  T* Popup(const std::string& name) const {
    for (const auto& c : ui->Popups()->Canvases())
      if (c.Get() && c->CanvasName() == name) return dynamic_cast<T*>(c.Get());
    return nullptr;
  }

  eng::MemoryPrefStore prefs;
  std::unique_ptr<testing_support::FlakyDevice> flaky;  // outlives the App that draws with it
  eng::App app;
  fs::path dataDir;
  std::string skipped;
  bool ok = false;
  GameStatesManager* states = nullptr;
  UIController* ui = nullptr;
  LevelController* levels = nullptr;
  GameData* data = nullptr;
  HomeState* home = nullptr;
  GameplayState* gameplay = nullptr;
  WinState* win = nullptr;
  LoseState* lose = nullptr;
};

#define START_FLOW(name, stored)                           \
  Flow name(stored);                                       \
  if (!name.skipped.empty()) GTEST_SKIP() << name.skipped; \
  ASSERT_TRUE(name.ok) << name.app.FailureMessage()

TEST(GameFlow, TheGameOpensOnTheHomeScreenShowingTheLevelToPlay) {
  START_FLOW(f, 4);
  EXPECT_EQ(f.Top(), "HomeState");
  EXPECT_EQ(f.Screens(), "Home");
  EXPECT_EQ(f.Popups(), "");
  EXPECT_EQ(f.Text("Home"), "LEVEL 6");
}

// Play from the home screen chooses the level after the stored progress, on every press; the
// gameplay screen numbers it stored index + 2.
TEST(GameFlow, PlayPicksTheLevelAfterTheStoredProgress) {
  struct Case {
    int stored;  // -1: a fresh install
    int played;
    const char* shown;
  } cases[] = {{-1, 0, "LEVEL 1"},
               {4, 5, "LEVEL 6"},
               {kShipped - 2, kShipped - 1, "LEVEL 36"},
               {kShipped - 1, 0, "LEVEL 37"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    START_FLOW(f, c.stored);
    f.data->CurrentLevel = f.levels->GetLevel(7);  // chosen earlier: play replaces it
    f.home->HandlePlayButton();
    f.Seconds(1);
    EXPECT_EQ(f.Top(), "GameplayState");
    EXPECT_EQ(f.ChosenIndex(), c.played);
    ASSERT_NE(LevelPrefab::Current(f.app), nullptr);
    EXPECT_EQ(f.levels->CurrentLevel(), LevelPrefab::Current(f.app));
    EXPECT_EQ(f.Screens(), "Gameplay");
    EXPECT_EQ(f.Text("Gameplay"), c.shown);
  }
}

TEST(GameFlow, TheGameplayStatePlaysALevelAlreadyChosen) {
  START_FLOW(f, -1);
  f.data->CurrentLevel = f.levels->GetLevel(7);
  f.states->SwitchState("GameplayState");
  f.Seconds(0.5f);
  EXPECT_EQ(f.ChosenIndex(), 7);
  EXPECT_EQ(f.Text("Gameplay"), "LEVEL 1") << "the number follows the stored progress";
  // Entered again without a new choice: a fresh copy of the same level.
  eng::Ref<LevelPrefab> first(LevelPrefab::Current(f.app));
  ASSERT_TRUE(first);
  f.states->SwitchState("GameplayState");
  f.Seconds(0.5f);
  EXPECT_EQ(f.ChosenIndex(), 7);
  EXPECT_FALSE(first) << "the first copy is gone";
  EXPECT_NE(LevelPrefab::Current(f.app), nullptr);
}

// A win stores the progress before the win screen shows it; next plays the level after it.
TEST(GameFlow, AWinStoresTheProgressAndNextPlaysTheFollowingLevel) {
  struct Case {
    int stored;
    const char* won;
    int next;
    const char* nextShown;
  } cases[] = {{-1, "LEVEL 1", 1, "LEVEL 2"}, {kShipped - 2, "LEVEL 36", 0, "LEVEL 37"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    START_FLOW(f, c.stored);
    f.home->HandlePlayButton();
    f.Seconds(0.5f);
    int storedAtWinScreen = -100;
    auto* winScreen = f.app.ActiveScene()->FindNode("Win")->GetComponent<WinViewController>();
    ASSERT_NE(winScreen, nullptr);
    winScreen->OnInAnimationStartEvent.Add(
        [&storedAtWinScreen, &f] { storedAtWinScreen = PrefsManager::LevelIndex(f.prefs); });
    // The stars fill as the screen comes in: full by the time its buttons take presses.
    std::vector<float> fillsWhenPressable;
    winScreen->OnInAnimationEndEvent.Add([&fillsWhenPressable, winScreen] {
      for (Star* star : winScreen->GetNode().GetComponentsInChildren<Star>())
        fillsWhenPressable.push_back(star->FillGraphic()->LocalScale().x);
    });
    f.gameplay->OnLevelWin();
    f.Seconds(2);
    ASSERT_EQ(fillsWhenPressable.size(), 3u);
    for (float fill : fillsWhenPressable) EXPECT_NEAR(fill, 1.0f, 0.1f) << "a star still empty";
    EXPECT_EQ(f.Top(), "WinState");
    EXPECT_EQ(f.StackSize(), 2u) << "the gameplay state stays below";
    EXPECT_EQ(PrefsManager::LevelIndex(f.prefs), c.stored + 1);
    EXPECT_EQ(storedAtWinScreen, c.stored + 1);
    EXPECT_EQ(f.Screens(), "Win");
    EXPECT_EQ(f.Text("Win"), c.won);
    f.win->HandleNextLevelButton();
    f.Seconds(1);
    EXPECT_EQ(f.Top(), "GameplayState");
    EXPECT_EQ(f.StackSize(), 1u);
    EXPECT_EQ(f.ChosenIndex(), c.next);
    EXPECT_EQ(f.Screens(), "Gameplay");
    EXPECT_EQ(f.Text("Gameplay"), c.nextShown);
  }
}

// Every texture the level on screen draws: its sprites' art and its canvases.
std::vector<std::weak_ptr<eng::Texture>> LevelTextures(eng::App& app) {
  std::vector<std::weak_ptr<eng::Texture>> textures;
  LevelPrefab* level = LevelPrefab::Current(app);
  if (!level) return textures;
  for (auto* sprite : level->GetNode().GetComponentsInChildren<eng::SpriteRenderer>(true))
    if (sprite->GetSprite().GetTexture()) textures.push_back(sprite->GetSprite().GetTexture());
  for (auto* mesh : level->GetNode().GetComponentsInChildren<eng::MeshRenderer>(true))
    if (mesh->GetTexture()) textures.push_back(mesh->GetTexture());
  return textures;
}

size_t Alive(const std::vector<std::weak_ptr<eng::Texture>>& textures) {
  size_t n = 0;
  for (const auto& t : textures) n += t.expired() ? 0 : 1;
  return n;
}

// Those of a level's own: its pictures' art and its canvases (the painter and the tutorial hand
// are the same on every level).
std::vector<std::weak_ptr<eng::Texture>> OwnTextures(
    const std::vector<std::weak_ptr<eng::Texture>>& textures) {
  std::vector<std::weak_ptr<eng::Texture>> own;
  for (const auto& t : textures)
    if (auto held = t.lock();
        held && (held->Name().starts_with("art/levels/") || held->Name().starts_with("paint:")))
      own.push_back(t);
  return own;
}

// Next after a win lets go of the won level's art (the texture cache's entries too) before the
// following level is built, so two levels' textures are never held at once: of the won level's
// textures only its canvases' may live on, taken over by the following level's canvases; a retry
// after a loss builds the same level from the art still cached.
TEST(GameFlow, TheNextLevelIsBuiltOnlyOnceThePreviousLevelsTexturesAreGone) {
  START_FLOW(f, -1);
  auto* cache = f.app.GetSystem<eng::TextureCache>();
  ASSERT_NE(cache, nullptr);
  f.home->HandlePlayButton();
  f.Seconds(0.5f);
  const auto won = OwnTextures(LevelTextures(f.app));
  ASSERT_GE(won.size(), 6u) << "the first level's art and canvases";
  f.gameplay->OnLevelWin();
  f.Seconds(2);
  ASSERT_EQ(f.Top(), "WinState");
  ASSERT_EQ(Alive(won), won.size()) << "the won picture stays behind the win screen";
  // The moment the new level exists, before any frame: nothing of the old one is held but what
  // the new level's canvases draw.
  f.win->HandleNextLevelButton();
  std::vector<const eng::Texture*> canvases;
  if (LevelPrefab* next = LevelPrefab::Current(f.app))
    for (auto* surface : next->GetNode().GetComponentsInChildren<eng::PaintSurface>(true))
      canvases.push_back(surface->GetTexture().get());
  for (const auto& t : won) {
    if (auto held = t.lock()) {
      EXPECT_NE(std::find(canvases.begin(), canvases.end(), held.get()), canvases.end())
          << held->Name() << " of the won level is still held";
    }
  }
  EXPECT_EQ(f.ChosenIndex(), 1);
  f.Seconds(1);
  EXPECT_EQ(f.Screens(), "Gameplay");
  EXPECT_GE(OwnTextures(LevelTextures(f.app)).size(), 6u) << "the following level draws its own";

  f.gameplay->OnLevelLoose();
  f.Seconds(1);
  ASSERT_EQ(f.Top(), "LoseState");
  const size_t loads = cache->Loads();
  f.lose->HandleResetLevelButton();
  EXPECT_EQ(cache->Loads(), loads) << "the same level again: its art comes from the cache";
  f.Seconds(1);
  EXPECT_EQ(f.Top(), "GameplayState");
}

// The win view's big art (the rosette) is rasterised while the level is played, so the frame the
// level ends in only takes it; the next level keeps that art for its own end (nothing is
// rasterised again), and the renderer shows it only while the win view is up.
TEST(GameFlow, TheWinArtIsReadyBeforeTheLevelEnds) {
  START_FLOW(f, -1);
  auto* cache = f.app.GetSystem<eng::TextureCache>();
  eng::Node* rosetteNode = f.app.ActiveScene()->FindNode("Rosette");
  ASSERT_NE(rosetteNode, nullptr);
  auto* rosette = rosetteNode->GetComponent<eng::SpriteRenderer>();
  ASSERT_NE(rosette, nullptr);
  EXPECT_EQ(cache->PreparedCount(), 0u) << "nothing is prepared on the home screen";

  f.home->HandlePlayButton();
  f.Seconds(0.5f);
  EXPECT_EQ(cache->PreparedCount(), 1u);
  EXPECT_FALSE(rosette->GetSprite().Valid()) << "not shown while playing";
  std::shared_ptr<eng::Texture> kept;
  for (bool won : {true, false}) {
    SCOPED_TRACE(won ? "won" : "lost");
    if (won)
      f.gameplay->OnLevelWin();
    else
      f.gameplay->OnLevelLoose();
    f.Seconds(1);
    ASSERT_EQ(f.Top(), won ? "WinState" : "LoseState");
    ASSERT_TRUE(rosette->GetSprite().Valid());
    // Taken; after a win the following level's pictures are being made meanwhile.
    const Level* following = f.levels->GetLevel(1);
    ASSERT_TRUE(following && following->ArtList);
    // (Of the pictures, the judging masks are made as images, not prepared as textures.)
    size_t textures = 0;
    for (const Level::Art& art : following->ArtList()) textures += art.maskPixels > 0 ? 0 : 1;
    EXPECT_EQ(cache->PreparedCount(), won ? textures : 0u) << "taken";
    if (kept) {
      EXPECT_EQ(rosette->GetSprite().GetTexture(), kept) << "nothing rasterised again";
    }
    kept.reset();
    std::weak_ptr<eng::Texture> shown = rosette->GetSprite().GetTexture();

    if (won)
      f.win->HandleNextLevelButton();
    else
      f.lose->HandleResetLevelButton();
    f.Seconds(1);
    EXPECT_EQ(f.Top(), "GameplayState");
    EXPECT_FALSE(rosette->GetSprite().Valid()) << "let go when the win view hides";
    EXPECT_EQ(cache->PreparedCount(), 1u) << "ready for the next level's end";
    EXPECT_FALSE(shown.expired()) << "the same art, kept";
    kept = shown.lock();
  }
}

// While the win screen shows, the following level's own art is made ahead, a picture a frame:
// next then rasterises nothing, and the level it builds shows that art (each picture at the size
// its sprite asks for); a retry prepares nothing, its art being cached.
TEST(GameFlow, TheWinScreenMakesTheFollowingLevelsArtAhead) {
  START_FLOW(f, -1);
  auto* cache = f.app.GetSystem<eng::TextureCache>();
  ASSERT_NE(cache, nullptr);
  f.home->HandlePlayButton();
  f.Seconds(0.5f);
  f.gameplay->OnLevelWin();
  f.Frames(1);
  ASSERT_EQ(f.Top(), "WinState");
  const Level* following = f.levels->GetLevel(1);
  ASSERT_TRUE(following && following->ArtList);
  const size_t pictures = following->ArtList().size();
  size_t masks = 0;  // the judging masks: CPU images, no textures
  for (const Level::Art& art : following->ArtList()) masks += art.maskPixels > 0 ? 1 : 0;
  EXPECT_EQ(f.levels->ArtLeftToPrepare(), pictures - 1) << "one picture a frame";
  f.Seconds(2);
  EXPECT_EQ(f.levels->ArtLeftToPrepare(), 0u);
  for (int i = 0; i < 600 && cache->PreparingCount() > 0; ++i) f.Frames(1);
  EXPECT_EQ(cache->PreparingCount(), 0u) << "rasterised and uploaded while the win screen shows";
  const size_t loads = cache->Loads();
  f.win->HandleNextLevelButton();
  EXPECT_EQ(cache->Loads(), loads) << "next finds the art made";
  EXPECT_EQ(cache->PreparedCount(), 1u) << "all taken but the rosette's";
  ASSERT_EQ(f.ChosenIndex(), 1);
  size_t shown = 0;
  for (const auto& t : OwnTextures(LevelTextures(f.app))) {
    auto held = t.lock();
    ASSERT_TRUE(held);
    if (held->Name().starts_with("art/levels/")) ++shown;
  }
  EXPECT_GE(shown, pictures - masks - 1) << "the following level draws its own art";

  f.gameplay->OnLevelLoose();
  f.Seconds(1);
  ASSERT_EQ(f.Top(), "LoseState");
  EXPECT_EQ(f.levels->ArtLeftToPrepare(), 0u) << "a loss prepares nothing";
}

TEST(GameFlow, RetryAfterALossPlaysTheSameLevelUnderTheSameNumber) {
  START_FLOW(f, 2);
  f.home->HandlePlayButton();
  f.Seconds(0.5f);
  eng::Ref<LevelPrefab> lost(LevelPrefab::Current(f.app));
  ASSERT_TRUE(lost);
  f.gameplay->OnLevelLoose();
  f.Seconds(1);
  EXPECT_EQ(f.Top(), "LoseState");
  EXPECT_EQ(f.Screens(), "Lose");
  f.lose->HandleResetLevelButton();
  f.Seconds(1);
  EXPECT_EQ(f.Top(), "GameplayState");
  EXPECT_EQ(f.StackSize(), 1u);
  EXPECT_EQ(f.ChosenIndex(), 3);
  EXPECT_FALSE(lost) << "the lost copy is gone";
  EXPECT_NE(LevelPrefab::Current(f.app), nullptr) << "a fresh copy";
  EXPECT_EQ(PrefsManager::LevelIndex(f.prefs), 2);
  EXPECT_EQ(f.Text("Gameplay"), "LEVEL 4");
}

// The stage's time counts while playing, stands still while paused, and one press of back
// resumes it however often pause was pressed.
TEST(GameFlow, PauseStopsThePlayTimeUntilBack) {
  START_FLOW(f, -1);
  f.home->HandlePlayButton();
  f.Seconds(2.5f);
  LevelResult* result = LevelPrefab::Current(f.app)->Result();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(f.Text("Gameplay", "Time"), "TIME: 00:02");
  f.gameplay->HandlePauseButton();
  f.gameplay->HandlePauseButton();
  f.Seconds(1);
  auto* pause = f.Popup<PausePopup>("Pause");
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(pause->BackButtonHandlerCount(), 2u) << "the do-nothing handler and one of the state";
  EXPECT_EQ(f.Screens(), "Gameplay");
  EXPECT_EQ(f.Popups(), "Pause");
  const float paused = result->Time;
  f.Seconds(2);
  EXPECT_EQ(result->Time, paused);
  EXPECT_EQ(f.Text("Gameplay", "Time"), "TIME: 00:02");
  pause->HandleBackButton();
  f.Seconds(1);
  EXPECT_FALSE(f.gameplay->PlaytimeStopped());
  EXPECT_EQ(f.Popups(), "");
  EXPECT_GT(result->Time, paused + 0.5f);
}

// Coverage samples that fail leave the stage unfinishable: the gameplay screen says so under the
// picture and the log once, until a sample works again, which the log says too.
TEST(GameFlow, FailingSamplesAreShownUntilTheyWorkAgain) {
  Flow f(-1, {}, true);
  if (!f.skipped.empty()) GTEST_SKIP() << f.skipped;
  ASSERT_TRUE(f.ok && f.flaky) << f.app.FailureMessage();
  f.home->HandlePlayButton();
  f.Seconds(2);
  LevelPrefab* level = LevelPrefab::Current(f.app);
  ASSERT_TRUE(level && level->Result());
  LevelResult* result = level->Result();
  auto* gameCamera = f.app.ActiveScene()->FindComponent<GameCamera2D>();
  ASSERT_TRUE(gameCamera && gameCamera->InvisibleCameraComponent());
  eng::Camera& scoring = *gameCamera->InvisibleCameraComponent();
  // A sample as five held frames take it, counted at the end of the frame.
  auto heldFrames = [&] {
    for (int i = 0; i < 5; ++i) {
      result->UpdateScore(scoring);
      f.gameplay->OnUpdateScore();
    }
    f.Frames(1);
    f.gameplay->OnUpdateScore();
  };
  eng::Node* notice = f.app.ActiveScene()->FindNode("Gameplay")->FindDescendant("Scoring Notice");
  ASSERT_NE(notice, nullptr);
  auto lines = [&f](std::string_view start) {
    int n = 0;
    for (const auto& line : f.app.GetLog().Lines()) n += line.text.rfind(start, 0) == 0 ? 1 : 0;
    return n;
  };

  heldFrames();
  EXPECT_FALSE(notice->ActiveInHierarchy());
  ASSERT_FALSE(result->FirstUpdatePending()) << "a working sample";

  f.flaky->fail = true;
  for (int i = 0; i < 3; ++i) heldFrames();
  EXPECT_TRUE(result->SamplesFailing());
  EXPECT_TRUE(notice->ActiveInHierarchy());
  EXPECT_EQ(f.Text("Gameplay", "Scoring Notice"), GameplayViewController::kScoringNotice);
  EXPECT_EQ(lines("RENDER: a coverage sample failed"), 1);

  f.flaky->fail = false;
  heldFrames();
  EXPECT_FALSE(result->SamplesFailing());
  EXPECT_FALSE(notice->ActiveInHierarchy());
  EXPECT_EQ(lines("RENDER: coverage samples work again"), 1);
}

// An imported level comes after the shipped ones and off the main road: the progress never leads
// to it, winning it leaves the progress alone, and it is played when picked.
TEST(GameFlow, AnImportedLevelIsOffTheMainRoad) {
  Flow f(kShipped - 1, [&f](eng::PrefStore&) {
    const fs::path folder = f.dataDir / "levels/pesce";
    fs::create_directories(folder);
    const fs::path content = BRUSHLINE_CONTENT_DIR;
    for (const auto& e : fs::directory_iterator(content / "art/levels/fish"))
      if (e.path().extension() == ".svg") fs::copy_file(e.path(), folder / e.path().filename());
    nlohmann::json level =
        nlohmann::json::parse(std::ifstream(content / "Game/Levels/Level_3.json"));
    level["art"] = ".";
    std::ofstream(folder / "level.json") << level.dump();
  });
  if (!f.skipped.empty()) GTEST_SKIP() << f.skipped;
  ASSERT_TRUE(f.ok) << f.app.FailureMessage();
  ASSERT_EQ(f.levels->LevelsCount(), kShipped + 1);
  Level* imported = f.levels->GetLevel(kShipped);
  ASSERT_NE(imported, nullptr);
  EXPECT_TRUE(imported->Imported);
  // After the last shipped level the road goes round to the first.
  f.home->HandlePlayButton();
  f.Seconds(0.5f);
  EXPECT_EQ(f.ChosenIndex(), 0);
  f.states->SwitchState("HomeState");
  f.Seconds(0.5f);
  // Picked, it is played, and a win keeps the progress where it was.
  f.levels->PickLevel(imported);
  f.home->HandlePlayButton();
  f.Seconds(0.5f);
  EXPECT_EQ(f.ChosenIndex(), kShipped);
  ASSERT_NE(LevelPrefab::Current(f.app), nullptr);
  f.gameplay->OnLevelWin();
  f.Seconds(2);
  EXPECT_EQ(f.Top(), "WinState");
  EXPECT_EQ(PrefsManager::LevelIndex(f.prefs), kShipped - 1);
  f.win->HandleNextLevelButton();
  f.Seconds(1);
  EXPECT_EQ(f.ChosenIndex(), kShipped);
  f.levels->PickLevel(nullptr);
  f.states->SwitchState("HomeState");
  f.Seconds(0.5f);
  f.home->HandlePlayButton();
  f.Seconds(0.5f);
  EXPECT_EQ(f.ChosenIndex(), 0);
}

// Settings from home: the home screen hides; back re-enters home, alone on the stack, once per
// press however often the popup was opened.
TEST(GameFlow, TheSettingsPopupOpensAndClosesOverHome) {
  START_FLOW(f, -1);
  auto* settings = f.Popup<SettingsPopup>("Settings");
  ASSERT_NE(settings, nullptr);
  int homeEnters = 0;
  for (int i = 0; i < 3; ++i) {
    f.home->HandleSettingsButton();
    f.Seconds(1);
    EXPECT_EQ(f.Screens(), "");
    EXPECT_EQ(f.Popups(), "Settings");
    EXPECT_EQ(settings->BackButtonHandlerCount(), 2u);
    auto* homeScreen = f.app.ActiveScene()->FindNode("Home")->GetComponent<UICanvas>();
    auto id = homeScreen->OnInAnimationStart.Add([&homeEnters] { ++homeEnters; });
    settings->HandleBackButton();
    f.Seconds(1);
    homeScreen->OnInAnimationStart.Remove(id);
    EXPECT_EQ(homeEnters, i + 1);
    EXPECT_EQ(f.Top(), "HomeState");
    EXPECT_EQ(f.StackSize(), 1u);
    EXPECT_EQ(f.Screens(), "Home");
    EXPECT_EQ(f.Popups(), "");
  }
}

// The art of a popup's toggle: "music" or "music_off" for art/ui/icon_music(_off).svg.
std::string Icon(Flow& f, const std::string& popup, const std::string& button) {
  eng::Node* root = f.app.ActiveScene()->FindNode(popup);
  eng::Node* node = root ? root->FindDescendant(button) : nullptr;
  auto* toggle = node ? node->GetComponent<ButtonImageSwitch>() : nullptr;
  eng::UIImage* image = toggle ? toggle->Image() : nullptr;
  if (!image) return "<no toggle " + popup + "/" + button + ">";
  std::string source = image->Source();
  const std::string prefix = "art/ui/icon_", suffix = ".svg";
  if (source.rfind(prefix, 0) == 0 && source.size() > prefix.size() + suffix.size())
    source = source.substr(prefix.size(), source.size() - prefix.size() - suffix.size());
  return source;
}

// The popups' toggles flip the stored choices, and both popups' toggles show them; pressing one
// twice leaves it as it was.
TEST(GameFlow, ThePopupTogglesFlipTheStoredChoices) {
  START_FLOW(f, -1);
  auto* pause = f.Popup<PausePopup>("Pause");
  ASSERT_NE(pause, nullptr);
  for (const char* popup : {"Pause", "Settings"}) {
    EXPECT_EQ(Icon(f, popup, "Music Button"), "music") << popup;
    EXPECT_EQ(Icon(f, popup, "Sound Button"), "sound") << popup;
    EXPECT_EQ(Icon(f, popup, "Vibration Button"), "vibration") << popup;
  }
  pause->HandleMusicButton();
  EXPECT_TRUE(GameSettings::MuteMusic(f.app));
  EXPECT_TRUE(PrefsManager::MusicMute(f.prefs));
  EXPECT_EQ(Icon(f, "Pause", "Music Button"), "music_off");
  EXPECT_EQ(Icon(f, "Settings", "Music Button"), "music_off");
  pause->HandleMusicButton();
  EXPECT_FALSE(PrefsManager::MusicMute(f.prefs));
  EXPECT_EQ(Icon(f, "Settings", "Music Button"), "music");
  pause->HandleSFXButton();
  pause->HandleVibrationsButton();
  EXPECT_TRUE(PrefsManager::SoundMute(f.prefs));
  EXPECT_TRUE(PrefsManager::VibrationsMute(f.prefs));
  EXPECT_EQ(Icon(f, "Settings", "Sound Button"), "sound_off");
  EXPECT_EQ(Icon(f, "Pause", "Vibration Button"), "vibration_off");
}

// Choices stored by an earlier launch show on the toggles from the start.
TEST(GameFlow, ThePopupTogglesShowTheChoicesStoredBefore) {
  Flow f(-1, [](eng::PrefStore& prefs) {
    PrefsManager::SetMusicMute(prefs, true);
    PrefsManager::SetVibrationsMute(prefs, true);
  });
  if (!f.skipped.empty()) GTEST_SKIP() << f.skipped;
  ASSERT_TRUE(f.ok) << f.app.FailureMessage();
  for (const char* popup : {"Pause", "Settings"}) {
    EXPECT_EQ(Icon(f, popup, "Music Button"), "music_off") << popup;
    EXPECT_EQ(Icon(f, popup, "Sound Button"), "sound") << popup;
    EXPECT_EQ(Icon(f, popup, "Vibration Button"), "vibration_off") << popup;
  }
}

TEST(GameFlow, TheUIControllerShowsScreensAndPopupsByName) {
  START_FLOW(f, -1);
  // A popup whose controller is not of the asked class is shown all the same.
  EXPECT_EQ(f.ui->ShowPopup<PausePopup>("Settings"), nullptr);
  f.Seconds(1);
  EXPECT_EQ(f.Popups(), "Settings");
  EXPECT_NE(f.ui->ShowPopup<PausePopup>("Pause"), nullptr);
  f.Seconds(1);
  EXPECT_EQ(f.Popups(), "Pause") << "one popup at a time";
  // A screen hides the popups first.
  EXPECT_NE(f.ui->Show("Win"), nullptr);
  f.Seconds(1);
  EXPECT_EQ(f.Screens(), "Win");
  EXPECT_EQ(f.Popups(), "");
  EXPECT_EQ(f.ui->Show("Nowhere"), nullptr);
  f.ui->HideAll();
  f.Seconds(1);
  EXPECT_EQ(f.Screens() + f.Popups(), "");
}

TEST(GameFlow, TheScreensNumberLevelsAndFormatTheTime) {
  START_FLOW(f, -1);
  auto* gameplayScreen =
      f.app.ActiveScene()->FindNode("Gameplay")->GetComponent<GameplayViewController>();
  auto* winScreen = f.app.ActiveScene()->FindNode("Win")->GetComponent<WinViewController>();
  ASSERT_TRUE(gameplayScreen && winScreen);
  struct LevelCase {
    int index;
    const char* text;
  } levelCases[] = {{0, "LEVEL 1"}, {12, "LEVEL 13"}, {-1, "LEVEL 0"}};
  for (const LevelCase& c : levelCases) {
    gameplayScreen->UpdateLevelText(c.index);
    winScreen->UpdateLevelText(c.index);
    EXPECT_EQ(f.Text("Gameplay"), c.text);
    EXPECT_EQ(f.Text("Win"), c.text);
  }
  struct TimeCase {
    int seconds;
    const char* text;
  } timeCases[] = {
      {125, "TIME: 02:05"}, {59, "TIME: 00:59"}, {0, "TIME: 00:00"}, {3725, "TIME: 62:05"}};
  for (const TimeCase& c : timeCases) {
    gameplayScreen->UpdateTimeText(c.seconds);
    EXPECT_EQ(f.Text("Gameplay", "Time"), c.text) << c.seconds;
  }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The gallery's cards with five levels won: a won level replays (numbered as itself, its win
// leaves the progress and raises its best stars, a retry after a loss is still a replay, NEXT goes
// back to the road), the road's next level plays as PLAY would, a level not reached does nothing;
// the pause popup's HOME leaves the level for the home screen.
TEST(GameFlow, TheGalleryReplaysWonLevelsAndKeepsTheRoad) {
  struct Case {
    int card;
    const char* top;       // after the press
    const char* shown;     // the gameplay screen's number
    int storedAfterWin;    // the progress after a win there
    const char* winShown;  // the win screen's number
  } cases[] = {
      {2, "GameplayState", "LEVEL 3", 4, "LEVEL 3"},
      {5, "GameplayState", "LEVEL 6", 5, "LEVEL 6"},
      {8, "GalleryState", "", 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    START_FLOW(f, 4);
    f.home->HandleGalleryButton();
    f.Seconds(1);
    ASSERT_EQ(f.Top(), "GalleryState");
    ASSERT_EQ(f.Screens(), "Gallery");
    auto* gallery = f.states->GetGameState<GalleryState>();
    ASSERT_NE(gallery, nullptr);
    gallery->HandleCardButton(f.levels->GetLevel(c.card));
    f.Seconds(1);
    EXPECT_EQ(f.Top(), c.top);
    if (f.Top() != "GameplayState") continue;
    EXPECT_EQ(f.Text("Gameplay"), c.shown);
    const bool replay = f.data->Replay;
    EXPECT_EQ(replay, c.card < 5);
    // A loss and a retry: the same level, still a replay.
    ASSERT_NE(LevelPrefab::Current(f.app), nullptr);
    LevelPrefab::Current(f.app)->SetLose();
    f.Seconds(1);
    f.lose->HandleResetLevelButton();
    f.Seconds(1);
    EXPECT_EQ(f.ChosenIndex(), c.card);
    EXPECT_EQ(f.data->Replay, replay);
    ASSERT_NE(LevelPrefab::Current(f.app), nullptr);
    LevelPrefab::Current(f.app)->SetWin();
    f.Seconds(2);
    EXPECT_EQ(f.Top(), "WinState");
    EXPECT_EQ(PrefsManager::LevelIndex(f.prefs), c.storedAfterWin);
    EXPECT_EQ(f.Text("Win"), c.winShown);
    EXPECT_GE(PrefsManager::BestStars(f.prefs, f.levels->GetLevel(c.card)->Name()), 1);
    f.win->HandleNextLevelButton();
    f.Seconds(1);
    EXPECT_EQ(f.ChosenIndex(), c.storedAfterWin + 1) << "NEXT follows the road";
    EXPECT_FALSE(f.data->Replay);
    // HOME from the pause popup: the level goes, the progress stays.
    f.gameplay->HandlePauseButton();
    f.Seconds(1);
    auto* pause = f.Popup<PausePopup>("Pause");
    ASSERT_NE(pause, nullptr);
    pause->HandleHomeButton();
    f.Seconds(1);
    EXPECT_EQ(f.Top(), "HomeState");
    EXPECT_EQ(f.Screens(), "Home");
    EXPECT_EQ(f.Popups(), "");
    EXPECT_EQ(LevelPrefab::Current(f.app), nullptr);
    EXPECT_EQ(f.levels->CurrentLevel(), nullptr);
    EXPECT_EQ(PrefsManager::LevelIndex(f.prefs), c.storedAfterWin);
    EXPECT_FALSE(f.gameplay->PlaytimeStopped());
  }
}

}  // namespace
}  // namespace game
