#pragma once
// The component at the root of a spawned level: its stages and the painting loop.
//
// Each frame while the pointer is held, the level casts a ray from the main camera through the
// point 200 screen pixels above the finger against the visible-level layer. Inside the painting
// window (−0.2 ≤ x ≤ 0.2, −0.3 ≤ y ≤ 0.1, world units) the brushes paint and the character, the
// lights and the sights follow the brush; each frame in which the hit point moved adds a stroke
// sample (did the unpainted count fall below both earlier samples of this stage?) to a ten-sample
// window, and once the window is full a bad point is counted whenever bad samples outnumber good
// ones. Each stage starts with an empty window and its own counts, so filling a new shape is
// never judged against how the last one ended. The
// coverage score is refreshed on every 5th held frame. Releasing with a score above 0.9 finishes
// the stage; finishing the last stage wins; more bad points than the third threshold lose the
// level in that very frame.

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/core/LevelThresholds.h"
#include "game/levels/LevelPrefabBase.h"
#include "game/levels/LevelScoreQueue.h"
#include "game/levels/StrokeJudge.h"

namespace eng {
class App;
class Physics;
class PointerInput;
class Brush;
class SpriteRenderer;
}  // namespace eng

namespace game {

class GameCamera2D;
class GameEnvironment;
class Human;
class LevelResult;
class LevelStage;
class TutorialHand;

class LevelPrefab : public LevelPrefabBase {
 public:
  // The screen pixels between the finger and the point that is painted.
  static constexpr float kPointerOffset = 200.0f;
  static constexpr float kBrushPointDepth = 0.025f;
  static constexpr float kMoveThresholdSqr = 0.0000005f;
  static constexpr float kPaintingTimeout = 0.5f;
  static constexpr float kStageDoneScore = 0.9f;
  static constexpr float kWindowMinX = -0.2f, kWindowMaxX = 0.2f;
  static constexpr float kWindowMinY = -0.3f, kWindowMaxY = 0.1f;
  // Where the finished picture settles on a win (world y): above the painter and the win
  // screen's NEXT, below its stars.
  static constexpr float kEndImageY = -0.3f;

  struct Content {
    std::vector<LevelStage*> stages;
    eng::SpriteRenderer* endImage = nullptr;
    Human* human = nullptr;
    eng::Node* paintsParent = nullptr;
    LevelThresholds thresholds;
    TutorialHand* tutorial = nullptr;  // optional
  };
  // Set by the content.
  void Setup(Content content);

  // The level of `app` initialised last (null once that level object is gone).
  static LevelPrefab* Current(eng::App& app);

  void Init(eng::Callback onWin, eng::Callback onLose, eng::Callback onActiveStage,
            eng::Callback onUpdateScore, GameCamera2D* gameCamera,
            GameEnvironment* gameEnvironment);

  bool AllowInput() const { return _allowInput; }
  void SetAllowInput(bool value);
  void AddScore(int score);
  void SetWin();
  void SetLose();
  int GetStars() const;
  // A replay picked in the gallery (0: the main road): its win and loss are reported as
  // "replay_win" / "replay_lose" with this 1-based level number, so the main road's events keep
  // counting the road alone.
  void SetReplayNumber(int number) { _replayNumber = number; }
  int ReplayNumber() const { return _replayNumber; }

  LevelResult* Result() const { return _result.Get(); }
  bool Ended() const { return _ended; }
  int BadPoints() const { return badPoints; }
  LevelStage* CurrentStage() const { return _currStage.Get(); }
  const std::vector<LevelStage*>& Stages() const { return _stages; }
  const LevelThresholds& Thresholds() const { return _thresholds; }
  eng::SpriteRenderer* EndImage() const { return _endImage.Get(); }
  Human* GetHuman() const { return _human.Get(); }
  TutorialHand* Tutorial() const { return _tutorial.Get(); }
  const LevelScoreQueue& ScoreQueue() const { return _scoreQueue; }
  const StrokeJudge& Judge() const { return _judge; }
  // Stroke samples taken in this level (neutral ones included), and the last one's verdict.
  int StrokeSamples() const { return _strokeSamples; }
  StrokeJudge::Verdict LastVerdict() const { return _lastVerdict; }
  // Bad points counted while the brush painted outside the part, and while it scrubbed over
  // finished paint.
  int BadPointsOutside() const { return _badOutside; }
  int BadPointsScrubbing() const { return _badScrubbing; }
  // How near the bad points are to losing the level: 0 none, 1 at the limit.
  float Danger() const;
  // One short line saying why the level was lost (what most of its bad points came from).
  std::string LossReason() const;
  float PaintingTimeout() const { return _paintingTimeout; }
  eng::Vector3 LastHitPoint() const { return _lastHitPoint; }
  // Brush opacity as the level last set it (all brushes share it).
  bool BrushesPaint() const;
  // True inside the painting window (bounds included).
  static bool InPaintingWindow(eng::Vector3 hit);

 protected:
  void Awake() override;
  void Update() override;

 private:
  eng::PointerInput* _input = nullptr;  // the App's, taken at Awake
  eng::Physics* _physics = nullptr;
  struct CurrentSlot {
    eng::Ref<LevelPrefab> level;
  };
  void SetAllowPaint(bool value);
  void NextStage();
  void UpdateScore();
  void StrokeSample(eng::Vector3 brushPoint, float travel);
  int LevelNumberForAnalytics() const;

  eng::Ref<LevelResult> _result;
  bool _allowInput = false;
  eng::Callback _onWin, _onLose, _onActiveStage, _onUpdateScore;
  std::vector<LevelStage*> _stages;
  eng::Ref<LevelStage> _currStage;
  eng::Ref<eng::SpriteRenderer> _endImage;
  eng::Ref<Human> _human;
  eng::Ref<eng::Node> _paintsParent;
  std::vector<eng::Brush*> _paints;
  LevelThresholds _thresholds;
  eng::Ref<TutorialHand> _tutorial;
  eng::Ref<GameCamera2D> _gameCamera;
  eng::Ref<GameEnvironment> _gameEnvironment;
  float _paintingTimeout = 0;
  eng::Vector3 _lastHitPoint{};
  LevelScoreQueue _scoreQueue;
  StrokeJudge _judge;
  int _strokeSamples = 0;
  StrokeJudge::Verdict _lastVerdict = StrokeJudge::Verdict::Neutral;
  int _badOutside = 0, _badScrubbing = 0;
  bool _heldBefore = false;  // the last frame was held with a hit (its hit point is a start)
  int badPoints = 0;
  bool _ended = false;  // won or lost
  int _replayNumber = 0;
};

}  // namespace game
