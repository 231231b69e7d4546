#pragma once
// The render device: creates textures, draws textured or coloured triangles into the current
// output (the screen or a render target), reads pixels back, rasterises text and decodes images.
// The platform implements it (an SDL renderer, GPU or software); everything above the platform
// sees only this interface.
//
// Coordinates are output pixels: x right, y down, (0, 0) the top-left corner. For the screen they
// are logical pixels, whatever the window's real size: the smallest rectangle of the window's
// shape that contains the 1080 × 1920 reference (1080 wide on 9:16 and taller windows, 1920 tall
// on wider ones; see LogicalScreenSize). For a render target they are the target's pixels.
//
// Blending is straight (non-premultiplied) alpha: rgb = src·a + dst·(1−a), a = a + dst.a·(1−a).
// So over a target cleared to transparent, half-white reads back (128, 128, 128, 128).
// The device resets a texture's colour and alpha modulation before every draw, so no tint leaks
// from one draw to the next.

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace eng {

// One vertex: position in output pixels, colour (multiplies the texture), texture coordinate in
// 0..1 (ignored without a texture). Laid out like the platform's native vertex, so batches pass
// straight through.
struct RenderVertex {
  Vector2 position;
  Color32 color;
  Vector2 uv;
};

enum class TextAlign { Left, Center, Right };

// Per-frame counters, reset by RenderDevice::ResetStats (the RenderSystem does it every frame).
struct RenderStats {
  int drawCalls = 0;  // geometry batches sent to the platform
  int triangles = 0;
  int targetSwitches = 0;
  int readBacks = 0;
};

// The logical screen for a window of windowW × windowH real pixels: the smallest rectangle of the
// window's shape that contains referenceW × referenceH, rounded to whole pixels. Windows of the
// reference's shape or taller keep its width, wider ones keep its height. A degenerate window
// gives the reference itself.
inline void LogicalScreenSize(int referenceW, int referenceH, int windowW, int windowH, int& outW,
                              int& outH) {
  outW = referenceW;
  outH = referenceH;
  if (windowW <= 0 || windowH <= 0 || referenceW <= 0 || referenceH <= 0) return;
  // windowW / windowH > referenceW / referenceH, without rounding.
  if (static_cast<int64_t>(windowW) * referenceH > static_cast<int64_t>(referenceW) * windowH)
    outW = static_cast<int>(std::lround(static_cast<double>(referenceH) * windowW / windowH));
  else
    outH = static_cast<int>(std::lround(static_cast<double>(referenceW) * windowH / windowW));
}

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;

  // "opengl", "opengles2", "software", ...
  virtual std::string_view Name() const = 0;
  virtual bool IsSoftware() const = 0;

  // The screen's logical size.
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  // Real window pixels per logical pixel (0.5 for a 540-wide window): art and text rasterised at
  // logical size × PixelScale() are drawn one texel per window pixel.
  virtual float PixelScale() const { return 1.0f; }

  // Textures. Width and height must be positive; failures log "RENDER: ..." and return nullptr.
  virtual std::shared_ptr<Texture> CreateTexture(int width, int height, TextureKind kind,
                                                 bool depth = false) = 0;
  // A static texture holding a copy of the image.
  virtual std::shared_ptr<Texture> CreateTexture(const Image& image) = 0;

  // Decodes PNG or SVG bytes into an RGBA image. SVGs rasterise at the width/height written on
  // their root element (see render/Svg.h to set them). `name` names the file in log lines.
  // Returns false, logs and leaves `out` empty on failure.
  virtual bool DecodeImage(std::string_view bytes, std::string_view name, Image& out) = 0;
  // Decodes and uploads in one go (a static texture); nullptr on failure.
  virtual std::shared_ptr<Texture> LoadTexture(std::string_view bytes, std::string_view name) = 0;

  // Output. nullptr is the screen. A non-target texture is refused (logged, output unchanged).
  virtual void SetOutput(Texture* target) = 0;
  virtual Texture* Output() const = 0;
  virtual int OutputWidth() const = 0;
  virtual int OutputHeight() const = 0;
  // Fills the whole current output.
  virtual void Clear(Color color) = 0;

  // Draws an indexed triangle list into the current output. `texture` may be null (flat colour).
  // `indices` may be null (vertices taken three by three).
  virtual void DrawGeometry(const Texture* texture, const RenderVertex* vertices, int vertexCount,
                            const int* indices, int indexCount) = 0;
  // Copies `src` (texture pixels; empty = the whole texture) onto `dst` (output pixels), rotated
  // clockwise on screen by `angleDeg` about the centre of dst, tinted by `tint`.
  virtual void DrawTexture(const Texture& texture, IntRect src, Rect dst, float angleDeg,
                           bool flipX, bool flipY, Color32 tint) = 0;

  // Reads `rect` (clipped to the output) of a render target (or the screen when nullptr: then the
  // rectangle is in the window's real pixels, which equal the logical ones headless) into
  // `out`, which is resized to the rectangle only when its size differs (the buffer is reused).
  // Reading stalls the GPU: fine at a sampling rate, never every frame. Returns false on failure.
  virtual bool ReadPixels(Texture* target, IntRect rect, Image& out) = 0;
  // Reading back without waiting for the GPU. RequestReadPixels queues a copy of `rect` (clipped)
  // of a render target and returns at once with a ticket, or 0 on failure (logged once per run
  // of failures, like ReadPixels). CollectReadPixels(ticket, out) waits for what is left of that
  // copy and fills `out` as ReadPixels would; false for a failed copy or a ticket that is unknown
  // or collected already. Collected a frame later, the copy is long done and nothing waits: a
  // request queued before a frame's other drawing waits for none of it (ReadPixels waits for
  // every frame still in flight). ForgetReadPixels drops a ticket that will not be collected.
  // Devices without asynchronous reads (the software renderer, the base implementation here)
  // read at the request, through ReadPixels, and hand the copy over at the collect.
  virtual uint64_t RequestReadPixels(Texture* target, IntRect rect);
  virtual bool CollectReadPixels(uint64_t ticket, Image& out);
  virtual void ForgetReadPixels(uint64_t ticket);

  // Writes what the screen shows now (call before Present) to a PNG file.
  virtual bool SaveScreenshot(const std::string& path) = 0;
  // Writes an image to a PNG file.
  virtual bool SavePng(const Image& image, const std::string& path) = 0;
  // What the screen shows now (call before Present), opaque, into `out` (real window pixels).
  // False, logged, on failure.
  virtual bool CaptureScreen(Image& out) = 0;
  // An image as PNG file bytes, for callers that write the file themselves. False, logged, on
  // failure (`out` is then empty).
  virtual bool EncodePng(const Image& image, std::string& out) = 0;
  // Shows the frame. GPU devices also keep the GPU from falling more than a frame behind, so
  // queued work (and the memory it holds) never piles up, and a read-back waits for one frame at
  // most.
  virtual void Present() = 0;
  // Waits until the GPU has drawn everything asked of it so far (nothing on the software
  // renderer). For measurements: a benchmark that times GPU work calls it before stopping the
  // clock.
  virtual void Finish() {}
  // True when a frame draws again and shows only the parts of the screen that differ from the
  // last frame (what it shows is the same as drawing the whole frame).
  virtual bool RedrawsChangesOnly() const { return false; }

  // Text. Rasterises UTF-8 `text` (newlines break lines, aligned by `align`) with the TTF font at
  // `fontPath` and `pixelSize`, white on transparent, so the draw tint colours it. With
  // outlinePixels > 0 the result is the outline ring only, (2 × outline) pixels larger each way;
  // draw it under the plain text, centred on it. nullptr (logged once per font) on failure; an
  // empty text gives nullptr without a log line.
  // Text textures let go of are kept and rewritten for later texts, each only once the GPU has
  // drawn the last frame that used it (after a later Present, or Finish): destroying or rewriting
  // one at once would make the driver wait for all the queued frames, so a label that changes its
  // text (a timer, once a second) would hitch. Reusing one allocates nothing.
  // RetiredTextureCount(): text textures let go of that the GPU may still draw from;
  // TextTextureCount(): text textures the device keeps (held or free).
  virtual std::shared_ptr<Texture> RasterizeText(std::string_view text, const std::string& fontPath,
                                                 int pixelSize, int outlinePixels,
                                                 TextAlign align) = 0;
  // Size in pixels the plain text would have; false when the font does not open.
  virtual bool MeasureText(std::string_view text, const std::string& fontPath, int pixelSize,
                           int& width, int& height) = 0;

  virtual int RetiredTextureCount() const { return 0; }
  virtual int TextTextureCount() const { return 0; }

  const RenderStats& Stats() const { return _stats; }
  void ResetStats() { _stats = {}; }

 protected:
  RenderStats _stats;
  uint64_t NextReadTicket() { return ++_lastReadTicket; }

 private:
  uint64_t _lastReadTicket = 0;
  // Copies read at the request by the base implementation, waiting to be collected.
  std::map<uint64_t, Image> _readCopies;
};

}  // namespace eng
