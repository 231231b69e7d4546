/*
 * Turns changes in the play field's state into sounds by comparing each frame with the one before.
 * LateUpdate finds the current level and lets Track take a snapshot whenever that level is a
 * different one. It then drives the brush loop's volume and pitch from the speed of the brush
 * lights, and fires the one-shot cues when a stage index rises, bad points grow, the level ends or
 * the confetti starts. The remembered values are what keep a lasting state from playing its cue
 * again every frame.
 */
#include "game/levels/PlayFieldSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/app/App.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/particles/ParticleSystem.h"
#include "game/gameplay/GameEnvironment.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelPrefab.h"
#include "game/levels/LevelStage.h"

namespace game {

namespace {

// Semitones above the chime's own note, stage by stage: up the C major pentatonic scale.
constexpr int kChimeSteps[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21, 24};
// A run of bad strokes starts when no bad point came for this long.
constexpr double kBadRunGap = 0.75;

bool Lost(const LevelPrefab& level) {
  return level.Thresholds().Loses(level.BadPoints());
}

}  // namespace

// After this the sources are reached through the refs, each tested for null before use; _content
// is kept for its volumes, speeds and delays.
void PlayFieldSounds::Setup(Content content) {
  _controller = content.levelController;
  _environment = content.environment;
  _brush = content.brush;
  _chime = content.stageChime;
  _bad = content.badStroke;
  _confetti = content.confetti;
  _fanfare = content.fanfare;
  _lose = content.lose;
  _content = content;
}

// Each semitone multiplies the pitch by 2^(1/12). Stage 3 is 7 steps up, about 1.5 times the
// recorded pitch, and stage 5 is 12 steps, exactly 2. Stages past the table keep its last note, 24
// steps or 4 times.
float PlayFieldSounds::ChimePitch(int stageIndex) {
  constexpr int n = static_cast<int>(std::size(kChimeSteps));
  int i = std::clamp(stageIndex, 0, n - 1);
  return std::pow(2.0f, static_cast<float>(kChimeSteps[i]) / 12.0f);
}

// The loop starts silent and keeps running; from here on UpdateBrush only moves its volume and
// pitch.
void PlayFieldSounds::Start() {
  if (auto* brush = _brush.Get()) {
    brush->SetLoop(true);
    brush->SetVolume(0);
    brush->Play();
  }
}

// Takes the level's present state as already heard, so joining a level midway or after its end
// plays nothing for what came before. The time of the last cue is not reset, so the cooldown
// carries over from one level to the next.
void PlayFieldSounds::Track(LevelPrefab* level) {
  _level = level;
  LevelStage* stage = level ? level->CurrentStage() : nullptr;
  _stageIndex = stage ? stage->Index : -1;
  _badPoints = level ? level->BadPoints() : 0;
  _endHandled = level && level->Ended();
  _lastBadPoint = -1e9;
}

void PlayFieldSounds::PlayChime(int stageIndex) {
  if (auto* chime = _chime.Get()) {
    chime->SetPitch(ChimePitch(stageIndex));
    chime->Play();
  }
}

eng::Routine PlayFieldSounds::FanfareLater() {
  co_await eng::WaitSeconds(_content.fanfareDelay);
  if (auto* fanfare = _fanfare.Get()) fanfare->Play();
}

void PlayFieldSounds::UpdateBrush(bool painting, eng::Vector3 position, float dt) {
  float target = 0;
  // A speed needs two painting frames in a row; otherwise the jump from where the last stroke
  // ended to where this one begins would sound as a fast swipe. At the default full speed of 0.6,
  // moving 0.006 units in 0.02 s is 0.3 units per second, a target of 0.5.
  if (painting && _wasPainting && dt > 0) {
    float speed = (position - _lastBrush).Magnitude() / dt;
    target = std::clamp(speed / std::max(0.01f, _content.brushFullSpeed), 0.0f, 1.0f);
  }
  _wasPainting = painting;
  _lastBrush = position;
  // Rises over about 60 ms, falls over about 80 ms: a swish per stroke, no chatter per frame.
  float tau = target > _brushLevel ? 0.06f : 0.08f;
  // Exponential smoothing makes the fade independent of the frame rate: a rising frame of 0.06 s
  // covers about 63% of the way to the target, and a zero dt changes nothing.
  float k = dt > 0 ? 1.0f - std::exp(-dt / tau) : 0.0f;
  _brushLevel += (target - _brushLevel) * k;
  if (_brushLevel < 0.001f && target == 0) _brushLevel = 0;
  if (auto* brush = _brush.Get()) {
    brush->SetVolume(_brushLevel * _content.brushVolume);
    brush->SetPitch(0.92f + 0.16f * _brushLevel);
  }
}

void PlayFieldSounds::LateUpdate() {
  eng::App& app = GetApp();
  const float dt = app.GetTime().DeltaTime();
  const double now = app.GetTime().TimeSinceStart();
  LevelController* controller = _controller.Get();
  auto* level = controller ? dynamic_cast<LevelPrefab*>(controller->CurrentLevel()) : nullptr;
  if (level != _level.Get()) Track(level);

  GameEnvironment* env = _environment.Get();
  eng::ParticleSystem* lights = env ? env->Lights() : nullptr;
  bool painting = level && !level->Ended() && lights && lights->IsEmitting();
  UpdateBrush(painting, lights ? lights->GetNode().Position() : eng::Vector3{}, dt);

  if (level) {
    LevelStage* stage = level->CurrentStage();
    int index = stage ? stage->Index : -1;
    // The chime belongs to the stage just left, hence the old index. When no stage is current the
    // index drops to -1, which plays nothing here.
    if (index > _stageIndex && _stageIndex >= 0) PlayChime(_stageIndex);
    _stageIndex = index;

    int bad = level->BadPoints();
    if (bad > _badPoints) {
      // _lastBadPoint moves on with every new bad point, so points 0.5 s apart stay one run
      // however long it lasts, and only a pause of more than 0.75 s allows another cue.
      bool runStarts = now - _lastBadPoint > kBadRunGap;
      if (runStarts && now - _lastBadCue >= _content.badStrokeCooldown && !level->Ended()) {
        if (auto* cue = _bad.Get()) cue->Play();
        _lastBadCue = now;
      }
      _lastBadPoint = now;
    }
    _badPoints = bad;

    if (level->Ended() && !_endHandled) {
      _endHandled = true;
      if (Lost(*level)) {
        if (auto* lose = _lose.Get()) lose->Play();
      } else {
        // The last stage has no successor whose index could trigger its chime above, so the win
        // plays it.
        PlayChime(static_cast<int>(level->Stages().size()) - 1);
        StartRoutine(FanfareLater());
      }
    }
  }

  eng::ParticleSystem* confetti = env ? env->Confetti() : nullptr;
  bool confettiOn = confetti && confetti->IsEmitting();
  if (confettiOn && !_confettiOn) {
    if (auto* burst = _confetti.Get()) burst->Play();
  }
  _confettiOn = confettiOn;
}

}  // namespace game
