#pragma once
// RenderDevice on an SDL_Renderer (GPU or software). Internal to the platform. Its jobs are owned
// pieces, each in its own file: the textures (SdlTexture, with their TextureBlocks), drawing on the
// GPU (SdlBlockDrawer) and on the software renderer (SdlSoftwareDrawer), read-backs
// (SdlReadBacks), frame fences (SdlFrameFences), the text pool (SdlTextPool) and pictures in and
// out (SdlImageCodec). Redrawing only what changes is a device of its own around this one
// (SdlPartialRedraw), made where it works.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/platform/sdl/GpuResources.h"
#include "engine/platform/sdl/SdlTexture.h"
#include "engine/render/RenderDevice.h"

struct SDL_Window;
struct SDL_Renderer;

namespace eng {

class Log;
class SdlBlockDrawer;
class SdlFrameFences;
class SdlImageCodec;
class SdlReadBacks;
class SdlSoftwareDrawer;
class SdlTextPool;

// What a device around this one hears of the screen and the textures.
class SdlScreenListener {
 public:
  virtual ~SdlScreenListener() = default;
  // A texture's contents are about to change, or it is about to go.
  virtual void TextureChanging(SdlTexture& texture) = 0;
  // The window's size in real pixels changed (its logical screen is worked out again).
  virtual void ScreenResized(int width, int height) = 0;
  // The window's contents were lost (it was uncovered or shown again).
  virtual void ScreenExposed() = 0;
};

// How the logical screen lies on the window.
struct ScreenMapping {
  int windowW = 0, windowH = 0;  // real pixels
  float scaleX = 1, scaleY = 1;  // real pixels per logical one
  IntRect viewport{};            // in logical pixels
};

class SdlRenderDevice final : public RenderDevice, public SdlTextureHost {
 public:
  // Takes ownership of the renderer. The logical screen contains the reference size
  // (referenceWidth × referenceHeight) and has the window's aspect.
  // Errors go to `log`, which must outlive the device.
  SdlRenderDevice(SDL_Window* window, SDL_Renderer* renderer, int referenceWidth,
                  int referenceHeight, Log& log);
  ~SdlRenderDevice() override;

  // Recomputes the logical screen from the window's size (call after a resize).
  void UpdateLogicalSize();
  // The window's contents were lost: the next frame shows all of it again.
  void ScreenExposed();
  SDL_Renderer* Renderer() const { return _renderer; }
  SDL_Window* Window() const { return _window; }
  // Makes the renderer's GL context current for our own GL calls (another device's may be).
  // False on the software renderer.
  bool MakeGlCurrent();
  const ScreenMapping& Mapping() const { return _mapping; }
  int64_t Frame() const;

  // For a device around this one: it hears of screen and texture changes, and the counts of
  // what is drawn go to its own (null: back to this one's).
  void SetScreenListener(SdlScreenListener* listener) { _listener = listener; }
  void CountInto(RenderStats* stats) { _counts = stats ? stats : &_stats; }
  // Drawing on the screen is clipped to `logical` (logical pixels), which holds `real` (real
  // pixels); null: not clipped.
  void ClipScreen(const IntRect* logical, const IntRect* real);
  // The screen counts as just cleared, though the clear was left out (what comes next covers it).
  void MarkCleared() { _justCleared = true; }
  // The screen's drawing begins: reads put off until the present are made now, before it. Made
  // after it, they would wait for the whole screen to be drawn too.
  void ScreenDrawingBegins();
  // Present without showing: what follows showing a frame (it was shown another way).
  void FrameShown();

  // Every GPU resource the pieces hold, with what it was made from.
  void ListGpuResources(GpuResources& out) const;

  std::string_view Name() const override { return _name; }
  bool IsSoftware() const override { return _software; }
  int ScreenWidth() const override { return _screenW; }
  int ScreenHeight() const override { return _screenH; }
  float PixelScale() const override { return _pixelScale; }

  std::shared_ptr<Texture> CreateTexture(int width, int height, TextureKind kind,
                                         bool depth) override;
  std::shared_ptr<Texture> CreateTexture(const Image& image) override;
  bool DecodeImage(std::string_view bytes, std::string_view name, Image& out) override;
  std::shared_ptr<Texture> LoadTexture(std::string_view bytes, std::string_view name) override;

