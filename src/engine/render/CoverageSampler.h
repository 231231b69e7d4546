#pragma once
// A coverage sample: how many near-white pixels a camera sees, counted on a coarse grid.
//
// A sample renders the camera into a kept render target of the counted grid's size (one rendered
// pixel per counted pixel: the grid of an output of W × H pixels with one counted pixel per
// `cellPixels` output pixels each way is ceil(W / cell) × ceil(H / cell)), reads it back and
// counts the pixels with alpha ≥ 192 and red, green, blue ≥ 217 (above 0.75 and 0.85).
//
// Only the part of the target the camera drew over is read back (RenderSystem::LastDrawnBounds);
// the rest holds the camera's clear colour, which counts without a read. The target and two read
// buffers are kept from sample to sample: a read goes into the spare buffer, which becomes the
// last good read only when the read worked, so a failed read changes nothing and nothing is
// allocated once the buffers have their size.
//
// Immediate (Sample): the count comes back from the call; the read waits for the GPU.
// Deferred (Request): the read is asked for without waiting, and the count is handed to the
// given function at the end of the same frame, after presenting, or earlier when Collect() is
// called. Forget() (and the destructor) drops a sample still pending without counting it.
//
// A sample that cannot be rendered or read back (no renderer, a camera without pixels, a target
// the device cannot make, a read the device refuses) gives no count; Failure() says what went
// wrong until a sample works again. The sampler does not log: its owner decides what a failed
// sample means and says so.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace eng {

class Camera;
class RenderDevice;
class RenderSystem;

class CoverageSampler {
 public:
  static constexpr uint8_t kMinAlpha = 192, kMinColour = 217;
  static bool NearWhite(Color32 c) {
    return c.a >= kMinAlpha && c.r >= kMinColour && c.g >= kMinColour && c.b >= kMinColour;
  }
  // The near-white pixels of `image`.
  static int CountNearWhite(const Image& image);
  // The counted grid of an output of width × height pixels.
  static void GridSize(int width, int height, float cellPixels, int& gridW, int& gridH);

  // `key` names the kept render target (RenderSystem::KeptTarget): samplers of one key share it.
  explicit CoverageSampler(float cellPixels, std::string key = "coverage");
  ~CoverageSampler();
  CoverageSampler(const CoverageSampler&) = delete;
  CoverageSampler& operator=(const CoverageSampler&) = delete;

  float CellPixels() const { return _cell; }

  // Renders `camera` at the counted grid of its current output and counts now; nullopt when the
  // sample failed. A pending deferred sample is counted first.
  std::optional<int> Sample(RenderSystem* render, Camera& camera);
  // Renders `camera` and asks for its pixels without waiting; `counted` gets the count (nullopt
  // for a failed read) once, after this frame or at Collect(). False, with nothing pending, when
  // the sample could not be asked for. A pending sample is counted first.
  using Counted = std::function<void(std::optional<int>)>;
  bool Request(RenderSystem* render, Camera& camera, Counted counted);
  bool Pending() const { return _pendingTicket != 0; }
  // Counts a pending sample now (waiting for the GPU if it has not caught up); nothing when none
  // is pending.
  void Collect();
  // Drops a pending sample uncounted.
  void Forget();

  // What the last sample's failure was; empty once a sample worked.
  const std::string& Failure() const { return _failure; }
  // Samples rendered (or tried) since the sampler was made.
  int Renders() const { return _renders; }

  // The whole grid of the last good sample: the read part, the clear colour everywhere else.
  // Empty before the first good sample.
  const Image& LastImage() const;
  int GridWidth() const { return _gridW; }
  int GridHeight() const { return _gridH; }

 private:
  // Renders into the kept target; false (with _failure set) when there is nothing to render into.
  bool Render(RenderSystem* render, Camera& camera);
  // Makes the spare buffer the last good read and counts it.
  int Accept();
  void Fail(std::string what) { _failure = std::move(what); }

  float _cell;
  std::string _key;
  int _renders = 0;
  std::string _failure;
  std::shared_ptr<Texture> _target;
  RenderDevice* _device = nullptr;
  int _gridW = 0, _gridH = 0;
  // The read in progress (or just done) and the last good one, with where each lies in the grid
  // and the clear colour of its render.
  struct Read {
    Image pixels;
    IntRect rect;
    Color32 clear;
    int gridW = 0, gridH = 0;
  };
  Read _spare, _good;
  bool _haveGood = false;
  mutable Image _image;  // LastImage, composed when asked for
  mutable bool _imageStale = true;
  uint64_t _pendingTicket = 0;
  RenderDevice* _pendingDevice = nullptr;
  Counted _counted;
  std::shared_ptr<char> _life = std::make_shared<char>();  // for the after-frame collect
};

}  // namespace eng
