#pragma once
// Coverage scoring of the stage in play.
//
// Every 5th UpdateScore call takes a coverage sample of the invisible camera
// (eng::CoverageSampler): one counted pixel per kCellPixels × kCellPixels screen pixels (87 × 154
// on a 1080 × 1920 screen), near-white when alpha > 0.75 and red, green, blue > 0.85. The first
// count of a stage is its target; later counts give Score = clamp01(1 − count / target).
//
// Stroke judgement (NextScoreIsBetterThanPrevious) compares only counts of the stage in play: a
// new stage's strokes are never measured against the previous stage's counts, nor against the
// zeros of a fresh scorer. Until the stage has two counts nothing can be judged and a stroke
// counts as good; with two, the latest must be below the one before; from the third on, below
// both earlier counts.
//
// A sample that cannot be rendered or read back changes nothing (score, counts, the stage's
// reference and the stroke judgement keep their last values); the next sampling call tries
// again. It is a rendering error: logged once ("RENDER: ..."), and again only after a sample has
// worked in between, which is logged too. SamplesFailing() tells the game, which says so on the
// screen while the stage cannot be finished.
//
// Deferred read-back (SetDeferredReadBack; the level turns it on): a sample renders the target
// and asks for its pixels without waiting, so the frame goes on while the GPU finishes the frames
// before it; the count is taken at the end of the same frame, after presenting, or earlier when
// the scorer is next used (UpdateScore, Init, CollectPendingSample). Every count, score and
// judgement comes out as with an immediate read, from the same frames; only code that reads Score
// within the sampling frame, after UpdateScore, still sees the score before that sample.
//
// Every 5th render since Init also runs the App's memory housekeeping pass, which drops cached
// art nothing holds any more.

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/render/CoverageSampler.h"
#include "engine/render/Image.h"

namespace eng {
class Camera;
class RenderDevice;
}  // namespace eng

namespace game {

class LevelResult : public eng::Component {
 public:
  float Score = 0;
  float Time = 0;
  // One counted pixel per this many screen pixels each way.
  static constexpr float kCellPixels = 12.5f;

  // The grid of the last good sample (nothing in the game reads it; tests and tools may).
  const eng::Image& texture() const { return _sampler.LastImage(); }

  void Init();
  void UpdateScore(eng::Camera& cam);
  // See the top of the file. Off by default: a sample is counted within UpdateScore.
  void SetDeferredReadBack(bool deferred) { _deferred = deferred; }
  bool DeferredReadBack() const { return _deferred; }
  // A deferred sample still waiting for its pixels.
  bool SamplePending() const { return _sampler.Pending(); }
  // Counts a deferred sample now (waiting for the GPU if it has not caught up yet); nothing when
  // none is pending.
  void CollectPendingSample();
  bool NextScoreIsBetterThanPrevious() const {
    if (_stageSamples < 2) return true;  // nothing of this stage to compare with yet
    if (_stageSamples == 2) return _currentPixels < _lastPixels;
    return _currentPixels < _lastPixels && _currentPixels < _lastLastPixels;
  }

  // Read access for tests and tools.
  int TargetPixels() const { return _targetPixels; }
  int CurrentPixels() const { return _currentPixels; }
  int LastPixels() const { return _lastPixels; }
  int LastLastPixels() const { return _lastLastPixels; }
  int UpdateCounter() const { return _updateCounter; }
  int RenderCounter() const { return _rtCounter; }
  bool FirstUpdatePending() const { return _firstUpdate; }
  // Counts taken since Init (capped at 3: all the stroke judgement needs).
  int StageSamples() const { return _stageSamples; }

  // True from a failed sample until one works.
  bool SamplesFailing() const { return _failing; }
  // For tests: set the counts as if three samples of this stage had produced them.
  void SetCountsForTest(int target, int current, int last, int lastLast) {
    _targetPixels = target;
    _currentPixels = current;
    _lastPixels = last;
    _lastLastPixels = lastLast;
    _stageSamples = 3;
  }

 protected:
  void OnDestroy() override;

 private:
  void ApplySample(int count);
  // Logs a failed sample once per run of failures.
  void SampleFailed();
  void SampleWorked();

  static constexpr int kSamplePeriod = 5;  // UpdateScore calls per sample

  int _targetPixels = 0;
  int _currentPixels = 0;
  int _lastPixels = 0;
  int _lastLastPixels = 0;
  bool _firstUpdate = false;
  int _updateCounter = 0;
  int _rtCounter = 0;
  int _stageSamples = 0;
  bool _failing = false;  // the last sample failed (and was logged)
  bool _deferred = false;
  eng::CoverageSampler _sampler{kCellPixels};
};

}  // namespace game
