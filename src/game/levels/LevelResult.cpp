/*
 * Measures how much of a stage is still unpainted and turns it into a score. UpdateScore first
 * settles a waiting sample, then on sampling calls has RenderTarget draw the camera and choose the
 * part to read. The pixels arrive at once through RtImage or later through RequestImage and
 * CollectPendingSample; both ways rebuild the full image with ComposeImage, count it with
 * CountTargetPixels and hand the count to ApplySample. Init has to run before a stage's first
 * sample, since it marks the next count as the target.
 */
#include "game/levels/LevelResult.h"

#include <algorithm>
#include <cstring>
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
  // Zero makes the very next UpdateScore call a sampling one, so the target is taken as soon as
  // painting starts. The old pixel counts stay in their fields; the zero in _stageSamples keeps
  // them out of the judgement.
  _updateCounter = 0;
  _rtCounter = 0;
  _stageSamples = 0;
}

void LevelResult::UpdateScore(eng::Camera& cam) {
  CollectPendingSample();
  // Period(0.5) is 5, so the calls with counter 0, 5, 10 and so on sample. The counter also
  // advances after a failed sample, so the next try comes five calls later.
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

// Shifting the counts lets a former stage's numbers pass through the older fields. After 300 and
// 320 from the stage before, new counts of 1000 and 900 leave 300 in _lastLastPixels; only the
// third sample pushes it out, which is why _stageSamples guards the comparison.
void LevelResult::ApplySample(int count) {
  _lastLastPixels = _lastPixels;
  _lastPixels = _currentPixels;
  _currentPixels = count;
  if (_stageSamples < 3) ++_stageSamples;
  if (_firstUpdate) {
    _targetPixels = _currentPixels;
    _firstUpdate = false;
  } else {
    // With a target of 2000, a count of 150 gives 1 - 0.075 = 0.925. A count above the target,
    // such as 2100, would give -0.05 and is clamped to 0.
    float ratio = _targetPixels != 0
                      ? static_cast<float>(_currentPixels) / static_cast<float>(_targetPixels)
                      : 1.0f;  // no target: nothing can be painted, the score stays 0
    Score = std::clamp(1.0f - ratio, 0.0f, 1.0f);
  }
}

void LevelResult::CollectPendingSample() {
  if (_pendingTicket == 0) return;
  const uint64_t ticket = _pendingTicket;
  // Cleared before the read, so a ticket is collected once whether it works or fails, and the
  // after-frame call finds nothing to do if UpdateScore or Init came first.
  _pendingTicket = 0;
  // The size must match the requested part because ComposeImage copies rows by that rectangle and
  // would otherwise read outside the buffer.
  bool ok = _pendingDevice->CollectReadPixels(ticket, _readBack) &&
            _readBack.Width() == _pendingRect.w && _readBack.Height() == _pendingRect.h;
  if (!ok) {
    ReportFailure("the coverage image could not be read back");
    return;
  }
  _failing = false;
  ComposeImage(_pendingRect, _pendingW, _pendingH, _pendingClear);
  ApplySample(CountTargetPixels(_image, Period(_pixelCountResolution)));
}

void LevelResult::OnDestroy() {
  // The device is told to drop a read that nobody will collect any more.
  if (_pendingTicket != 0) _pendingDevice->ForgetReadPixels(_pendingTicket);
  _pendingTicket = 0;
}

namespace {

// The smallest byte whose 0..1 value (byte / 255, as Image::GetPixel gives it) is above `limit`.
constexpr uint8_t SmallestAbove(float limit) {
  int b = 0;
  while (b < 255 && !(static_cast<float>(b) / 255.0f > limit)) ++b;
  return static_cast<uint8_t>(b);
}

}  // namespace

int LevelResult::CountTargetPixels(const eng::Image& image, int stride) {
  // Near-white: alpha > 0.75 and red, green, blue > 0.85, compared on the bytes.
  constexpr uint8_t kMinAlpha = SmallestAbove(0.75f), kMinColour = SmallestAbove(0.85f);
  static_assert(kMinAlpha == 192 && kMinColour == 217);
  if (stride <= 0 || image.Empty()) return 0;
  const int width = image.Width(), height = image.Height();
  // Four bytes per pixel, so a stride of 5 moves 20 bytes. An image 432 pixels wide is tested at
  // columns 0, 5, up to 430, which is 87 pixels a row.
  const size_t step = static_cast<size_t>(stride) * 4;
  int count = 0;
  for (int y = 0; y < height; y += stride) {
    // Rows are found through the pitch, which may be larger than width * 4.
    const uint8_t* p = image.Data() + static_cast<size_t>(y) * static_cast<size_t>(image.Pitch());
    const uint8_t* end = p + static_cast<size_t>(width) * 4;
    for (; p < end; p += step)
      count +=
          (p[3] >= kMinAlpha) & (p[0] >= kMinColour) & (p[1] >= kMinColour) & (p[2] >= kMinColour);
  }
  return count;
}

// The rectangle must lie inside width × height. For {100, 50, 200, 300} in a 432 × 768 image, rows
// 50 to 349 take columns 100 to 299 from the read-back and the clear colour on both sides; all
// other rows are filled whole.
void LevelResult::ComposeImage(eng::IntRect rect, int width, int height, eng::Color32 clear) {
  // Sized once per target size: no allocation from sample to sample.
  if (_image.Width() != width || _image.Height() != height) _image.Resize(width, height);
  const size_t pitch = static_cast<size_t>(_image.Pitch());
  auto fill = [&](int y, int x0, int x1) {
    uint8_t* p = _image.Data() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x0) * 4;
    for (int x = x0; x < x1; ++x, p += 4) {
      p[0] = clear.r;
      p[1] = clear.g;
      p[2] = clear.b;
      p[3] = clear.a;
    }
  };
  const size_t row = static_cast<size_t>(rect.w) * 4;
  for (int y = 0; y < height; ++y) {
    if (y < rect.y || y >= rect.y + rect.h) {
      fill(y, 0, width);
      continue;
    }
    fill(y, 0, rect.x);
    std::memcpy(_image.Data() + static_cast<size_t>(y) * pitch + static_cast<size_t>(rect.x) * 4,
                _readBack.Data() + static_cast<size_t>(y - rect.y) * _readBack.Pitch(), row);
    fill(y, rect.x + rect.w, width);
  }
}

