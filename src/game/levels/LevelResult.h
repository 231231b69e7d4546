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
// The off-screen target and two read-back buffers are kept and reused from sample to sample (a
// read goes into the spare buffer, which becomes the image only when the read worked, so nothing
// piles up); every 5th render still runs the App's memory housekeeping pass, which drops cached
// art nothing holds any more.

#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace eng {
class Camera;
}

namespace game {

class LevelResult : public eng::Component {
 public:
  float Score = 0;
  float Time = 0;
  // The latest read-back image (nothing in the game reads it; tests and tools may).
  const eng::Image& texture() const { return _image; }

  void Init();
  void UpdateScore(eng::Camera& cam);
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
  void ReportFailure(const char* what);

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
};

}  // namespace game
