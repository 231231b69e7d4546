/*
 * Turns counts of unpainted pixels into the stage's Score. Every fifth UpdateScore asks the
 * sampler for a count, and ApplySample takes it in, either at once or later through the deferred
 * callback. Init must run at each stage start so that the next count becomes the new target.
 */
#include "game/levels/LevelResult.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace game {

void LevelResult::Init() {
  // Collected before the reset; otherwise the old stage's count would arrive later and become the
  // new target.
  CollectPendingSample();  // the sample of the stage before counts for that stage
  Score = 0;
  Time = 0;
  _firstUpdate = true;
  _updateCounter = 0;
  _rtCounter = 0;
  _stageSamples = 0;
}

void LevelResult::UpdateScore(eng::Camera& cam) {
  CollectPendingSample();
  // The counter starts at 0, so the first call after Init samples, then the sixth, and so on.
  if (_updateCounter % kSamplePeriod == 0) {
    ++_rtCounter;
    auto* render = GetApp().GetSystem<eng::RenderSystem>();
    if (_deferred) {
      const bool asked = _sampler.Request(render, cam, [this](std::optional<int> count) {
        if (count)
          ApplySample(*count);
        else
          SampleFailed();
      });
      if (!asked) SampleFailed();
    } else if (std::optional<int> count = _sampler.Sample(render, cam)) {
      ApplySample(*count);
    } else {
      SampleFailed();
    }
    if (_rtCounter % 5 == 0) GetApp().RunHousekeeping();
  }
  ++_updateCounter;
}

void LevelResult::ApplySample(int count) {
  SampleWorked();
  // The order matters: the oldest value is overwritten first, so each count moves back one place.
  _lastLastPixels = _lastPixels;
  _lastPixels = _currentPixels;
  _currentPixels = count;
  if (_stageSamples < 3) ++_stageSamples;
  if (_firstUpdate) {
    _targetPixels = _currentPixels;
    _firstUpdate = false;
  } else {
    float ratio = _targetPixels != 0
                      ? static_cast<float>(_currentPixels) / static_cast<float>(_targetPixels)
                      : 1.0f;  // no target: nothing can be painted, the score stays 0
    // A target of 2000 with 500 left gives 0.75. A count above the target would go negative and is
    // held at 0.
    Score = std::clamp(1.0f - ratio, 0.0f, 1.0f);
  }
}

void LevelResult::CollectPendingSample() {
  _sampler.Collect();
}

void LevelResult::OnDestroy() {
  // The callback of a pending request captures this component, so it must not be left behind.
  _sampler.Forget();
}

void LevelResult::SampleFailed() {
  if (_failing) return;
  _failing = true;
  const int percent = static_cast<int>(std::lround(100.0f * Score));
  GetApp().GetLog().Error("RENDER: a coverage sample failed (" + _sampler.Failure() +
                          "); the stage's score stays at " + std::to_string(percent) +
                          "% until a sample works");
}

void LevelResult::SampleWorked() {
  if (!_failing) return;
  _failing = false;
  GetApp().GetLog().Info("RENDER: coverage samples work again; the stage is scored");
}

}  // namespace game
