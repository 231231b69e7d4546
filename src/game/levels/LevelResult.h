#pragma once
// Coverage scoring of the stage in play.
//
// Every 5th UpdateScore call renders the invisible camera into an off-screen image at 0.4 of the
// camera's pixel size and counts the near-white pixels left (every 5th column and row: alpha >
// 0.75 and red, green, blue > 0.85). The first count of a stage is its target; later counts give
// Score = clamp01(1 − count / target). The three latest counts run on across stages.
//
// The off-screen target and the read-back image are kept and reused from sample to sample (the
// image is replaced in place, so nothing piles up); every 5th render still runs the App's memory
// housekeeping pass, which drops cached art nothing holds any more.

#include <memory>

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

  // Counts the near-white pixels of an image the way a sample does.
  static int CountTargetPixels(const eng::Image& image, int stride);
  // For tests: set the counts as if samples had produced them.
  void SetCountsForTest(int target, int current, int last, int lastLast) {
    _targetPixels = target;
    _currentPixels = current;
    _lastPixels = last;
    _lastLastPixels = lastLast;
  }

 private:
  int GetTargetPixels(eng::Camera& cam);
  const eng::Image& RtImage(eng::Camera& cam, int width, int height);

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
  eng::Image _image;
  std::shared_ptr<eng::Texture> _target;
};

}  // namespace game
