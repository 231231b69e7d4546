#pragma once
// Coverage scoring of the stage in play.
//
// Every 5th UpdateScore call renders the invisible camera into an off-screen image at 0.4 of the
// camera's pixel size and counts the near-white pixels left (every 5th column and row: alpha >
// 0.75 and red, green, blue > 0.85). The first count of a stage is its target; later counts give
// Score = clamp01(1 − count / target).
//
// Stroke judgement (NextScoreIsBetterThanPrevious) compares only counts of the stage in play: a
// new stage's strokes are never measured against the previous stage's counts, nor against the
// zeros of a fresh scorer. Until the stage has two counts nothing can be judged and a stroke
// counts as good; with two, the latest must be below the one before; from the third on, below
// both earlier counts.
//
// A sample whose render or read-back fails changes nothing (score, counts, the stage's reference
// and the stroke judgement keep their last values); the next sampling call tries again. The
// failure is logged once, and again only after a sample has worked in between.
//
// Deferred read-back (SetDeferredReadBack; the level turns it on): a sample renders the target
// and asks the device for its pixels without waiting (RenderDevice::RequestReadPixels), so the
// frame goes on while the GPU finishes the frames before it; the count is taken at the end of the
// same frame, after presenting, or earlier when the scorer is next used (UpdateScore, Init,
// CollectPendingSample). Every count, score and judgement comes out as with an immediate read,
// from the same frames; only code that reads Score within the sampling frame, after UpdateScore,
// still sees the score before that sample. A read-back that fails at the request or at the
// collect changes nothing and is logged as above.
//
// Only the part of the target the camera drew over is read back (RenderSystem::LastDrawnBounds,
// widened to start on a counted column and row); the image gets the camera's clear colour
// everywhere else, which is what the target holds there, so the image and every count are those
// of a read of the whole target.
//
// The off-screen target and two read-back buffers are kept and reused from sample to sample (a
// read goes into the spare buffer, which is copied into the image only when the read worked, so
// nothing piles up); every 5th render still runs the App's memory housekeeping pass, which drops
// cached art nothing holds any more.

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace eng {
class Camera;
class RenderDevice;
}  // namespace eng

namespace game {

class LevelResult : public eng::Component {
 public:
  float Score = 0;
  float Time = 0;
  // The latest read-back image (nothing in the game reads it; tests and tools may).
  const eng::Image& texture() const { return _image; }

  void Init();
  void UpdateScore(eng::Camera& cam);
  // See the top of the file. Off by default: a sample is counted within UpdateScore.
  void SetDeferredReadBack(bool deferred) { _deferred = deferred; }
  bool DeferredReadBack() const { return _deferred; }
  // A deferred sample still waiting for its pixels.
  bool SamplePending() const { return _pendingTicket != 0; }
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

  // Counts the near-white pixels of an image the way a sample does.
  static int CountTargetPixels(const eng::Image& image, int stride);
  // For tests: set the counts as if three samples of this stage had produced them.
  void SetCountsForTest(int target, int current, int last, int lastLast) {
    _targetPixels = target;
    _currentPixels = current;
    _lastPixels = last;
    _lastLastPixels = lastLast;
    _stageSamples = 3;
  }

 private:
  // The near-white count of a fresh render; nullopt when rendering or reading back failed.
  std::optional<int> GetTargetPixels(eng::Camera& cam);
  // Renders the camera and reads the result into `_image`; false (logged once) on failure, and
  // then `_image` keeps the last good read-back.
  bool RtImage(eng::Camera& cam, int width, int height);
  // Renders the camera and asks for its pixels without waiting; false (logged once) on failure.
  bool RequestImage(eng::Camera& cam, int width, int height);
  bool RenderTarget(eng::Camera& cam, int width, int height, eng::RenderDevice*& device);
  void ApplySample(int count);
  // Makes `_image` the whole width × height target: `_readBack` (the read part, at `rect`) and
  // the clear colour everywhere else.
  void ComposeImage(eng::IntRect rect, int width, int height, eng::Color32 clear);
  void ReportFailure(const char* what);

 protected:
  void OnDestroy() override;

 private:
  static constexpr float _updatingScoreResolution = 0.5f;
  static constexpr float _textureResolution = 0.4f;
  static constexpr float _pixelCountResolution = 0.5f;
  static int Period(float resolution) { return static_cast<int>((1.0f - resolution) * 10.0f); }

  int _targetPixels = 0;
  int _currentPixels = 0;
  int _lastPixels = 0;
  int _lastLastPixels = 0;
  bool _firstUpdate = false;
  int _updateCounter = 0;
  int _rtCounter = 0;
  int _stageSamples = 0;
  bool _failing = false;  // the last sample failed (and was logged)
  eng::Image _image;
  eng::Image _readBack;  // read into this, swapped into _image when the read worked
  std::shared_ptr<eng::Texture> _target;
  bool _deferred = false;
  uint64_t _pendingTicket = 0;
  eng::RenderDevice* _pendingDevice = nullptr;
  int _pendingW = 0, _pendingH = 0;
  eng::IntRect _pendingRect;
  eng::Color32 _pendingClear;
  eng::IntRect _readRect;   // the part of the target the last render drew over
  eng::Color32 _readClear;  // the colour the rest of the target was cleared to
  std::shared_ptr<char> _life = std::make_shared<char>();  // for the after-frame collect
};

}  // namespace game
