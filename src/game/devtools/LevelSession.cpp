#include "game/devtools/LevelSession.h"

#include <fmt/format.h>

#include <iostream>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/di/Container.h"
#include "engine/input/PointerInput.h"
#include "engine/render/Camera.h"
#include "engine/resources/TextureCache.h"
#include "game/core/GameConstants.h"
#include "game/core/PrefsManager.h"
#include "game/gameplay/GameCamera2D.h"
#include "game/gameplay/GameEnvironment.h"
#include "game/levels/Level.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelPrefab.h"
#include "game/levels/LevelResult.h"
#include "game/levels/LevelStage.h"
#include "game/scene/LevelBuilder.h"

namespace game {

LevelSession::LevelSession(Options options) : _options(std::move(options)) {
  if (_options.styles.empty())
    _options.styles.assign(std::begin(kAutoplayStyles), std::end(kAutoplayStyles));
}

LevelSession::~LevelSession() = default;

void LevelSession::Inject(eng::Container& container) {
  _levelController = &container.Resolve<LevelController>("LevelSession");
  _gameCamera = &container.Resolve<GameCamera2D>("LevelSession");
  _environment = &container.Resolve<GameEnvironment>("LevelSession");
}

LevelPrefab* LevelSession::CurrentLevel() const {
  return _level.Get();
}

void LevelSession::Start() {
  eng::Log& log = GetApp().GetLog();
  int count = _levelController->LevelsCount();
  if (count == 0) {
    log.Error("LevelSession: there are no levels to play");
    GetApp().Quit(1);
    return;
  }
  if (_options.mode != Mode::Sequence && _options.level >= count) {
    log.Error(fmt::format("LevelSession: there is no level {} (levels 0 to {})", _options.level,
                          count - 1));
    GetApp().Quit(2);
    return;
  }
  switch (_options.mode) {
    case Mode::Repeat:
      if (_options.level < 0) {
        log.Error(fmt::format("LevelSession: there is no level {} (levels 0 to {})", _options.level,
                              count - 1));
        GetApp().Quit(2);
        return;
      }
      Play(_options.level);
      break;
    case Mode::Autoplay:
      for (int level = 0; level < count; ++level) {
        if (_options.level >= 0 && level != _options.level) continue;
        for (AutoplayStyle style : _options.styles) _runs.push_back({level, style});
      }
      StartRun(0);
      break;
    case Mode::Sequence:
      Play(LevelAfterProgress());
      break;
  }
}

int LevelSession::LevelAfterProgress() const {
  return LevelController::LevelAfterProgress(PrefsManager::LevelIndex(),
                                             _levelController->LevelsCount());
}

void LevelSession::Play(int index) {
  eng::Log& log = GetApp().GetLog();
  Level* level = _levelController->GetLevel(index);
  if (!level) {
    log.Error(fmt::format("LevelSession: level {} is missing from the catalogue", index));
    GetApp().Quit(1);
    return;
  }
  _index = index;
  _ended = false;
  _levelStartFrame = GetApp().FrameCount();
  _environment->SetActiveWinParticles(false);
  _environment->SetRoseteVisible(false);
  _gameCamera->ActiveGameplayView();
  auto* spawned = dynamic_cast<LevelPrefab*>(_levelController->SpawnLevel(*level));
  if (!spawned) {
    log.Error(fmt::format("LevelSession: level {} could not be built", index));
    GetApp().Quit(1);
    return;
  }
  _level = spawned;
  log.Info(fmt::format("LevelSession: playing level {} ({})", index, level->Name()));
  spawned->Init([this] { OnEnd(true); }, [this] { OnEnd(false); }, {}, {}, _gameCamera,
                _environment);
  spawned->SetAllowInput(true);
}

void LevelSession::OnEnd(bool won) {
  if (_ended) return;
  _ended = true;
  eng::Log& log = GetApp().GetLog();
  LevelPrefab* level = _level.Get();
  int stars = level ? level->GetStars() : 0;
  log.Info(fmt::format("LevelSession: level {} ended with {} bad points after {} frames", _index,
                       level ? level->BadPoints() : 0, GetApp().FrameCount() - _levelStartFrame));
  if (won) {
    ++_wins;
    log.Info(fmt::format("won, stars {}", stars));
    if (_options.mode == Mode::Sequence) PrefsManager::IncrementLevelIndex();
    _environment->SetRandomBackground();
    _environment->SetActiveWinParticles(true);
    _environment->SetRoseteVisible(true);
    _gameCamera->ActiveWinCamera();
  } else {
    ++_losses;
    log.Info("lost");
  }
  if (_options.mode == Mode::Autoplay)
    EndRun(won ? AutoplayRun::Outcome::Won : AutoplayRun::Outcome::Lost);
  StartRoutine(AfterEnd(won));
}

eng::Routine LevelSession::AfterEnd(bool won) {
  co_await eng::WaitSeconds(_options.mode == Mode::Autoplay ? 0.5f : _options.pauseAfterEnd);
  switch (_options.mode) {
    case Mode::Repeat:
      Play(_index);
      break;
    case Mode::Sequence:
      Play(won ? LevelAfterProgress() : _index);
      break;
    case Mode::Autoplay:
      if (_run + 1 < _runs.size())
        StartRun(_run + 1);
      else
        FinishAutoplay();
      break;
  }
}

// --- Autoplay ---------------------------------------------------------------------------------

void LevelSession::StartRun(size_t run) {
  _run = run;
  _runEnded = false;
  _runStage = -1;
  _bot.reset();
  if (run >= _runs.size()) {
    FinishAutoplay();
    return;
  }
  Play(_runs[run].level);
  if (!_level.Get()) return;
  std::string error;
  _bot = MakeBot(_runs[run].level, _runs[run].style, error);
  if (!_bot) {
    GetApp().GetLog().Error("autoplay: " + error);
    _ended = true;
    EndRun(AutoplayRun::Outcome::GaveUp, error);
    StartRoutine(AfterEnd(false));
  }
}

std::unique_ptr<AutoplayBot> LevelSession::MakeBot(int index, AutoplayStyle style,
                                                   std::string& error) {
  // The bot reads the same level file the level was built from, in the content folder the game
  // was given.
  Level* asset = _levelController->GetLevel(index);
  const std::string file =
      std::string(GameConstants::LevelResourcesPath) + (asset ? asset->Name() : "") + ".json";
  LevelDefinition def;
  std::vector<ContentProblem> problems;
  if (!asset || !LoadLevelDefinition(GetApp(), file, def, problems)) {
    error = file + " can't be read" + (problems.empty() ? "" : ": " + problems[0].ToString());
    return nullptr;
  }
  AutoplayBot::Setup setup;
  setup.style = style;
  // Each level and style from the seed alone, so any one run repeats on its own.
  setup.seed = _options.seed * 1000003ull + static_cast<uint64_t>(index) * 131ull +
               static_cast<uint64_t>(style);
  setup.brushRadiusArt = def.brushRadius / kCanvasWorldSize * kArtFrame;
  auto* cache = GetApp().GetSystem<eng::TextureCache>();
  for (size_t s = 0; s < def.stages.size(); ++s) {
    AutoplayBot::Stage stage;
    stage.sweep = def.stages[s].sweep;
    auto image =
        cache ? cache->GetImage(def.StageArt(s, "_fill.svg"), ShapeMask::kCells, ShapeMask::kCells)
              : nullptr;
    if (image) stage.mask = ShapeMask(*image);
    if (stage.mask.Empty()) {
      error = def.StageArt(s, "_fill.svg") + ": no shape to paint";
      return nullptr;
    }
    setup.stages.push_back(std::move(stage));
  }
  setup.fingerFor = [this](eng::Vector2 art) { return FingerFor(art); };
  _runTitle = def.title;
  return std::make_unique<AutoplayBot>(std::move(setup));
}

void LevelSession::EndRun(AutoplayRun::Outcome outcome, const std::string& note) {
  if (_runEnded || _run >= _runs.size()) return;
  _runEnded = true;
  LevelPrefab* level = _level.Get();
  AutoplayRun run;
  run.level = _runs[_run].level;
  run.style = _runs[_run].style;
  run.title = _runTitle;
  run.outcome = outcome;
  run.stars = outcome == AutoplayRun::Outcome::Won && level ? level->GetStars() : 0;
  run.badPoints = level ? level->BadPoints() : 0;
  int64_t first = _bot && _bot->FirstTouch() > 0 ? _bot->FirstTouch() : GetApp().FrameCount();
  run.seconds = static_cast<float>(GetApp().FrameCount() - first + 1) /
                static_cast<float>(GameConstants::TargetFrameRate);
  run.note = note;
  GetApp().GetLog().Info(fmt::format("autoplay: level {} ({}) {}: {}", run.level, run.title,
                                     AutoplayStyleName(run.style), run.Cell()));
  _report.Add(std::move(run));
}

void LevelSession::FinishAutoplay() {
  std::ostream& out = _options.output ? *_options.output : std::cout;
  out << _report.Table();
  std::vector<std::string> problems = _report.Problems();
  for (const std::string& p : problems) out << "rule broken: " << p << "\n";
  if (problems.empty()) out << "autoplay: every level follows the style rules\n";
  out.flush();
  GetApp().Quit(problems.empty() ? 0 : 1);
}

void LevelSession::Update() {
  if (_options.mode != Mode::Autoplay || !_bot) return;
  LevelPrefab* level = _level.Get();
  auto* input = GetApp().GetSystem<eng::PointerInput>();
  if (!level || !input) return;
  // Stepped after the end too: the bot lifts its finger once the level takes no more input.
  _bot->Step(*level, input->Script(), GetApp().FrameCount() + 1);
  if (LevelStage* stage = level->CurrentStage(); stage && stage->Index != _runStage) {
    if (_runStage >= 0)
      GetApp().GetLog().Info(fmt::format("autoplay: stage {} painted at frame {}, {} bad points",
                                         _runStage, GetApp().FrameCount() - _levelStartFrame,
                                         level->BadPoints()));
    _runStage = stage->Index;
  }
  if (!_ended && _bot->GaveUp()) {
    GetApp().GetLog().Error(fmt::format("autoplay: level {} {}: {}", _index,
                                        AutoplayStyleName(_runs[_run].style), *_bot->GaveUp()));
    _ended = true;
    EndRun(AutoplayRun::Outcome::GaveUp, *_bot->GaveUp());
    StartRoutine(AfterEnd(false));
  }
}

eng::Vector2 LevelSession::FingerFor(eng::Vector2 artPoint) const {
  eng::Camera* camera = _gameCamera->CameraComponent();
  eng::Vector3 world = ArtToWorld(artPoint);
  if (LevelPrefab* level = _level.Get()) world += level->GetNode().Position();
  eng::Vector3 screen = camera->WorldToScreenPoint(world);
  return {screen.x, screen.y + LevelPrefab::kPointerOffset};
}

}  // namespace game
