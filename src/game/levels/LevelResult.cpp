#include "game/levels/LevelResult.h"

#include <algorithm>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/core/RunningApp.h"

namespace game {

void LevelResult::Init() {
  Score = 0;
  Time = 0;
  _firstUpdate = true;
  _updateCounter = 0;
  _rtCounter = 0;
}

void LevelResult::UpdateScore(eng::Camera& cam) {
  if (_updateCounter % Period(_updatingScoreResolution) == 0) {
    _lastLastPixels = _lastPixels;
    _lastPixels = _currentPixels;
    _currentPixels = GetTargetPixels(cam);
    if (_firstUpdate) {
      _targetPixels = _currentPixels;
      _firstUpdate = false;
    } else {
      float ratio = _targetPixels != 0
                        ? static_cast<float>(_currentPixels) / static_cast<float>(_targetPixels)
                        : 1.0f;  // no target: nothing can be painted, the score stays 0
      Score = std::clamp(1.0f - ratio, 0.0f, 1.0f);
    }
  }
  ++_updateCounter;
}

int LevelResult::CountTargetPixels(const eng::Image& image, int stride) {
  int count = 0;
  for (int x = 0; x < image.Width(); x += stride) {
    for (int y = 0; y < image.Height(); y += stride) {
      eng::Color c = image.GetPixel(x, y);
      if (c.a > 0.75f && c.r > 0.85f && c.g > 0.85f && c.b > 0.85f) ++count;
    }
  }
  return count;
}

int LevelResult::GetTargetPixels(eng::Camera& cam) {
  int width = static_cast<int>(_textureResolution * static_cast<float>(cam.PixelWidth()));
  int height = static_cast<int>(_textureResolution * static_cast<float>(cam.PixelHeight()));
  const eng::Image& image = RtImage(cam, width, height);
  return CountTargetPixels(image, Period(_pixelCountResolution));
}

const eng::Image& LevelResult::RtImage(eng::Camera& cam, int width, int height) {
  ++_rtCounter;
  auto* rs = GetApp().GetSystem<eng::RenderSystem>();
  if (!rs || width <= 0 || height <= 0) {
    if (!rs) LogError("LevelResult: no renderer, coverage can't be measured");
    _image.Resize(0, 0);
  } else {
    eng::RenderDevice& device = rs->Device();
    if (!_target || !_target->Valid() || _target->Width() != width || _target->Height() != height) {
      _target = device.CreateTexture(width, height, eng::TextureKind::Target, true);
      if (_target) _target->SetFilter(eng::TextureFilter::Nearest);
    }
    if (!_target) _image.Resize(0, 0);
    if (_target) {
      cam.SetTargetTexture(_target);
      cam.Render();
      if (!device.ReadPixels(_target.get(), {0, 0, width, height}, _image)) {
        LogError("LevelResult: the coverage image could not be read back");
        _image.Resize(0, 0);  // nothing counted, rather than last sample's pixels again
      }
      cam.SetTargetTexture(nullptr);
    }
  }
  if (_rtCounter % 5 == 0) GetApp().RunHousekeeping();
  return _image;
}

}  // namespace game
