#pragma once
// The play field's sound effects, following what the level and its dressing do:
//   - the brush loop while paint lands, louder and a little brighter the faster the brush moves,
//     silent when the finger stops, lifts or leaves the painting window (the brush lights are off);
//   - a chime for each finished stage, a pentatonic step higher from stage to stage;
//   - a soft cue when a run of bad strokes starts (the background turns red), at most once per
//     BadStrokeCooldown seconds, never on every bad point;
//   - on a win: the last stage's chime, the confetti burst when the confetti starts and the
//     fanfare a moment later; on a loss: the lose sound.
// It watches the spawned level (through the level controller) and the environment once per frame,
// after every Update, so neither needs to know about sound. Each sound is an AudioSource that the
// content sets (any may be missing: that sound is not played).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class AudioSource;
}

namespace game {

class GameEnvironment;
class LevelController;
class LevelPrefab;

class PlayFieldSounds : public eng::Component {
 public:
  struct Content {
    LevelController* levelController = nullptr;
    GameEnvironment* environment = nullptr;
    eng::AudioSource* brush = nullptr;  // a loop
    eng::AudioSource* stageChime = nullptr;
    eng::AudioSource* badStroke = nullptr;
    eng::AudioSource* confetti = nullptr;
    eng::AudioSource* fanfare = nullptr;
    eng::AudioSource* lose = nullptr;
    float brushVolume = 0.7f;        // at full speed
    float brushFullSpeed = 0.6f;     // world units per second
    float badStrokeCooldown = 2.5f;  // seconds
    float fanfareDelay = 0.35f;      // seconds after the win
  };
  // Set by the content.
  void Setup(Content content);

  // Pitch of the chime for the stage of that index (0 = as recorded).
  static float ChimePitch(int stageIndex);
  // The brush loop's current level, 0..1 of the full-speed volume.
  float BrushLevel() const { return _brushLevel; }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void Track(LevelPrefab* level);
  void UpdateBrush(bool painting, eng::Vector3 position, float dt);
  void PlayChime(int stageIndex);
  eng::Routine FanfareLater();

  Content _content;
  eng::Ref<LevelController> _controller;
  eng::Ref<GameEnvironment> _environment;
  eng::Ref<eng::AudioSource> _brush, _chime, _bad, _confetti, _fanfare, _lose;

  eng::Ref<LevelPrefab> _level;
  int _stageIndex = -1;
  int _badPoints = 0;
  bool _endHandled = false;
  bool _confettiOn = false;
  double _lastBadCue = -1e9;
  double _lastBadPoint = -1e9;
  bool _wasPainting = false;
  eng::Vector3 _lastBrush{};
  float _brushLevel = 0;
};

}  // namespace game