  void SetOutput(Texture* target) override;
  Texture* Output() const override { return _output; }
  int OutputWidth() const override;
  int OutputHeight() const override;
  void Clear(Color color) override;

  void DrawGeometry(const Texture* texture, const RenderVertex* vertices, int vertexCount,
                    const int* indices, int indexCount) override;
  void DrawTexture(const Texture& texture, IntRect src, Rect dst, float angleDeg, bool flipX,
                   bool flipY, Color32 tint) override;

  bool ReadPixels(Texture* target, IntRect rect, Image& out) override;
  // On GL with pixel buffers and fences the copy goes into a pixel buffer and waits for nothing;
  // otherwise as the base device (a read at the request).
  uint64_t RequestReadPixels(Texture* target, IntRect rect) override;
  bool CollectReadPixels(uint64_t ticket, Image& out) override;
  void ForgetReadPixels(uint64_t ticket) override;
  bool SaveScreenshot(const std::string& path) override;
  bool SavePng(const Image& image, const std::string& path) override;
  bool CaptureScreen(Image& out) override;
  bool EncodePng(const Image& image, std::string& out) override;
  // Presents, then keeps the GPU at most a presented frame behind (GL renderers).
  void Present() override;
  void Finish() override;

  std::shared_ptr<Texture> RasterizeText(std::string_view text, const std::string& fontPath,
                                         int pixelSize, int outlinePixels,
                                         TextAlign align) override;
  bool MeasureText(std::string_view text, const std::string& fontPath, int pixelSize, int& width,
                   int& height) override;
  int RetiredTextureCount() const override;
  int TextTextureCount() const override;

 private:
  // SdlTextureHost
  void TextureChanging(SdlTexture& texture) override;
  void TextureGoing(SdlTexture& texture) override;
  Log& TextureLog() override { return _log; }
  uint64_t TextureMade(SdlTexture& texture) override;

  // Marks a texture drawn in this frame; returns the vertices to draw (text textures get their
  // texture coordinates scaled into their storage).
  const RenderVertex* Prepare(const SdlTexture& texture, const RenderVertex* vertices, int count);
  std::shared_ptr<SdlTexture> MakeTexture(int width, int height, TextureKind kind, bool depth,
                                          std::string madeFrom);
  RenderStats& Counts() { return *_counts; }

  Log& _log;
  SDL_Window* _window;
  SDL_Renderer* _renderer;
  std::string _name;
  bool _software = false;
  void* _glContext = nullptr;
  int _referenceW, _referenceH;
  float _pixelScale = 1;
  // _pixelScale when the logical screen lies on the window's pixel grid at that one scale, from
  // the corner; 0 when it does not (then no screen quad counts as drawn texel for pixel).
  float _screenGridScale = 1;
  int _screenW = 0, _screenH = 0;
  // The largest logical screen: what the renderer's textures can hold, and never more than
  // kMaxScreenSide (the software renderer names no bound, but a screen-sized target of a window
  // 40 times taller than wide would take gigabytes).
  static constexpr int kMaxScreenSide = 16384;
  int _maxScreenW = kMaxScreenSide, _maxScreenH = kMaxScreenSide;
  int _letterboxLoggedW = 0, _letterboxLoggedH = 0;  // the window size last said to be letterboxed
  ScreenMapping _mapping;
  Texture* _output = nullptr;
  bool _justCleared = false;  // the output was cleared and nothing drawn into it since
  bool _clipped = false;      // screen drawing clipped to
  IntRect _clipReal{};        // this, in real pixels
  SdlScreenListener* _listener = nullptr;
  RenderStats* _counts = &_stats;
  uint64_t _nextTextureId = 1;
  std::unordered_set<SdlTexture*> _live;
  std::vector<RenderVertex> _uvScratch;

  std::unique_ptr<SdlFrameFences> _fences;
  std::unique_ptr<SdlReadBacks> _reads;
  std::unique_ptr<SdlTextPool> _text;
  std::unique_ptr<SdlBlockDrawer> _blockDraw;
  std::unique_ptr<SdlSoftwareDrawer> _softwareDraw;
  std::unique_ptr<SdlImageCodec> _codec;
};

}  // namespace eng
