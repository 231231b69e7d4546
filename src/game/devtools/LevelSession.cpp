/*
 * Drives the game from inside its main scene, either restarting one level after each ending or
 * playing levels with the autoplay bot. Autoplay is a small state machine: it waits for a button
 * to become pressable, presses it through the scripted pointer, waits for the expected screen,
 * then lets the bot paint until the level ends. Update advances the button presses and the bot;
 * LateUpdate looks for the ending, after the frame's own work. A run that is lost or given up is
 * recorded and the level is then finished by a careful replay, so that NEXT can lead on. At the
 * end the stored progress is restored, the report is printed and the app quits with an exit code.
 */
#include "game/devtools/LevelSession.h"

#include <fmt/format.h>

#include <algorithm>
#include <iostream>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/di/Container.h"
#include "engine/input/PointerInput.h"
#include "engine/render/Camera.h"
#include "engine/resources/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/core/GameConstants.h"
#include "game/core/GameServices.h"
#include "game/core/Prefs.h"
#include "game/core/PrefsManager.h"
#include "game/gameplay/GameCamera2D.h"
#include "game/levels/GameData.h"
#include "game/levels/Level.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelPrefab.h"
#include "game/levels/LevelStage.h"
#include "game/scene/LevelBuilder.h"
#include "game/states/GameStates.h"
#include "game/states/GameStatesManager.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/framework/UICanvas.h"
#include "game/ui/framework/UIMasterCanvas.h"
#include "game/ui/game/UIController.h"

