#pragma once
// Redrawing and showing only the parts of the screen that change, as a device around the SDL
// device. Where the GPU's work is done on the CPU, a frame that draws the whole screen costs a
// large share of a core even when little moves; the game's idle screens change in a few small
// places. On a GL window on X whose driver copies sub-rectangles of the back buffer to the front,
// the back buffer is never swapped, so it keeps the last frame: the screen's commands of a frame
// are recorded and drawn at the present, compared with the last frame's, and only the boxes of
// those that differ are drawn again, clipped, and copied to the front. A texture drawn from,
// changed or destroyed before the present, or a read of the screen, draws what is recorded at once,
// and the rest of that frame goes straight through (the whole screen is shown). On any error from
// the X server it stops at once, with one log line, and every frame from then on is drawn whole.

#include <memory>
#include <vector>

#include "engine/platform/sdl/ScreenRecording.h"
#include "engine/platform/sdl/SdlRenderDevice.h"

namespace eng {

class Log;

class SdlPartialRedraw final : public RenderDevice, private SdlScreenListener {
 public:
  // Around `device` where this works (a GL window on X whose GL copies sub-rectangles to the front
  // and whose X library lets us hear the server's errors); null elsewhere. `device` and `log` must
  // outlive it.
  static std::unique_ptr<SdlPartialRedraw> Create(SdlRenderDevice& device, Log& log);
  ~SdlPartialRedraw() override;

  SdlRenderDevice& Inner() { return _device; }
  bool RedrawsChangesOnly() const override { return _active; }

  std::string_view Name() const override { return _device.Name(); }
  bool IsSoftware() const override { return _device.IsSoftware(); }
  int ScreenWidth() const override { return _device.ScreenWidth(); }
  int ScreenHeight() const override { return _device.ScreenHeight(); }
  float PixelScale() const override { return _device.PixelScale(); }
  std::shared_ptr<Texture> CreateTexture(int width, int height, TextureKind kind,
                                         bool depth) override {
    return _device.CreateTexture(width, height, kind, depth);
  }
  std::shared_ptr<Texture> CreateTexture(const Image& image) override {
    return _device.CreateTexture(image);
  }
  bool DecodeImage(std::string_view bytes, std::string_view name, Image& out) override {
    return _device.DecodeImage(bytes, name, out);
  }
  std::shared_ptr<Texture> LoadTexture(std::string_view bytes, std::string_view name) override {
    return _device.LoadTexture(bytes, name);
  }
  void SetOutput(Texture* target) override { _device.SetOutput(target); }
  Texture* Output() const override { return _device.Output(); }
  int OutputWidth() const override { return _device.OutputWidth(); }
  int OutputHeight() const override { return _device.OutputHeight(); }

  void Clear(Color color) override;
  void DrawGeometry(const Texture* texture, const RenderVertex* vertices, int vertexCount,
                    const int* indices, int indexCount) override;
  void DrawTexture(const Texture& texture, IntRect src, Rect dst, float angleDeg, bool flipX,
                   bool flipY, Color32 tint) override;

  bool ReadPixels(Texture* target, IntRect rect, Image& out) override;
  uint64_t RequestReadPixels(Texture* target, IntRect rect) override;
  bool CollectReadPixels(uint64_t ticket, Image& out) override {
    return _device.CollectReadPixels(ticket, out);
  }
  void ForgetReadPixels(uint64_t ticket) override { _device.ForgetReadPixels(ticket); }
  bool SaveScreenshot(const std::string& path) override;
  bool SavePng(const Image& image, const std::string& path) override {
    return _device.SavePng(image, path);
  }
  bool CaptureScreen(Image& out) override;
  bool EncodePng(const Image& image, std::string& out) override {
    return _device.EncodePng(image, out);
  }
  void Present() override;
  void Finish() override;

  std::shared_ptr<Texture> RasterizeText(std::string_view text, const std::string& fontPath,
                                         int pixelSize, int outlinePixels,
                                         TextAlign align) override {
    return _device.RasterizeText(text, fontPath, pixelSize, outlinePixels, align);
  }
  bool MeasureText(std::string_view text, const std::string& fontPath, int pixelSize, int& width,
                   int& height) override {
    return _device.MeasureText(text, fontPath, pixelSize, width, height);
  }
  int RetiredTextureCount() const override { return _device.RetiredTextureCount(); }
  int TextTextureCount() const override { return _device.TextTextureCount(); }

 private:
  SdlPartialRedraw(SdlRenderDevice& device, Log& log);
  // SdlScreenListener
  void TextureChanging(SdlTexture& texture) override;
  void ScreenResized(int width, int height) override;
  void ScreenExposed() override { _wholeScreen = true; }

  // Recording instead of drawing: on, on the screen, while the frame is not drawn as recorded.
  bool Recording() const { return _active && !_device.Output(); }
  void DrawRecordedNow();
  void PresentChanges();
  void Replay(const ScreenCommand& c);
  // Every frame from now on is drawn whole and swapped.
  void Stop();
  // An opaque, untinted quad over the whole screen: nothing under it shows.
  bool CoversWithOpaque(const ScreenCommand& c) const;

  SdlRenderDevice& _device;
  Log& _log;
  bool _active = false;
  void* _x11 = nullptr;            // the X library, as loaded for the two calls below
  void* _xSetErrorHook = nullptr;  // XSetErrorHandler
  void* _xSync = nullptr;          // XSync
  void* _copySubBuffer = nullptr;  // glXCopySubBufferMESA
  void* _display = nullptr;
  unsigned long _drawable = 0;
  int _bufferW = 0, _bufferH = 0;  // the back buffer's size as of its last swap (real pixels)
  ScreenRecording _recording, _recorded;  // this frame's screen commands, the last frame's
  bool _drawnAsRecorded = false;          // this frame's screen commands go straight to the device
  bool _wholeScreen = true;               // the next present draws and shows the whole screen
  std::vector<Rect> _damage;
  std::vector<IntRect> _damageRects;  // window pixels, from the top left
};

// The output pixels a quad of `texture` can change: where its texels that are not clear land.
// False when that is not known (no blocks, a text, or not one flat quad).
bool InkBox(const SdlTexture& texture, const RenderVertex* v, int vertexCount, const int* indices,
            int indexCount, Rect& box);

}  // namespace eng
