#include "game/levels/LevelResult.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"

namespace game {

void LevelResult::Init() {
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
  if (_updateCounter % Period(_updatingScoreResolution) == 0) {
    if (_deferred) {
      int width = static_cast<int>(_textureResolution * static_cast<float>(cam.PixelWidth()));
      int height = static_cast<int>(_textureResolution * static_cast<float>(cam.PixelHeight()));
      RequestImage(cam, width, height);
    } else if (std::optional<int> count = GetTargetPixels(cam)) {
      ApplySample(*count);
    }
  }
  ++_updateCounter;
}

void LevelResult::ApplySample(int count) {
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
    Score = std::clamp(1.0f - ratio, 0.0f, 1.0f);
  }
}

void LevelResult::CollectPendingSample() {
  if (_pendingTicket == 0) return;
  const uint64_t ticket = _pendingTicket;
  _pendingTicket = 0;
  bool ok = _pendingDevice->CollectReadPixels(ticket, _readBack) &&
            _readBack.Width() == _pendingW && _readBack.Height() == _pendingH;
  if (!ok) {
    ReportFailure("the coverage image could not be read back");
    return;
  }
  _failing = false;
  std::swap(_image, _readBack);  // both buffers stay allocated for the next samples
  ApplySample(CountTargetPixels(_image, Period(_pixelCountResolution)));
}

void LevelResult::OnDestroy() {
  if (_pendingTicket != 0) _pendingDevice->ForgetReadPixels(_pendingTicket);
  _pendingTicket = 0;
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

std::optional<int> LevelResult::GetTargetPixels(eng::Camera& cam) {
  int width = static_cast<int>(_textureResolution * static_cast<float>(cam.PixelWidth()));
  int height = static_cast<int>(_textureResolution * static_cast<float>(cam.PixelHeight()));
  if (!RtImage(cam, width, height)) return std::nullopt;
  return CountTargetPixels(_image, Period(_pixelCountResolution));
}

void LevelResult::ReportFailure(const char* what) {
  if (_failing) return;
  _failing = true;
  GetApp().GetLog().Error(std::string("LevelResult: ") + what +
                          "; the score keeps its last value until a sample works");
}

// Renders the camera into the kept target (made when missing or of another size); false (logged)
// when there is nothing to render into.
bool LevelResult::RenderTarget(eng::Camera& cam, int width, int height,
                               eng::RenderDevice*& device) {
  auto* rs = GetApp().GetSystem<eng::RenderSystem>();
  if (!rs) {
    ReportFailure("no renderer, coverage can't be measured");
    return false;
  }
  if (width <= 0 || height <= 0) {
    ReportFailure("the scoring camera has no pixels, coverage can't be measured");
    return false;
  }
  device = &rs->Device();
  if (!_target || !_target->Valid() || _target->Width() != width || _target->Height() != height) {
    _target = device->CreateTexture(width, height, eng::TextureKind::Target, true);
    if (_target) _target->SetFilter(eng::TextureFilter::Nearest);
  }
  if (!_target) {
    ReportFailure("the coverage render target could not be made");
    return false;
  }
  cam.SetTargetTexture(_target);
  cam.Render();
  cam.SetTargetTexture(nullptr);
  return true;
}

bool LevelResult::RtImage(eng::Camera& cam, int width, int height) {
  ++_rtCounter;
  bool ok = false;
  eng::RenderDevice* device = nullptr;
  if (RenderTarget(cam, width, height, device)) {
    ok = device->ReadPixels(_target.get(), {0, 0, width, height}, _readBack) &&
         _readBack.Width() == width && _readBack.Height() == height;
    if (ok)
      std::swap(_image, _readBack);  // both buffers stay allocated for the next samples
    else
      ReportFailure("the coverage image could not be read back");
  }
  if (ok) _failing = false;
  if (_rtCounter % 5 == 0) GetApp().RunHousekeeping();
  return ok;
}

bool LevelResult::RequestImage(eng::Camera& cam, int width, int height) {
  ++_rtCounter;
  bool ok = false;
  eng::RenderDevice* device = nullptr;
  if (RenderTarget(cam, width, height, device)) {
    const uint64_t ticket = device->RequestReadPixels(_target.get(), {0, 0, width, height});
    ok = ticket != 0;
    if (ok) {
      _pendingTicket = ticket;
      _pendingDevice = device;
      _pendingW = width;
      _pendingH = height;
      std::weak_ptr<char> life = _life;
      GetApp().GetSystem<eng::RenderSystem>()->CallAfterFrame([this] { CollectPendingSample(); },
                                                              life);
    } else {
      ReportFailure("the coverage image could not be read back");
    }
  }
  if (_rtCounter % 5 == 0) GetApp().RunHousekeeping();
  return ok;
}

}  // namespace game
