// Autoplay drives the game through its screens with the pointer: on the real main scene in a
// headless App it plays level 0 from the home screen to the win, and a button that stops working
// (its press changes nothing, or it takes no press) stops autoplay with an error and exit code 1.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"
#include "game/analytics/sdk/AppEventsSdk.h"
#include "game/core/GameServices.h"
#include "game/core/PrefsManager.h"
#include "game/devtools/LevelSession.h"
#include "game/levels/LevelController.h"
#include "game/program/Game.h"
#include "game/scene/LevelBuilder.h"
#include "game/scene/MainScene.h"
#include "game/ui/framework/UIButton.h"
#include "scenario/ScenarioSupport.h"
#include "support/HeadlessGame.h"

namespace {

// Runs the autoplay session on the real main scene inside a headless App and gathers what it left
// behind: exit code, result table, failure text, analytics and stored progress. RunAutoplay builds
// a fresh app with an in-memory preference store and a temporary analytics folder, launches the
// scene, lets the caller spoil it after one frame, and steps until the app asks to quit or the
// frame limit is reached. One test leaves the scene intact and expects a win; the other breaks one
// button per case and expects the matching failure.
struct Outcome {
  int exitCode = -1;
  std::string output;
  std::string failure;
  std::string analytics;
  int levelIndex = 0;
};

// Autoplay of level 0 in the careful style; `breakIt` spoils the scene after its first frame.
Outcome RunAutoplay(const std::function<void(eng::Scene&)>& breakIt) {
  Outcome outcome;
  // Declared before the app, so the folder is removed after the app is destroyed.
  scenario::TempDir dir;
  eng::App app;
  app.GetLog().SetEcho(false);
  std::string error;
  if (!testing_support::AddHeadlessGameSystems(app, {.pointerInput = true, .ui = true}, error)) {
    outcome.failure = "no headless platform: " + error;
    return outcome;
  }
  game::LevelController::SetAssetLoader(app, game::MakeLevelAssetLoader(app));
  eng::MemoryPrefStore prefs;
  game::GameServices::Of(app).SetPrefStore(&prefs);
  game::sdk::AppEventsSdk::SetDataDir(app, dir.Path().string());

  std::ostringstream table;
  game::LevelSession::Options options;
  options.mode = game::LevelSession::Mode::Autoplay;
  options.level = 0;
  options.styles = {game::AutoplayStyle::Careful};
  // The result table goes into this stream instead of the console, so the tests can search it.
  options.output = &table;
  game::MainSceneOptions main = game::MainSceneWith(options);
  app.RegisterScene("Main", [main](eng::Scene& s) { game::BuildMainScene(s, main); });
  if (app.Launch("Main")) {
    // Spoiling the scene before this frame could be undone by a component that wires its button
    // when it starts.
    app.Step(1.0f / 60.0f);  // the scene's first frame: every component has started
    if (breakIt) breakIt(*app.ActiveScene());
    // Counts from 1 because one frame has already run. 3600 frames are 60 s of game time; a
    // session that hangs ends there without a quit, which gives exit code -1 rather than 0 or 1.
    for (int frame = 1; frame < 3600 && !app.QuitRequested(); ++frame) app.Step(1.0f / 60.0f);
    if (auto* session = app.ActiveScene()->FindComponent<game::LevelSession>())
      outcome.failure = session->Failure();
  } else {
    outcome.failure = app.FailureMessage();
  }
  outcome.exitCode = app.QuitRequested() ? app.ExitCode() : -1;
  outcome.output = table.str();
  // Copied out now, since the folder goes when this function returns.
  outcome.analytics = scenario::ReadFile(dir.Path() / "analytics.jsonl");
  outcome.levelIndex = game::PrefsManager::LevelIndex(prefs);
  // The store is declared after the app and is destroyed before it, so the app must let go of the
  // pointer first.
  game::GameServices::Of(app).SetPrefStore(nullptr);
  game::sdk::AppEventsSdk::SetDataDir(app, {});
  return outcome;
}

// The button `name` on the screen or popup `canvas`.
game::UIButton& ButtonNamed(eng::Scene& scene, const char* canvas, const char* name) {
  std::vector<game::UIButton*> buttons;
  scene.FindComponents(buttons, true);
  for (game::UIButton* b : buttons) {
    // The name alone may match on several screens, so the loop below climbs the parents until it
    // meets the wanted canvas. It starts at the parent, so a button never counts as its own
    // canvas.
    if (b->GetNode().Name() != name) continue;
    for (eng::Node* n = b->GetNode().Parent(); n; n = n->Parent())
      if (n->Name() == canvas) return *b;
  }
  // Thrown rather than returned as null, so a renamed button ends the test with its name instead
  // of looking like an autoplay failure.
  throw std::runtime_error(std::string("no button ") + name + " on " + canvas);
}

TEST(AutoplayFlow, PlaysLevel0FromTheHomeScreenToAWin) {
  Outcome run = RunAutoplay({});
  ASSERT_EQ(run.exitCode, 0) << run.failure << run.output;
  // The fixed step of 1/60 s makes the time repeatable. Changing the brush speed, the level or the
  // careful style can move the 9.4 s and needs a new row here.
  EXPECT_NE(run.output.find("| 0 Apple | 3 stars, 0 bad, 9.4 s |"), std::string::npos)
      << run.output;
  EXPECT_EQ(scenario::CountLinesWith(run.analytics, "\"level_win\""), 1) << run.analytics;
  EXPECT_EQ(run.levelIndex, -1) << "the progress is put back as it was";
}

TEST(AutoplayFlow, AButtonThatStopsWorkingStopsAutoplay) {
  struct Case {
    const char* name;
    std::function<void(eng::Scene&)> breakIt;
    const char* failure;
  } cases[] = {
      {"PLAY calls nothing",
       [](eng::Scene& s) { ButtonNamed(s, "Home", "Play Button").OnClick.Clear(); },
       "pressing \"Play Button\" on \"Home\" did not lead to the gameplay state and its screen"},
      {"settings takes no press",
       [](eng::Scene& s) {
         // The click handler stays wired and the button just refuses presses, so this must fail
         // while waiting for the button, unlike the case above, where the press goes through and
         // leads nowhere.
         ButtonNamed(s, "Home", "Settings Button").ToolkitButton()->SetInteractable(false);
       },
       "the button \"Settings Button\" on \"Home\" did not become pressable"},
      {"the settings popup's back is gone",
       [](eng::Scene& s) { s.Destroy(ButtonNamed(s, "Settings", "Back Button").GetNode()); },
       "there is no button \"Back Button\" on the screen \"Settings\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome run = RunAutoplay(c.breakIt);
    // Exit code 1 means that autoplay gave up by itself; a run that merely reached the frame limit
    // would give -1.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.failure.find(c.failure), std::string::npos) << run.failure;
    EXPECT_NE(run.output.find("autoplay failed: "), std::string::npos) << run.output;
    EXPECT_EQ(scenario::CountLinesWith(run.analytics, "\"level_win\""), 0) << run.analytics;
  }
}

}  // namespace
