#include "game/devtools/LevelSession.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/di/Container.h"
#include "engine/input/PointerInput.h"
#include "engine/render/Camera.h"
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

namespace {
constexpr float kBotStepPixels = 18.0f;  // finger travel per frame
constexpr int kBotHoldFrames = 8;        // still frames before lifting, so the last sample counts
constexpr int kBotMaxTries = 5;
}  // namespace

void LevelSession::Inject(eng::Container& container) {
  _levelController = &container.Resolve<LevelController>("LevelSession");
  _gameCamera = &container.Resolve<GameCamera2D>("LevelSession");
  _environment = &container.Resolve<GameEnvironment>("LevelSession");
}

LevelPrefab* LevelSession::CurrentLevel() const {
  return _level.Get();
}

void LevelSession::Start() {
  int count = _levelController->LevelsCount();
  if (count == 0) {
    eng::LogError("LevelSession: there are no levels to play");
    GetApp().Quit(1);
    return;
  }
  switch (_options.mode) {
    case Mode::Repeat:
      if (_options.level < 0 || _options.level >= count) {
        eng::LogErrorF("LevelSession: there is no level {} (levels 0 to {})", _options.level,
                       count - 1);
        GetApp().Quit(2);
        return;
      }
      Play(_options.level);
      break;
    case Mode::Autoplay:
      Play(0);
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
  Level* level = _levelController->GetLevel(index);
  if (!level) {
    eng::LogErrorF("LevelSession: level {} is missing from the catalogue", index);
    GetApp().Quit(1);
    return;
  }
  _index = index;
  _ended = false;
  _botStage = -1;
  _botTries = 0;
  _botPressed = false;
  _botPath.clear();
  _levelStartFrame = GetApp().FrameCount();
  _environment->SetActiveWinParticles(false);
  _environment->SetRoseteVisible(false);
  _gameCamera->ActiveGameplayView();
  auto* spawned = dynamic_cast<LevelPrefab*>(_levelController->SpawnLevel(*level));
  if (!spawned) {
    eng::LogErrorF("LevelSession: level {} could not be built", index);
    GetApp().Quit(1);
    return;
  }
  _level = spawned;
  eng::LogInfoF("LevelSession: playing level {} ({})", index, level->Name());
  spawned->Init([this] { OnEnd(true); }, [this] { OnEnd(false); }, {}, {}, _gameCamera,
                _environment);
  spawned->SetAllowInput(true);
}

void LevelSession::OnEnd(bool won) {
  if (_ended) return;
  _ended = true;
  LevelPrefab* level = _level.Get();
  int stars = level ? level->GetStars() : 0;
  eng::LogInfoF("LevelSession: level {} ended with {} bad points after {} frames", _index,
                level ? level->BadPoints() : 0, GetApp().FrameCount() - _levelStartFrame);
  if (won) {
    ++_wins;
    eng::LogInfoF("won, stars {}", stars);
    if (_options.mode != Mode::Repeat) PrefsManager::IncrementLevelIndex();
    _environment->SetRandomBackground();
    _environment->SetActiveWinParticles(true);
    _environment->SetRoseteVisible(true);
    _gameCamera->ActiveWinCamera();
  } else {
    ++_losses;
    eng::LogInfo("lost");
  }
  if (_options.mode == Mode::Autoplay) {
    Level* asset = _levelController->GetLevel(_index);
    auto it = _botDefinitions.find(_index);
    BotResult r{_index,
                it != _botDefinitions.end() ? it->second.title : (asset ? asset->Name() : ""),
                won,
                won ? stars : 0,
                level ? level->BadPoints() : 0,
                static_cast<long>(GetApp().FrameCount() - _levelStartFrame)};
    std::printf("level %2d %-12s %s  stars %d  bad points %3d  frames %5ld\n", r.index,
                r.title.c_str(), r.won ? "won " : "LOST", r.stars, r.badPoints, r.frames);
    std::fflush(stdout);
  }
  StartRoutine(AfterEnd(won));
}

eng::Routine LevelSession::AfterEnd(bool won) {
  co_await eng::WaitSeconds(_options.mode == Mode::Autoplay ? 0.5f : _options.pauseAfterEnd);
  int count = _levelController->LevelsCount();
  switch (_options.mode) {
    case Mode::Repeat:
      Play(_index);
      break;
    case Mode::Sequence:
      Play(won ? LevelAfterProgress() : _index);
      break;
    case Mode::Autoplay:
      if (_index + 1 < count) {
        Play(_index + 1);
      } else {
        std::printf("autoplay: %d of %d levels won\n", _wins, _wins + _losses);
        std::fflush(stdout);
        GetApp().Quit(_losses == 0 ? 0 : 1);
      }
      break;
  }
}

void LevelSession::Update() {
  if (_options.mode == Mode::Autoplay) BotStep();
}

eng::Vector2 LevelSession::FingerFor(eng::Vector2 artPoint) const {
  eng::Camera* camera = _gameCamera->CameraComponent();
  eng::Vector3 world = ArtToWorld(artPoint);
  if (LevelPrefab* level = _level.Get()) world += level->GetNode().Position();
  eng::Vector3 screen = camera->WorldToScreenPoint(world);
  return {screen.x, screen.y + LevelPrefab::kPointerOffset};
}

void LevelSession::BotStep() {
  LevelPrefab* level = _level.Get();
  auto* input = GetApp().GetSystem<eng::PointerInput>();
  if (_ended || !level || !input) return;
  const int64_t next = GetApp().FrameCount() + 1;
  LevelResult* result = level->Result();
  if (_botPressed) {
    // Lift as soon as the stage counts as painted, or when the path is done and the last
    // samples had time to come in.
    bool done = result && result->Score > LevelPrefab::kStageDoneScore;
    if (done || !level->AllowInput() || _botCursor >= _botPath.size() + kBotHoldFrames) {
      input->Script().Up(next, _botLast);
      _botPressed = false;
      return;
    }
    if (_botCursor < _botPath.size()) _botLast = _botPath[_botCursor];
    ++_botCursor;
    input->Script().Move(next, _botLast);
    return;
  }
  if (!level->AllowInput()) return;
  LevelStage* stage = level->CurrentStage();
  if (!stage) return;
  if (stage->Index != _botStage) {
    _botStage = stage->Index;
    _botTries = 0;
  }
  if (++_botTries > kBotMaxTries) {
    eng::LogErrorF("autoplay: stage {} of level {} stays at {:.2f} after {} sweeps", _botStage,
                   _index, result ? result->Score : 0.0f, kBotMaxTries);
    level->SetLose();
    return;
  }
  BotSweep();
  if (_botPath.empty()) return;
  _botLast = _botPath.front();
  _botCursor = 1;
  _botPressed = true;
  input->Script().Down(next, _botLast);
}

void LevelSession::BotSweep() {
  auto& defs = _botDefinitions;
  if (!defs.count(_index)) {
    std::vector<ContentProblem> problems;
    LevelDefinition def;
    LoadLevelDefinition(GetApp(),
                        std::string(GameConstants::LevelResourcesPath) + "Level_" +
                            std::to_string(_index) + ".json",
                        def, problems);
    defs[_index] = std::move(def);
  }
  const LevelDefinition& def = defs[_index];
  _botPath.clear();
  if (_botStage < 0 || static_cast<size_t>(_botStage) >= def.stages.size() ||
      def.stages[_botStage].sweep.empty()) {
    eng::LogErrorF("autoplay: level {} stage {} has no sweep path", _index, _botStage);
    return;
  }
  // The finger's path: the sweep moved 200 pixels down, in steps of at most kBotStepPixels.
  const auto& sweep = def.stages[_botStage].sweep;
  eng::Vector2 prev = FingerFor(sweep.front());
  _botPath.push_back(prev);
  for (size_t i = 1; i < sweep.size(); ++i) {
    eng::Vector2 p = FingerFor(sweep[i]);
    int steps = std::max(1, static_cast<int>(std::ceil((p - prev).Length() / kBotStepPixels)));
    for (int s = 1; s <= steps; ++s)
      _botPath.push_back(prev + (p - prev) * (static_cast<float>(s) / steps));
    prev = p;
  }
}

}  // namespace game
