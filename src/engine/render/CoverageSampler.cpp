/*
 * Renders a camera into a small target, reads back the part it drew and counts near-white pixels,
 * adding the unread rest by arithmetic. Sample and Request share the same start: Collect settles a
 * pending read, then Render fills the spare record with the rectangle, clear colour and grid size.
 * Once the pixels arrive at the expected size, Accept swaps that record in as the last good one
 * and counts it. LastImage rebuilds a full picture from it on demand.
 */
#include "engine/render/CoverageSampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"

namespace eng {

int CoverageSampler::CountNearWhite(const Image& image) {
  if (image.Empty()) return 0;
  const int width = image.Width(), height = image.Height();
  int count = 0;
  for (int y = 0; y < height; ++y) {
    // Rows are stepped by the pitch, which need not equal width × 4; the four tests are joined
    // with & so that no pixel branches.
    const uint8_t* p = image.Data() + static_cast<size_t>(y) * static_cast<size_t>(image.Pitch());
    const uint8_t* end = p + static_cast<size_t>(width) * 4;
    for (; p < end; p += 4)
      count +=
          (p[3] >= kMinAlpha) & (p[0] >= kMinColour) & (p[1] >= kMinColour) & (p[2] >= kMinColour);
  }
  return count;
}

void CoverageSampler::GridSize(int width, int height, float cellPixels, int& gridW, int& gridH) {
  gridW = gridH = 0;
  // Written as !(cellPixels > 0) so that a NaN cell is refused along with zero and negative ones;
  // the grid then stays 0 × 0, which Render reports as a failure.
  if (width <= 0 || height <= 0 || !(cellPixels > 0)) return;
  auto cells = [cellPixels](int pixels) {
    // A hair below the exact quotient stays on it (1080 / 12.5 is 86.4 → 87, 1000 / 12.5 is 80).
    return std::max(1,
                    static_cast<int>(std::ceil(static_cast<double>(pixels) / cellPixels - 1e-6)));
  };
  gridW = cells(width);
  gridH = cells(height);
}

CoverageSampler::CoverageSampler(float cellPixels, std::string key)
    : _cell(cellPixels), _key(std::move(key)) {}

CoverageSampler::~CoverageSampler() {
  Forget();
}

bool CoverageSampler::Render(RenderSystem* render, Camera& camera) {
  ++_renders;
  if (!render) {
    Fail("there is no renderer");
    return false;
  }
  int w = 0, h = 0;
  GridSize(camera.PixelWidth(), camera.PixelHeight(), _cell, w, h);
  if (w <= 0 || h <= 0) {
    Fail("the camera has no pixels");
    return false;
  }
  _device = &render->Device();
  // A null result from KeptTarget stays in _target, so the next sample asks again.
  if (!_target || !_target->Valid() || _target->Width() != w || _target->Height() != h) {
    _target = render->KeptTarget(_key, w, h);
    if (_target) {
      // Its filter is left as made: nothing draws the target, and on the GL path a target whose
      // filter was switched came out empty from its second render on in one scene (bench_render).
      // Room for a read of the whole target, so no read grows a buffer later.
      _spare.pixels.Resize(w, h);
      _good.pixels.Resize(w, h);
    }
  }
  if (!_target) {
    Fail("a " + std::to_string(w) + " x " + std::to_string(h) + " render target could not be made");
    return false;
  }
  _gridW = w;
  _gridH = h;
  camera.SetTargetTexture(_target);
  camera.Render();
  camera.SetTargetTexture(nullptr);
  const IntRect all{0, 0, w, h};
  _spare.rect = all;
  _spare.clear = Color32::From(camera.BackgroundColor());
  _spare.gridW = w;
  _spare.gridH = h;
  // Only a solid clear gives the pixels outside the drawn bounds a known colour; with other clear
  // modes the rectangle stays the whole grid.
  if (camera.ClearFlags() == CameraClear::SolidColor) {
    const IntRect b = render->LastDrawnBounds();
    const int x0 = std::max(b.x, 0), y0 = std::max(b.y, 0);
    const int x1 = std::min(b.x + b.w, w), y1 = std::min(b.y + b.h, h);
    // Nothing drawn: one pixel is still read, so the read proves the target holds the clear.
    _spare.rect = x1 > x0 && y1 > y0 ? IntRect{x0, y0, x1 - x0, y1 - y0} : IntRect{0, 0, 1, 1};
  }
  return true;
}

int CoverageSampler::Accept() {
  _failure.clear();
  std::swap(_spare, _good);
  _haveGood = true;
  _imageStale = true;
  const Read& r = _good;
  int count = CountNearWhite(r.pixels);
  // The unread pixels all hold the clear colour, so they count together or not at all: an 87 × 154
  // grid with a 40 × 30 read adds 13398 − 1200 = 12198 when the clear is near-white.
  if (NearWhite(r.clear)) count += r.gridW * r.gridH - r.rect.w * r.rect.h;
  return count;
}

std::optional<int> CoverageSampler::Sample(RenderSystem* render, Camera& camera) {
  // Must come before Render, which overwrites the spare rectangle and clear colour that a pending
  // read still needs.
  Collect();
  if (!Render(render, camera)) return std::nullopt;
  const IntRect rect = _spare.rect;
  // The device clips the rectangle, so the size is checked too: Accept's sum relies on the pixels
  // matching rect exactly.
  const bool ok = _device->ReadPixels(_target.get(), rect, _spare.pixels) &&
                  _spare.pixels.Width() == rect.w && _spare.pixels.Height() == rect.h;
  if (!ok) {
    Fail("the read-back failed");
    return std::nullopt;
  }
  return Accept();
}

bool CoverageSampler::Request(RenderSystem* render, Camera& camera, Counted counted) {
  Collect();
  if (!Render(render, camera)) return false;
  const uint64_t ticket = _device->RequestReadPixels(_target.get(), _spare.rect);
  if (ticket == 0) {
    Fail("the read-back could not be asked for");
    return false;
  }
  _pendingTicket = ticket;
  _pendingDevice = _device;
  _counted = std::move(counted);
  std::weak_ptr<char> life = _life;
  // The callback captures this, and the weak _life expires with the sampler, so the render system
  // then drops it. After an early Collect it finds no ticket and does nothing.
  render->CallAfterFrame([this] { Collect(); }, life);
  return true;
}

void CoverageSampler::Collect() {
  if (_pendingTicket == 0) return;
  // Ticket and callback are taken out of the members first, so the callback, run last, may start a
  // new sample.
  const uint64_t ticket = std::exchange(_pendingTicket, 0);
  Counted counted = std::move(_counted);
  _counted = nullptr;
  const IntRect rect = _spare.rect;
  const bool ok = _pendingDevice->CollectReadPixels(ticket, _spare.pixels) &&
                  _spare.pixels.Width() == rect.w && _spare.pixels.Height() == rect.h;
  std::optional<int> count;
  if (ok)
    count = Accept();
  else
    Fail("the read-back failed");
  if (counted) counted(count);
}

void CoverageSampler::Forget() {
  if (_pendingTicket != 0 && _pendingDevice) _pendingDevice->ForgetReadPixels(_pendingTicket);
  _pendingTicket = 0;
  _counted = nullptr;
}

const Image& CoverageSampler::LastImage() const {
  if (!_haveGood) {
    _image = Image();
    return _image;
  }
  if (!_imageStale) return _image;
  // Composed once per good sample; later calls return the cached image until Accept marks it
  // stale.
  _imageStale = false;
  const Read& r = _good;
  if (_image.Width() != r.gridW || _image.Height() != r.gridH) _image.Resize(r.gridW, r.gridH);
  _image.Fill(r.clear);
  const size_t row = static_cast<size_t>(r.rect.w) * 4;
  for (int y = 0; y < r.rect.h; ++y)
    std::memcpy(_image.Data() + static_cast<size_t>(r.rect.y + y) * _image.Pitch() +
                    static_cast<size_t>(r.rect.x) * 4,
                r.pixels.Data() + static_cast<size_t>(y) * r.pixels.Pitch(), row);
  return _image;
}

}  // namespace eng