namespace game {

LevelSession::LevelSession(Options options) : _options(std::move(options)) {
  // RunStyle divides by the number of styles, so the list must not stay empty.
  if (_options.styles.empty())
    _options.styles.assign(std::begin(kAutoplayStyles), std::end(kAutoplayStyles));
}

LevelSession::~LevelSession() = default;

void LevelSession::Inject(eng::Container& container) {
  _levelController = &container.Resolve<LevelController>("LevelSession");
  _gameCamera = &container.Resolve<GameCamera2D>("LevelSession");
  _gameData = &container.Resolve<GameData>("LevelSession");
  _ui = &container.Resolve<UIController>("LevelSession");
}

LevelPrefab* LevelSession::CurrentLevel() const {
  auto* gameplay = _states ? _states->GetGameState<GameplayState>() : nullptr;
  return gameplay ? gameplay->CurrentLevel() : nullptr;
}

void LevelSession::Start() {
  _uiSystem = GetApp().GetSystem<eng::UISystem>();
  _input = GetApp().GetSystem<eng::PointerInput>();
  _states = GetScene().FindComponent<GameStatesManager>();
  const int count = _levelController->LevelsCount();
  // A negative level means that none was chosen, which autoplay accepts and Repeat can't. With 10
  // levels, 10 is refused in both modes and -1 only in Repeat.
  if (_options.level >= count || (_options.mode == Mode::Repeat && _options.level < 0)) {
    GetApp().GetLog().Error(fmt::format("--play-level: there is no level {} (levels 0 to {})",
                                        _options.level, count - 1));
    GetApp().Quit(2);
    return;
  }
  if (_options.mode == Mode::Repeat) {
    // The gameplay state is the starting state and plays this choice.
    _gameData->CurrentLevel = _levelController->GetLevel(_options.level);
    return;
  }
  if (_options.mode == Mode::Autoplay) StartAutoplay();
}

AutoplayStyle LevelSession::RunStyle() const {
  // All levels are played in one style before the next style starts. With 7 styles and 10 levels
  // there are 70 runs, 10 per style, so run 23 uses style index 2. StartAutoplay must have set
  // `_runs` first, or this would divide by zero; the min keeps the index in range once `_run`
  // reaches `_runs`.
  const size_t perStyle = _runs / _options.styles.size();
  return _options.styles[std::min(_run / perStyle, _options.styles.size() - 1)];
}

// The screen layer shows `canvas` alone, done animating (its input gate open again).
bool LevelSession::ScreenIn(const char* canvas) const {
  UIMasterCanvas* screens = _ui->Screens();
  if (!screens || !screens->AllowInput()) return false;
  bool found = false;
  // One other visible canvas is enough to refuse, wherever it stands in the list, so the loop
  // can't stop at the match.
  for (const auto& ref : screens->Canvases()) {
    UICanvas* c = ref.Get();
    if (!c) continue;
    const bool shown = c->GetNode().ActiveInHierarchy();
    if (c->CanvasName() == canvas)
      found = shown;
    else if (shown)
      return false;
  }
  return found;
}

// The gameplay state on top and its screen in: the bot paints as a player would once the screens
// before have gone (a screen that is still fading out would take the first touches).
bool LevelSession::InPlay() const {
  return TopIs("GameplayState") && ScreenIn("Gameplay");
}

bool LevelSession::TopIs(const char* state) const {
  IGameState* top = _states ? _states->CurrentState() : nullptr;
  return top && top->Name() == state;
}

// Once the win or lose screen has been up for kRepeatPauseFrames, the level starts again.
void LevelSession::RepeatAfterTheEnd() {
  if (!TopIs("WinState") && !TopIs("LoseState")) {
    // -1 means that no ending is being timed. Leaving the end screen early clears the count, so
    // the next ending gets its full pause.
    _endFrame = -1;
    return;
  }
  const int64_t frame = GetApp().FrameCount();
  if (_endFrame < 0) _endFrame = frame;
  if (frame - _endFrame < kRepeatPauseFrames) return;
  _endFrame = -1;
  // Chosen again before the switch, so that the gameplay state finds this level when it is
  // entered.
  _gameData->CurrentLevel = _levelController->GetLevel(_options.level);
  _states->SwitchState("GameplayState");
}

// --- The flow -----------------------------------------------------------------------------------

void LevelSession::StartAutoplay() {
  // Read before the first Fail below, because Fail writes this value back to the store.
  _progressAtStart = PrefsManager::LevelIndex(GameServices::Of(GetApp()).PrefStore());
  if (!_states || !_ui) {
    Fail("the main scene has no state machine or no screens");
    return;
  }
  // Without a level asked for, the main road; an imported level is played when asked for.
  const int count = _levelController->MainRoadCount();
  if (count == 0 && _options.level < 0) {
    Fail("there are no levels to play");
    return;
  }
  // With 7 styles, one chosen level makes 7 runs, and a main road of 10 levels makes 70.
  _runs = _options.styles.size() * static_cast<size_t>(_options.level >= 0 ? 1 : count);
  _run = 0;
  AimAtChosenLevel();
  // The home screen: the settings popup and back, then PLAY.
  PressButton({"Home", "Settings Button", "the settings popup",
               [this] { return _ui->Popups() && _ui->Popups()->AnyCanvasVisible(); },
               [this] {
                 // The presses are nested because each may start only once the one before has had
                 // its effect: the callback passed last runs after the condition before it has
                 // held.
                 PressButton(
                     {"Settings", "Back Button", "the home screen again",
                      [this] { return !_ui->Popups()->AnyCanvasVisible() && TopIs("HomeState"); },
                      [this] {
                        PressButton({"Home", "Play Button", "the gameplay state and its screen",
                                     [this] { return InPlay(); }, [this] { BeginPlay(false); }});
                      }});
               }});
}

// With one level asked for, the stored progress is put back to just before it, so PLAY and NEXT
// lead there. (The game itself never lowers the progress; this is autoplay's own save.)
void LevelSession::AimAtChosenLevel() {
  if (_options.level < 0) return;
  // Choosing level 5 stores 4, for example, so that moving on leads to 5.
  Level* level = _levelController->GetLevel(_options.level);
  if (level && level->Imported)
    _levelController->PickLevel(level);  // off the main road: the progress cannot lead there
  else
    GameServices::Of(GetApp()).PrefStore().SetInt(PrefsManager::LEVEL_INDEX, _options.level - 1);
}

void LevelSession::PressButton(Press press) {
  _press = std::move(press);
  _phase = Phase::WaitButton;
  _phaseFrame = GetApp().FrameCount();
  // Looks for the button at once, so a wrong name fails here instead of using up the whole wait.
  // Whether it can be pressed yet is left to StepPress.
  if (!FindButton(_press))
    Fail(fmt::format("there is no button \"{}\" on the screen \"{}\"", _press.button,
                     _press.canvas));
}

UIButton* LevelSession::FindButton(const Press& press) const {
  for (UIMasterCanvas* master : {_ui->Screens(), _ui->Popups()}) {
    if (!master) continue;
    for (const auto& ref : master->Canvases()) {
      UICanvas* canvas = ref.Get();
      if (!canvas || canvas->CanvasName() != press.canvas) continue;
      // The first matching node ends the search, even when it has no UIButton on it; the result is
      // then null. Hidden buttons are found too, as Pressable judges visibility.
      if (eng::Node* node = canvas->GetNode().FindDescendant(press.button))
        return node->GetComponent<UIButton>();
    }
  }
  return nullptr;
}

// Shown, its in-animation over, its screen taking input, and a press at its centre as drawn
// would reach its button (nothing lies over it).
bool LevelSession::Pressable(UIButton& button, eng::Vector2& centre) const {
  if (!button.GetNode().ActiveInHierarchy() || button.ElementState() != State::Idle) return false;
  UIMasterCanvas* master = button.MasterCanvas();
  if (master && !master->AllowInput()) return false;
  auto* rect = button.GetNode().GetComponent<eng::RectTransform>();
  eng::UISystem* ui = _uiSystem;
  eng::Button* toolkit = button.ToolkitButton();
  if (!rect || !ui || !toolkit) return false;
  // The corners and the hit test below rely on current positions, so the layout is brought up to
  // date first.
  ui->Layout();
  eng::Vector2 corners[4];
  rect->ScreenCorners(corners);
  // The mean of the four corners is the centre even of a rotated rectangle: (100, 200), (300,
  // 200), (300, 260) and (100, 260) give (200, 230).
  centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
  return ui->HitTest(centre).button == toolkit;
}

void LevelSession::StepPress() {
  const int64_t frame = GetApp().FrameCount();
  if (_phase == Phase::WaitButton) {
    UIButton* button = FindButton(_press);
    if (!button) {
      Fail(fmt::format("the button \"{}\" on \"{}\" is gone", _press.button, _press.canvas));
      return;
    }
    eng::Vector2 centre;
    // The bot's finger is lifted first.
    if ((!_bot || !_bot->Pressed()) && Pressable(*button, centre)) {
      eng::PointerInput* input = _input;
      if (!input) {
        Fail("there is no pointer input");
        return;
      }
      // Done only when the press is certain, so the screen showing now keeps its progress until
      // then.
      if (_press.aim) AimAtChosenLevel();
      // Scripted for coming frames: at frame 100 the finger goes down at 101 and up at 103. The
      // outcome is looked for from 103 on, and the time limit counts from there too.
      input->Script().Down(frame + 1, centre);
      input->Script().Up(frame + 3, centre);
      _releaseFrame = frame + 3;
      _phase = Phase::WaitState;
      GetApp().GetLog().Info(fmt::format("autoplay: presses \"{}\" on \"{}\" at ({:.0f}, {:.0f})",
                                         _press.button, _press.canvas, centre.x, centre.y));
      return;
    }
    // Counted from PressButton, so the time the bot takes to lift its finger is part of the
    // allowance.
    if (frame - _phaseFrame > kButtonFrames)
      Fail(fmt::format("the button \"{}\" on \"{}\" did not become pressable within {} frames",
                       _press.button, _press.canvas, kButtonFrames));
    return;
  }
  if (_phase == Phase::WaitState && frame >= _releaseFrame) {
    // Tested before the time limit, so a screen that arrives on the last frame still counts.
    if (_press.reached()) {
      // Set before the callback, which picks the next phase itself; setting Idle afterwards would
      // undo that.
      _phase = Phase::Idle;
      // Moved out first because the callback may call PressButton, which overwrites `_press` and
      // would destroy the function while it is running.
      auto then = std::move(_press.then);
      then();
      return;
    }
    if (frame - _releaseFrame > kStateFrames)
      Fail(fmt::format("pressing \"{}\" on \"{}\" did not lead to {} within {} frames",
                       _press.button, _press.canvas, _press.expect, kStateFrames));
  }
}

// Starts a bot on the level now in play. It serves a fresh run as well as a replay, which paints
// carefully whatever the style of the run; that run has been recorded by then. The frame count
// restarts here, so a replay gets the full time limit of its own.
void LevelSession::BeginPlay(bool replay) {
  _replay = replay;
  _level = CurrentLevel();
  Level* asset = _gameData->CurrentLevel.Get();
  if (!_level.Get() || !asset) {
    Fail("the gameplay state has no level in play");
    return;
  }
  _levelIndex = asset->Index();
  _levelStartFrame = GetApp().FrameCount();
  _runStage = -1;
  const AutoplayStyle style = replay ? AutoplayStyle::Careful : RunStyle();
  std::string error;
  // Also sets `_runTitle`, which the log line below and later messages use.
  _bot = MakeBot(_levelIndex, style, error);
  if (!_bot) {
    Fail(error);
    return;
  }
  // Set only once there is a bot, as LateUpdate starts looking for the level's end in this phase.
  _phase = Phase::Painting;
  GetApp().GetLog().Info(fmt::format("autoplay: level {} ({}) {}{}", _levelIndex, _runTitle,
                                     AutoplayStyleName(style),
                                     replay ? ", replayed to move on" : ""));
}

void LevelSession::OnLevelEnded(bool won) {
  LevelPrefab* level = _level.Get();
  // A replay only serves to move on, so its stars are logged but not added to the report. If even
  // the careful bot loses, there is no way to the next level and the session fails.
  if (_replay) {
    if (!won) {
      Fail(fmt::format("the careful replay of level {} ({}) lost", _levelIndex, _runTitle));
      return;
    }
    GetApp().GetLog().Info(fmt::format("autoplay: level {} ({}) replayed: {} stars", _levelIndex,
                                       _runTitle, level ? level->GetStars() : 0));
    AfterWin();
    return;
  }
  // Recorded before AfterWin moves `_run` on, because EndRun takes the style from it. After a loss
  // `_run` stays put until the replay is won, so each run is counted once.
  EndRun(won ? AutoplayRun::Outcome::Won : AutoplayRun::Outcome::Lost);
  if (won) {
    AfterWin();
    return;
  }
  PressButton({"Lose", "Retry Button", "the gameplay state and its screen",
               [this] { return InPlay(); }, [this] { BeginPlay(true); }});
}

void LevelSession::AfterWin() {
  ++_run;
  // This was the last run, so NEXT isn't pressed.
  if (_run >= _runs) {
    FinishAutoplay();
    return;
  }
  // The win screen shows the level just won; the progress is aimed at the next one as NEXT goes.
  PressButton({"Win", "Next Button", "the gameplay state and its screen",
               [this] { return InPlay(); }, [this] { BeginPlay(false); }, true});
}

void LevelSession::EndRun(AutoplayRun::Outcome outcome, const std::string& note) {
  LevelPrefab* level = _level.Get();
  AutoplayRun run;
  run.level = _levelIndex;
  run.style = RunStyle();
  run.title = _runTitle;
  run.outcome = outcome;
  run.stars = outcome == AutoplayRun::Outcome::Won && level ? level->GetStars() : 0;
  run.badPoints = level ? level->BadPoints() : 0;
  // Without a touch the current frame stands in for the first one, which gives a time of one
  // frame.
  int64_t first = _bot && _bot->FirstTouch() > 0 ? _bot->FirstTouch() : GetApp().FrameCount();
  // Both the first and the last frame count: a touch at frame 100 and an end at 339 make 240
  // frames, or 4.0 s at 60 frames a second.
  run.seconds = static_cast<float>(GetApp().FrameCount() - first + 1) /
                static_cast<float>(GameConstants::TargetFrameRate);
  run.note = note;
  // Logged before the run is moved into the report, which may leave its strings empty.
  GetApp().GetLog().Info(fmt::format("autoplay: level {} ({}) {}: {}", run.level, run.title,
                                     AutoplayStyleName(run.style), run.Cell()));
  _report.Add(std::move(run));
}

// The states stored the progress as they went; the data folder gets it back as it was.
void LevelSession::PutProgressBack() {
  if (GameServices::Of(GetApp()).PrefStore().GetInt(
          PrefsManager::LEVEL_INDEX, PrefsManager::DEFAULT_LEVEL_INDEX) != _progressAtStart)
    GameServices::Of(GetApp()).PrefStore().SetInt(PrefsManager::LEVEL_INDEX, _progressAtStart);
}

// Ends the session with exit code 1 and prints the runs finished so far. Only the first failure is
// reported, since the Done phase turns later calls away and stops both updates. It returns
// normally, so callers have to return by themselves.
void LevelSession::Fail(const std::string& message) {
  if (_phase == Phase::Done) return;
  _phase = Phase::Done;
  PutProgressBack();
  _failure = message;
  GetApp().GetLog().Error("autoplay: " + message);
  std::ostream& out = _options.output ? *_options.output : std::cout;
  if (!_report.Runs().empty()) out << _report.Table();
  out << "autoplay failed: " << message << "\n";
  out.flush();
  GetApp().Quit(1);
}

void LevelSession::FinishAutoplay() {
  _phase = Phase::Done;
  PutProgressBack();
  std::ostream& out = _options.output ? *_options.output : std::cout;
  out << _report.Table();
  std::vector<std::string> problems = _report.Problems();
  for (const std::string& p : problems) out << "rule broken: " << p << "\n";
  if (problems.empty()) out << "autoplay: every level follows the style rules\n";
  out.flush();
  // A broken rule gives exit code 1, just as a failure does.
  GetApp().Quit(problems.empty() ? 0 : 1);
}

void LevelSession::Update() {
  if (_options.mode != Mode::Autoplay || _phase == Phase::Done) return;
  // First the flow, so a level that came into play is painted from this frame on.
  if (_phase == Phase::WaitButton || _phase == Phase::WaitState) StepPress();
  // The bot is stepped after the end too: it lifts its finger once the level takes no more input.
  LevelPrefab* level = _level.Get();
  eng::PointerInput* input = _input;
  if (_bot && level && input) {
    // The script is written one frame ahead, for the frame that comes after this one.
    _bot->Step(*level, input->Script(), GetApp().FrameCount() + 1);
    if (_phase == Phase::Painting) {
      // Reports a stage when the level moves on to another. `_runStage` starts at -1, so reaching
      // the first stage logs nothing.
      if (LevelStage* stage = level->CurrentStage(); stage && stage->Index != _runStage) {
        if (_runStage >= 0)
          GetApp().GetLog().Info(
              fmt::format("autoplay: stage {} painted at frame {}, {} bad points", _runStage,
                          GetApp().FrameCount() - _levelStartFrame, level->BadPoints()));
        _runStage = stage->Index;
      }
    }
  }
}

void LevelSession::LateUpdate() {
  if (_options.mode == Mode::Repeat) {
    RepeatAfterTheEnd();
    return;
  }
  // Endings are looked at only while painting, so an end screen still showing during the presses
  // that follow isn't counted twice.
  if (_options.mode != Mode::Autoplay || _phase != Phase::Painting) return;
  // The level's end pushes the win or lose state within the frame it happens in.
  if (TopIs("WinState") || TopIs("LoseState")) {
    // The ending is handled before the checks below, so a level that ends and leaves the scene in
    // one frame counts as finished and not as lost from view.
    OnLevelEnded(TopIs("WinState"));
    return;
  }
  LevelPrefab* level = _level.Get();
  if (!level) {
    Fail(fmt::format("level {} left the scene while in play", _levelIndex));
    return;
  }
  if (_bot && _bot->GaveUp()) {
    std::string why = *_bot->GaveUp();
    if (_replay) {
      Fail(fmt::format("the careful replay of level {} ({}) gave up: {}", _levelIndex, _runTitle,
                       why));
      return;
    }
    GetApp().GetLog().Error(
        fmt::format("autoplay: level {} {}: {}", _levelIndex, AutoplayStyleName(RunStyle()), why));
    // Has to come before BeginPlay, which replaces the bot whose first touch EndRun reads.
    EndRun(AutoplayRun::Outcome::GaveUp, why);
    // The level is still in play: the careful bot finishes it from where it is.
    BeginPlay(true);
    return;
  }
  if (GetApp().FrameCount() - _levelStartFrame > kLevelFrames)
    Fail(fmt::format("level {} ({}) is still unfinished after {} frames", _levelIndex, _runTitle,
                     kLevelFrames));
}

// Builds the bot's setup from the level file, or returns null with the reason in `error`. The seed
// stays distinct for each level and style because the style values, 0 to 6, are smaller than the
// level factor 131: seed 1, level 2 and style 2 give 1000003 + 262 + 2 = 1000267.
std::unique_ptr<AutoplayBot> LevelSession::MakeBot(int index, AutoplayStyle style,
                                                   std::string& error) {
  // The bot reads the same level file the level was built from, in the content folder the game
  // was given.
  Level* asset = _levelController->GetLevel(index);
  const std::string file = asset ? asset->File : "level " + std::to_string(index);
  LevelDefinition def;
  std::vector<ContentProblem> problems;
  if (!asset || !LoadLevelFileOf(GetApp(), *asset, def, problems)) {
    error = file + " can't be read" + (problems.empty() ? "" : ": " + problems[0].ToString());
    return nullptr;
  }
  AutoplayBot::Setup setup;
  setup.style = style;
  // Each level and style from the seed alone, so any one run repeats on its own.
  setup.seed = _options.seed * 1000003ull + static_cast<uint64_t>(index) * 131ull +
               static_cast<uint64_t>(style);
  // From world units to art pixels: a radius of a twentieth of the canvas is 25.6 pixels in a
  // frame of 512.
  setup.brushRadiusArt = def.brushRadius / kCanvasWorldSize * kArtFrame;
  auto* cache = GetApp().GetSystem<eng::TextureCache>();
  for (size_t s = 0; s < def.stages.size(); ++s) {
    AutoplayBot::Stage stage;
    stage.sweep = def.stages[s].sweep;
    // Asked for at the mask's own size, so that one image pixel falls on each cell.
    auto image =
        cache ? cache->GetImage(def.StageArt(s, "_fill.svg"), ShapeMask::kCells, ShapeMask::kCells)
              : nullptr;
    if (image) stage.mask = ShapeMask(*image);
    // A missing cache, an image that didn't load and art without opaque pixels all end here, since
    // a mask that was not filled is empty.
    if (stage.mask.Empty()) {
      error = def.StageArt(s, "_fill.svg") + ": no shape to paint";
      return nullptr;
    }
    setup.stages.push_back(std::move(stage));
  }
  // The callback refers to this session, which owns the bot. It works out the position afresh at
  // each call, so it follows the camera and the level if they move.
  setup.fingerFor = [this](eng::Vector2 art) { return FingerFor(art); };
  _runTitle = def.title;
  return std::make_unique<AutoplayBot>(std::move(setup));
}

// Goes from art to world, adds the level node's position, projects to the screen and then adds the
// pointer offset, because the paint appears away from the finger. With an offset of 200, paint at
// (360, 500) needs the finger at (360, 700).
eng::Vector2 LevelSession::FingerFor(eng::Vector2 artPoint) const {
  eng::Camera* camera = _gameCamera->CameraComponent();
  eng::Vector3 world = ArtToWorld(artPoint);
  if (LevelPrefab* level = _level.Get()) world += level->GetNode().Position();
  eng::Vector3 screen = camera->WorldToScreenPoint(world);
  return {screen.x, screen.y + LevelPrefab::kPointerOffset};
}

MainSceneOptions MainSceneWith(const LevelSession::Options& session) {
  MainSceneOptions options;
  options.startInPlay = session.mode == LevelSession::Mode::Repeat;
  // Plain play gets no session node at all, so nothing here runs in it.
  if (session.mode != LevelSession::Mode::Play)
    options.attach = [session](eng::Scene& scene) {
      scene.CreateNode("LevelSession").AddComponent<LevelSession>(session);
    };
  return options;
}

}  // namespace game