std::optional<int> LevelResult::GetTargetPixels(eng::Camera& cam) {
  // Fractions are cut off: a camera 1080 pixels wide gives a target of 432.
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
  // The kept target is reused until it becomes invalid or the camera's pixel size changes.
  if (!_target || !_target->Valid() || _target->Width() != width || _target->Height() != height) {
    // One target serves every level's result in turn.
    _target = rs->KeptTarget("coverage", width, height);
    if (_target) _target->SetFilter(eng::TextureFilter::Nearest);
    // Room for a read of the whole target, so no read-back grows the buffer later.
    if (_target) _readBack.Resize(width, height);
  }
  if (!_target) {
    ReportFailure("the coverage render target could not be made");
    return false;
  }
  // The target is attached for this one render only and taken off again, so later renders of the
  // camera don't draw into it.
  cam.SetTargetTexture(_target);
  cam.Render();
  cam.SetTargetTexture(nullptr);
  // Only the part the camera drew over is read back: the rest holds the clear colour, which the
  // image gets without a read. The part starts on a counted column and row, so the counted
  // pixels are the same ones as in a read of the whole target.
  const eng::IntRect all{0, 0, width, height};
  // The whole target is the fallback. It stays in force when the camera does not clear to a solid
  // colour, as the rest could not be filled in from one colour, and when the drawn bounds are
  // empty after clipping.
  _readRect = all;
  _readClear = eng::Color32::From(cam.BackgroundColor());
  if (cam.ClearFlags() == eng::CameraClear::SolidColor) {
    const eng::IntRect b = rs->LastDrawnBounds();
    int x0 = std::max(b.x, 0), y0 = std::max(b.y, 0);
    const int x1 = std::min(b.x + b.w, width), y1 = std::min(b.y + b.h, height);
    const int stride = Period(_pixelCountResolution);
    // Rounding down can only widen the part: bounds {103, 52, 200, 300} become {100, 50, 203, 302}
    // while the right and bottom edges stay put.
    x0 -= x0 % stride;
    y0 -= y0 % stride;
    if (x1 > x0 && y1 > y0) _readRect = {x0, y0, x1 - x0, y1 - y0};
  }
  return true;
}

bool LevelResult::RtImage(eng::Camera& cam, int width, int height) {
  ++_rtCounter;
  bool ok = false;
  eng::RenderDevice* device = nullptr;
  if (RenderTarget(cam, width, height, device)) {
    ok = device->ReadPixels(_target.get(), _readRect, _readBack) &&
         _readBack.Width() == _readRect.w && _readBack.Height() == _readRect.h;
    if (ok)
      ComposeImage(_readRect, width, height, _readClear);
    else
      ReportFailure("the coverage image could not be read back");
  }
  if (ok) _failing = false;
  // Failed renders count too. With a sample on every fifth call, this comes to one housekeeping
  // pass per 25 UpdateScore calls.
  if (_rtCounter % 5 == 0) GetApp().RunHousekeeping();
  return ok;
}

bool LevelResult::RequestImage(eng::Camera& cam, int width, int height) {
  ++_rtCounter;
  bool ok = false;
  eng::RenderDevice* device = nullptr;
  if (RenderTarget(cam, width, height, device)) {
    const uint64_t ticket = device->RequestReadPixels(_target.get(), _readRect);
    ok = ticket != 0;
    if (ok) {
      // The size, rectangle and colour are stored with the ticket so that the collect rebuilds the
      // image from the values of this render. There is room for one ticket only, which is enough
      // because UpdateScore collects the old one before it asks again.
      _pendingTicket = ticket;
      _pendingDevice = device;
      _pendingW = width;
      _pendingH = height;
      _pendingRect = _readRect;
      _pendingClear = _readClear;
      // The weak reference expires with this component, which lets the after-frame call be
      // recognised as outdated before it uses the captured pointer.
      std::weak_ptr<char> life = _life;
      GetApp().GetSystem<eng::RenderSystem>()->CallAfterFrame([this] { CollectPendingSample(); },
                                                              life);
    } else {
      ReportFailure("the coverage image could not be read back");
    }
  }
  // The failure flag is not cleared here, since an accepted request may still fail when it is
  // collected.
  if (_rtCounter % 5 == 0) GetApp().RunHousekeeping();
  return ok;
}

}  // namespace game
