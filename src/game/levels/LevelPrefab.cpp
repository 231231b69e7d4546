/*
 * Runs one painted level from its first stage to a win or a loss. Init stores the callbacks,
 * resets the scene and starts the first stage through NextStage; Setup has to come first, since
 * Init walks the stages and brushes it supplies. Update then turns the held pointer into a ray
 * hit, a stroke verdict and perhaps a bad point, and a release with enough coverage calls
 * NextStage again. NextStage ends in SetWin after the last stage, while too many bad points lead
 * to SetLose. The flag _allowInput gates Update: it is off between stages and after the end.
 */
#include "game/levels/LevelPrefab.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <string>

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/input/PointerInput.h"
#include "engine/paint/Brush.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/GameServices.h"
#include "game/core/PrefsManager.h"
#include "game/gameplay/GameCamera2D.h"
#include "game/gameplay/GameEnvironment.h"
#include "game/gameplay/Human.h"
#include "game/gameplay/TutorialHand.h"
#include "game/levels/LevelResult.h"
#include "game/levels/LevelStage.h"
#include "game/tools/ColorExtensions.h"

namespace game {

LevelPrefab* LevelPrefab::Current(eng::App& app) {
  return GameServices::Of(app).Part<CurrentSlot>().level.Get();
}

void LevelPrefab::Setup(Content content) {
  _stages = std::move(content.stages);
  _endImage = content.endImage;
  _human = content.human;
  _paintsParent = content.paintsParent;
  _thresholds = content.thresholds;
  _tutorial = content.tutorial;
}

bool LevelPrefab::InPaintingWindow(eng::Vector3 hit) {
  return hit.x >= kWindowMinX && hit.x <= kWindowMaxX && hit.y >= kWindowMinY &&
         hit.y <= kWindowMaxY;
}

void LevelPrefab::Init(eng::Callback onWin, eng::Callback onLose, eng::Callback onActiveStage,
                       eng::Callback onUpdateScore, GameCamera2D* gameCamera,
                       GameEnvironment* gameEnvironment) {
  // Each Init overwrites the slot, so Current answers with the latest level even while an earlier
  // one is still alive.
  GameServices::Of(GetApp()).Part<CurrentSlot>().level = this;
  _result = &GetNode().AddComponent<LevelResult>();
  // Coverage samples do not wait for the frames still being drawn: each is counted at the end of
  // its frame (LevelResult.h).
  _result->SetDeferredReadBack(true);
  _scoreQueue = LevelScoreQueue();
  _paints.clear();
  if (auto* parent = _paintsParent.Get()) parent->GetComponentsInChildren(_paints);
  for (size_t i = 0; i < _stages.size(); ++i) {
    // NextStage finds the following stage as Index + 1, so Index must match the position in
    // _stages.
    _stages[i]->Index = static_cast<int>(i);
    // ShowWaiting switches the later stages back on as outlines; the first one stays off until
    // NextStage calls its Init.
    _stages[i]->GetNode().SetActive(false);
    // The parts still to come show their outlines faintly: the part in play stands out.
    if (i > 0) _stages[i]->ShowWaiting();
  }
  // The finished picture starts transparent and keeps its own colour; SetWin fades the alpha up to
  // 1.
  if (auto* end = _endImage.Get()) end->SetColor(ColorExtensions::SetA(end->GetColor(), 0));
  _onWin = std::move(onWin);
  _onLose = std::move(onLose);
  _onActiveStage = std::move(onActiveStage);
  _onUpdateScore = std::move(onUpdateScore);
  _gameCamera = gameCamera;
  _gameEnvironment = gameEnvironment;
  if (auto* tutorial = _tutorial.Get()) {
    // A stored index of -1 means that no level has been won yet, so the hint is shown only to a
    // new player.
    if (PrefsManager::LevelIndex(GameServices::Of(GetApp()).PrefStore()) == -1)
      tutorial->Show();
    else
      tutorial->GetNode().SetActive(false);
  }
  // This comes last because NextStage already uses the environment, the result, the brushes and
  // _onActiveStage set above.
  NextStage();
}

void LevelPrefab::SetAllowInput(bool value) {
  // The brushes follow the input flag, but Update can later switch the paint alone through
  // SetAllowPaint, for instance when the brush leaves the window.
  SetAllowPaint(value);
  _allowInput = value;
}

void LevelPrefab::SetAllowPaint(bool value) {
  for (eng::Brush* brush : _paints) brush->SetOpacity(value ? 1.0f : 0.0f);
}

bool LevelPrefab::BrushesPaint() const {
  for (eng::Brush* brush : _paints)
    if (brush->Opacity() > 0) return true;
  return false;
}

// Closes the current stage and opens the next, or wins when none is left. With two stages, the
// first call starts index 0, the second starts index 1, and the third gets next = 2 and calls
// SetWin.
void LevelPrefab::NextStage() {
  SetAllowInput(false);
  GameEnvironment* env = _gameEnvironment.Get();
  if (env) {
    env->DeactiveLights();
    env->DeactiveSights();
  }
  LevelStage* current = _currStage.Get();
  if (!current) {
    // With no stages the level stays idle: input is already off and nothing turns it back on.
    if (_stages.empty()) return;
    current = _stages.front();
  } else {
    current->Deactive(false);
    size_t next = static_cast<size_t>(current->Index) + 1;
    if (next >= _stages.size()) {
      SetWin();
      return;
    }
    current = _stages[next];
    if (auto* human = _human.Get()) human->BackToInitPos();
  }
  // Set before the delayed callback can run, because that callback compares its own stage with
  // _currStage.
  _currStage = current;
  if (env) env->SetBackgroundWhite();
  // The stage is ready a second later. A level that ended meanwhile, or moved on to its next
  // stage, keeps its input as it is: an ended level never takes input again.
  current->Init([this, current] {
    if (_ended || _currStage.Get() != current) return;
    SetAllowInput(true);
    GetApp().GetLog().Info("LEVEL: stage " + std::to_string(current->Index) + " takes strokes");
  });
  // Its strokes are judged against its own part.
  const float radius = _paints.empty() ? 0.0f : _paints.front()->Radius();
  // The first brush's radius stands for all brushes, and is 0 when there are none.
  _judge.Begin(current->InvisibleSurface(), current->Fill(), radius);
  // The first hit in the new stage must count as a new press, not as travel from the last stroke
  // of the old one.
  _heldBefore = false;
  eng::Invoke(_onActiveStage);
  // A new shape is judged on its own: its counts start afresh (LevelResult::Init) and so does the
  // stroke window. The bad points already counted stay.
  if (auto* result = _result.Get()) result->Init();
  _scoreQueue.Clear();
}

void LevelPrefab::UpdateScore() {
  LevelResult* result = _result.Get();
  GameCamera2D* cam = _gameCamera.Get();
  if (result && cam && cam->InvisibleCameraComponent())
    result->UpdateScore(*cam->InvisibleCameraComponent());
}

void LevelPrefab::AddScore(int score) {
  // A bonus lasts only until a later coverage sample assigns Score anew. AddScore(1) lifts the
  // score above 0.9, so a release before then finishes the stage.
  if (auto* result = _result.Get()) result->Score += static_cast<float>(score);
}

void LevelPrefab::StrokeSample(eng::Vector3 brushPoint, float travel) {
  ++_strokeSamples;
  bool sample = false;
  if (_judge.Ready()) {
    // What the brush did to the part in play (StrokeJudge.h); a short pass over the player's own
    // paint is neither good nor bad and leaves the window as it is.
    _lastVerdict = _judge.Judge(brushPoint, travel);
    // Leaving here also keeps the bad points, the character's reaction and the background
    // unchanged.
    if (_lastVerdict == StrokeJudge::Verdict::Neutral) return;
    sample = _lastVerdict == StrokeJudge::Verdict::Good;
  } else {
    // A stage without an invisible canvas: only the coverage counts can tell.
    LevelResult* result = _result.Get();
    sample = result && result->NextScoreIsBetterThanPrevious();
    _lastVerdict = sample ? StrokeJudge::Verdict::Good : StrokeJudge::Verdict::Bad;
  }
  _scoreQueue.Add(sample);
  // Nothing is punished until the window is full. With ten samples, five bad ones are still a tie
  // and good; six make a bad point, and so does every further non-neutral sample while bad ones
  // stay in the majority.
  bool good = _scoreQueue.Size() == _scoreQueue.MaxSize ? _scoreQueue.IsGood() : true;
  Human* human = _human.Get();
  GameEnvironment* env = _gameEnvironment.Get();
  if (!good) {
    ++badPoints;
    // The window can be bad although this sample is good, so the point is booked under the judge's
    // last bad cause rather than this verdict.
    if (_judge.LastBadCause() == StrokeJudge::Cause::Scrubbing)
      ++_badScrubbing;
    else
      ++_badOutside;
  }
  if (human) human->SetPaintReaction(good);
  // Danger is read after badPoints was raised, so the background reflects the new point at once.
  if (env) env->SetBackgroundAdaptive(!good, Danger());
}

void LevelPrefab::Awake() {
  _input = GetApp().GetSystem<eng::PointerInput>();
  _physics = GetApp().GetSystem<eng::Physics>();
}

void LevelPrefab::Update() {
  if (!_allowInput) return;
  eng::App& app = GetApp();
  eng::PointerInput* input = _input;
  if (!input) return;
  Human* human = _human.Get();
  GameEnvironment* env = _gameEnvironment.Get();

  if (input->Held()) {
    eng::Vector2 screen = input->Position();
    screen.y -= kPointerOffset;  // screen y grows downwards: up is minus
    GameCamera2D* gameCamera = _gameCamera.Get();
    eng::Camera* camera = gameCamera ? gameCamera->CameraComponent() : nullptr;
    eng::Physics* physics = _physics;
    int layer = GameConstants::VisibleLevel(GetApp());
    eng::RaycastHit hit;
    bool hasHit = false;
    eng::Ray ray;
    // The upper bound keeps 1 << layer within a signed int: layer 30 is the highest that passes.
    if (camera && physics && layer >= 0 && layer < 31) {
      ray = camera->ScreenPointToRay(screen);
      hasHit = physics->Raycast(ray, 1 << layer, hit);
    }
    if (hasHit) {
      // The brush sits 0.025 units beyond the hit along the ray, while the window test and the
      // travel use the hit itself.
      eng::Vector3 brushPoint = hit.point + ray.direction.Normalized() * kBrushPointDepth;
      // The judge must learn of a new press before the first sample of that press reaches it.
      if (!_heldBefore) _judge.NewPress();
      // The limit is a squared distance, about 0.0007 units, so a finger at rest adds no samples.
      // On a new press the old hit point is no start, hence travel 0.
      if (eng::Vector3::SqrDistance(_lastHitPoint, hit.point) > kMoveThresholdSqr) {
        const float travel = _heldBefore ? (hit.point - _lastHitPoint).Magnitude() : 0.0f;
        StrokeSample(brushPoint, travel);
      }
      if (InPaintingWindow(hit.point)) {
        // Refilled in every frame inside the window, so the countdown below runs out only after
        // half a second without such a frame.
        _paintingTimeout = kPaintingTimeout;
        SetAllowPaint(true);
        if (human) human->SetPosition(brushPoint);
        if (env) {
          env->FollowLights(brushPoint);
          env->FollowSights(brushPoint);
        }
      } else {
        SetAllowPaint(false);
        if (human) {
          human->BackToInitPos();
          // Outside the window the character returns to its calm pose, even if the sample just
          // taken showed a bad reaction.
          human->SetPaintReaction(true);
        }
        if (env) {
          env->DeactiveLights();
          env->DeactiveSights();
        }
      }
    }
    // Runs in held frames without a hit too, so the sampling rhythm counts held frames, not
    // strokes.
    UpdateScore();
    eng::Invoke(_onUpdateScore);
    _lastHitPoint = hasHit ? hit.point : eng::Vector3{};
    // A miss breaks the stroke: the next hit starts a new press with no travel across the gap.
    _heldBefore = hasHit;
    if (auto* tutorial = _tutorial.Get(); tutorial && tutorial->IsActive()) tutorial->Hide();
    // Checked before the release below; the return keeps a lost level from finishing a stage in
    // the same frame.
    if (_thresholds.Loses(badPoints)) {
      SetLose();
      return;
    }
  }

  if (!input->Held()) _heldBefore = false;
  if (input->Released()) {
    LevelResult* result = _result.Get();
    // If the stage began with 1000 unpainted pixels, 80 left give 0.92 and finish it, while 120
    // left give 0.88 and the player goes on.
    if (result && result->Score > kStageDoneScore) {
      if (LevelStage* done = _currStage.Get())
        GetApp().GetLog().Info(
            fmt::format("LEVEL: stage {} is painted (score {:.2f})", done->Index, result->Score));
      NextStage();
    }
    if (env) {
      env->DeactiveLights();
      env->DeactiveSights();
    }
  }

  if (_paintingTimeout > 0) {
    _paintingTimeout -= app.GetTime().DeltaTime();
    if (_paintingTimeout <= 0 && human) {
      human->BackToInitPos();
      human->SetPaintReaction(true);
    }
  }
}

int LevelPrefab::LevelNumberForAnalytics() const {
  // The number of the level being played, the one the gameplay screen shows: the stored counter
  // of won levels minus one, plus two (read before a win raises it).
  int stored = PrefsManager::LevelIndex(GameServices::Of(GetApp()).PrefStore());
  // A stored -1 gives level 1. The test comes before the addition because signed overflow is
  // undefined.
  return stored > INT_MAX - 2 ? INT_MAX : stored + 2;
}

void LevelPrefab::SetWin() {
  _ended = true;
  _judge.End();
  if (_replayNumber > 0)
    AnalyticsManager::LogEvent(GetApp(), AnalyticsManager::kReplayWinEvent, _replayNumber);
  else
    AnalyticsManager::LogWinEvent(GetApp(), LevelNumberForAnalytics());
  SetAllowInput(false);
  eng::App& app = GetApp();
  if (auto* env = _gameEnvironment.Get()) {
    env->DeactiveLights();
    env->DeactiveSights();
  }
  if (auto* human = _human.Get()) human->BackToInitPos();
  for (LevelStage* stage : _stages) stage->FadePerfectShape();
  if (auto* end = _endImage.Get()) {
    eng::Node& node = end->GetNode();
    // The colour tween is bound to the sprite and the move and scale tweens to its node, so both
    // are cleared.
    app.Tweens().Kill(*end);
    app.Tweens().Kill(node);
    app.Tweens().ToAlpha(
        *end, [end] { return end->GetColor(); }, [end](eng::Color c) { end->SetColor(c); }, 1.0f,
        0.5f);
    eng::DoMoveY(node, kEndImageY, 0.75f).SetDelay(0.5f);
    eng::DoScale(node, node.LocalScale() * 1.5f, 0.75f)
        .SetEase(eng::Ease::InOutBack)
        .SetDelay(0.75f);
    // The scaling runs from 0.75 to 1.5 seconds, so the punch starts just as it ends and the two
    // do not change the scale together.
    eng::DoPunchScale(node, {0.005f, 0.005f, 0.005f}, 0.75f, 10, 1.0f).SetDelay(1.5f);
  }
  if (auto* human = _human.Get()) human->SetWinAnim();
  eng::Invoke(_onWin);
}

void LevelPrefab::SetLose() {
  _ended = true;
  _judge.End();
  if (_replayNumber > 0)
    AnalyticsManager::LogEvent(GetApp(), AnalyticsManager::kReplayLoseEvent, _replayNumber);
  else
    AnalyticsManager::LogLoseEvent(GetApp(), LevelNumberForAnalytics());
  SetAllowInput(false);
  if (auto* env = _gameEnvironment.Get()) {
    env->DeactiveLights();
    env->DeactiveSights();
  }
  if (auto* human = _human.Get()) human->BackToInitPos();
  // Stages that never started are included, so their waiting outlines vanish as well.
  for (LevelStage* stage : _stages) stage->Deactive(true);
  if (auto* human = _human.Get()) human->SetLoseAnim();
  eng::Invoke(_onLose);
}

float LevelPrefab::Danger() const {
  return _thresholds.Danger(badPoints);
}

std::string LevelPrefab::LossReason() const {
  // A tie, such as three points each, gives the message about the lines.
  if (_badScrubbing > _badOutside) return "Too much brushing over finished paint";
  return "Too much paint outside the lines";
}

int LevelPrefab::GetStars() const {
  return _thresholds.Stars(badPoints);
}

}  // namespace game
