#pragma once
// RenderDevice on an SDL_Renderer (GPU or software). Internal to the platform.

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/platform/sdl/ScreenRecording.h"
#include "engine/render/RenderDevice.h"

namespace eng {

class Log;
class SdlRenderDevice;

class SdlTexture final : public Texture {
 public:
  SdlTexture(SdlRenderDevice& device, SDL_Texture* handle, int w, int h, TextureKind kind,
             bool depth);
  ~SdlTexture() override;
  bool Upload(const Image& image, IntRect dirty) override;
  void SetFilter(TextureFilter filter) override;
  bool Valid() const override { return _handle != nullptr; }
  SDL_Texture* Handle() const { return _handle; }
  // Every pixel fully opaque (known for static textures filled in one go): such a texture drawn
  // untinted needs no blending, which saves the software rasteriser a read of every pixel.
  bool Opaque() const { return _opaque; }
  // Static textures filled in one go: each kBlock × kBlock block of texels, row by row, is one of
  // BlockKind. A quad drawn texel for pixel skips the transparent blocks, draws the opaque ones
  // unblended and the flat ones as plain colour (far cheaper than sampling a texture where the
  // GPU's work is done on the CPU).
  static constexpr int kBlock = 32;
  enum BlockKind : uint8_t {
    kBlockClear = 0,   // every texel transparent
    kBlockMixed = 1,   // some texels translucent or transparent, some not
    kBlockOpaque = 2,  // every texel opaque
    kBlockFlat = 3,    // every texel the same opaque colour (in _blockColors)
  };

 private:
  friend class SdlRenderDevice;
  void Orphan();  // the device is going away
  // A streaming texture's blocks after an upload of `r` (whole: all of it): clear where every
  // texel is transparent, mixed elsewhere; unknown (none) until the first whole upload.
  void NoteStreamedBlocks(const Image& image, SDL_Rect r, bool whole);
  SdlRenderDevice* _device;
  SDL_Texture* _handle;
  bool _opaque = false;
  std::vector<uint8_t> _blocks;
  std::vector<Color32> _blockColors;  // the colour of each flat block
  Color32 _dominantFlat{};            // the colour most flat blocks have
  int _dominantBlocks = 0;            // how many have it
  int _blocksW = 0, _blocksH = 0;
  // Text textures live in the device's pool, in storage of _storageW × _storageH pixels of which
  // the top-left Width() × Height() hold the text: texture coordinates 0..1 are scaled to that.
  bool _text = false;
  int _storageW = 0, _storageH = 0;
  // The last frame that drew from it (or was handed it).
  int64_t _lastUsed = 0;
  // Never the same for two textures of a device; the version changes with the contents.
  uint64_t _id = 0;
  uint64_t _version = 0;
  int64_t _onScreen = 0;  // the frame whose screen commands, not drawn yet, draw from it
  // The texels of its blocks that are not clear, with a texel around (empty: none), as of
  // _inkVersion.
  IntRect _ink{};
  uint64_t _inkVersion = ~uint64_t{0};
  // What it holds, kept on the CPU when the device keeps texels (SdlDeviceRebuild.cpp).
  Image _kept;
};

class SdlRenderDevice final : public RenderDevice {
 public:
  // Takes ownership of the renderer. The logical screen contains the reference size
  // (referenceWidth × referenceHeight) and has the window's aspect.
  // Errors go to `log`, which must outlive the device.
  SdlRenderDevice(SDL_Window* window, SDL_Renderer* renderer, int referenceWidth,
                  int referenceHeight, Log& log);
  ~SdlRenderDevice() override;

  // Recomputes the logical screen from the window's size (call after a resize).
  void UpdateLogicalSize();
  // A renderer made again (a browser's WebGL context taken back and returned): see
  // SdlDeviceRebuild.cpp. KeepTexels(true), before the first texture, keeps what static and
  // streaming textures hold on the CPU so AdoptRenderer can fill them again.
  void KeepTexels(bool on) { _keepTexels = on; }
  bool KeepsTexels() const { return _keepTexels; }
  // Lets go of the renderer and of every texture's handle without drawing; the textures stay,
  // drawing nothing, until AdoptRenderer.
  void ReleaseRenderer();
  // Takes `renderer` on `window` and makes every texture again, filled with what it held (render
  // targets transparent: their cameras draw them again). False, logged, when one can't be made.
  bool AdoptRenderer(SDL_Window* window, SDL_Renderer* renderer);
  // Textures made again by the last AdoptRenderer.
  int RemadeTextures() const { return _remade; }
  // The window's contents were lost (it was uncovered or shown again): the next frame shows all
  // of it again.
  void ScreenExposed() { _wholeScreen = true; }
  // Frames redraw and show only the parts of the screen that change (a GL window on X with
  // sub-rectangle copies to the front).
  bool RedrawsChangesOnly() const override { return _partial; }
  SDL_Renderer* Renderer() const { return _renderer; }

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
  // Presents, then keeps the GPU at most kFramesInFlight presented frames behind (GL renderers).
  void Present() override;
  void Finish() override;
  // Presented frames the GPU may still be drawing when a new frame starts.
  static constexpr size_t kFramesInFlight = 1;

  std::shared_ptr<Texture> RasterizeText(std::string_view text, const std::string& fontPath,
                                         int pixelSize, int outlinePixels,
                                         TextAlign align) override;
  bool MeasureText(std::string_view text, const std::string& fontPath, int pixelSize, int& width,
                   int& height) override;
  int RetiredTextureCount() const override;
  int TextTextureCount() const override { return static_cast<int>(_textPool.size()); }
  // Text textures nobody holds are kept for reuse, at most this many (and bytes of them); past
  // that the ones the GPU is done with go first, the oldest first.
  static constexpr size_t kMaxFreeText = 64;
  static constexpr size_t kMaxFreeTextBytes = size_t{32} << 20;
  // Frames drawn but never presented leave the GPU nothing to wait on: at most this many text
  // textures in all, past that free ones are destroyed even if the GPU may still draw from them.
  static constexpr size_t kMaxText = 512;

 private:
  friend class SdlTexture;
  void Forget(SdlTexture* t) { _live.erase(t); }
  // Keeps the texels just uploaded to `texture` at `r` (rows `pitch` bytes apart) when the device
  // keeps texels; nothing otherwise.
  void KeepUploaded(SdlTexture& texture, const uint8_t* texels, SDL_Rect r, int pitch);
  bool _keepTexels = false;
  int _remade = 0;
  // Our own GL objects (frame fences, read-back buffers) deleted, pending reads dropped.
  void DeleteGlObjects();
  // Text textures. Destroying or rewriting a texture the GPU may still be drawing from makes the
  // driver wait for every frame queued so far (a hitch of a frame or, with frames never presented,
  // far more), so a text texture let go of stays in the pool and is rewritten for a new text only
  // once the GPU has drawn the last frame that used it. Reusing one allocates nothing.
  SdlTexture* ReusableText(int width, int height);
  // Free text textures past the pool's bounds go, those the GPU is done with first.
  void TrimTextPool();
  bool Reusable(const std::shared_ptr<SdlTexture>& t) const {
    // The software renderer draws as it is asked: nothing is ever in flight.
    return t.use_count() == 1 &&
           (_software || (t->_lastUsed <= _drawnFrame && t->_lastUsed < _frame));
  }
  // Marks a texture drawn in this frame; returns the vertices to draw (text textures get their
  // texture coordinates scaled into their storage).
  const RenderVertex* Prepare(const SdlTexture& texture, const RenderVertex* vertices, int count);
  SDL_Surface* DecodeSurface(std::string_view bytes, std::string_view name);
  void DrawGeometrySoftware(SDL_Texture* texture, const RenderVertex* vertices, const int* indices,
                            int count);
  bool CopyRectQuad(SDL_Texture* texture, const RenderVertex& a, const RenderVertex& b,
                    const RenderVertex& c, const RenderVertex& d);
  bool CopyTurnedQuad(SDL_Texture* texture, const RenderVertex& a, const RenderVertex& b,
                      const RenderVertex& c, const RenderVertex& d);
  void FlushTriangles(SDL_Texture* texture);
  // The rectangle from (x0, y0) to (x1, y1) in output pixels, as the software renderer must be
  // given it to cover exactly the real pixels whose centres lie inside. False when that is none.
  bool SoftwareRect(float x0, float y0, float x1, float y1, SDL_FRect& out) const;
  TTF_Font* Font(const std::string& path, int pixelSize, int outline);
  // GL entry points for frame pacing, looked up on first use (GPU renderers only).
  void LoadGlSync();
  void BoundFramesInFlight();

  Log& _log;
  SDL_Window* _window;
  SDL_Renderer* _renderer;
  std::string _name;
  bool _software = false;
  int _referenceW, _referenceH;
  float _pixelScale = 1;
  // _pixelScale when the logical screen lies on the window's pixel grid at that one scale, from
  // the corner; 0 when it does not (then no screen quad counts as drawn texel for pixel).
  float _screenGridScale = 1;
  // Real pixels per output pixel for texel-for-pixel drawing: 1 for a render target.
  float OutputPixelScale() const { return _output ? 1.0f : _screenGridScale; }
  int _screenW = 0, _screenH = 0;
  // The largest logical screen: what the renderer's textures can hold, and never more than
  // kMaxScreenSide (the software renderer names no bound, but a screen-sized target of a window
  // 40 times taller than wide would take gigabytes).
  static constexpr int kMaxScreenSide = 16384;
  int _maxScreenW = kMaxScreenSide, _maxScreenH = kMaxScreenSide;
  int _letterboxLoggedW = 0, _letterboxLoggedH = 0;  // the window size last said to be letterboxed
  Texture* _output = nullptr;
  std::unordered_set<SdlTexture*> _live;
  std::vector<RenderVertex> _triangles;  // software path scratch
  std::vector<int> _sequence;
  bool _ttfReady = false;
  bool _glLookedUp = false;
  void* _glFenceSync = nullptr;  // the GL functions, as looked up (null when missing)
  void* _glClientWaitSync = nullptr;
  void* _glDeleteSync = nullptr;
  void* _glFinish = nullptr;
  // One GL sync object per presented frame still in flight, oldest first, with its frame number:
  // a fixed ring, so presenting never allocates.
  struct Fence {
    void* sync;
    int64_t frame;
  };
  std::array<Fence, kFramesInFlight + 1> _fences{};
  size_t _fenceCount = 0;
  int64_t _frame = 1;       // the frame being drawn (each Present or Finish ends one)
  int64_t _drawnFrame = 0;  // every frame up to this one is drawn by the GPU
  std::vector<std::shared_ptr<SdlTexture>> _textPool;  // every text texture, in the order made
  // Pixel-buffer read-backs (looked up with the fences; null when missing).
  bool LoadGlReadBack();
  // Makes the renderer's GL context current for our own GL calls (another device's may be).
  bool MakeGlCurrent();
  SDL_GLContext _glContext = nullptr;
  void* _glGenBuffers = nullptr;
  void* _glDeleteBuffers = nullptr;
  void* _glBindBuffer = nullptr;
  void* _glBufferData = nullptr;
  void* _glMapBuffer = nullptr;
  void* _glUnmapBuffer = nullptr;
  void* _glReadPixels = nullptr;
  void* _glPixelStorei = nullptr;
  void* _glGetError = nullptr;
  void* _glFlush = nullptr;
  struct PendingRead {
    unsigned buffer = 0;
    void* fence = nullptr;
    int w = 0, h = 0;
    SdlTexture* target = nullptr;
    SDL_Rect rect{};      // of the target, clipped
    bool issued = false;  // the copy was asked of GL
    bool failed = false;  // and that failed (logged)
  };
  int _unissuedReads = 0;
  // Asks GL for the copies of the reads not yet issued (of `target` only, when given).
  void IssueReads(const Texture* target);
  void IssueRead(PendingRead& read);
  // Every frame before this one is drawn (known, or its fence has signalled).
  bool EarlierFramesDrawn();
  // By ticket, in request order; a few at most, so a vector (with room reserved: queuing one
  // allocates nothing).
  std::vector<std::pair<uint64_t, PendingRead>> _pendingReads;
  std::vector<std::pair<uint64_t, PendingRead>>::iterator FindRead(uint64_t ticket);
  std::vector<unsigned> _spareBuffers;  // pixel buffers of collected reads, for the next ones
  void ReleaseRead(PendingRead& read);
  // Draws such a quad (see PixelExactQuad) block by block: transparent blocks skipped, opaque ones
  // unblended, flat ones as untextured colour. False, drawing nothing, when the texture has no
  // blocks or the quad is tinted translucent, has corners of different colours or shows the texture
  // mirrored.
  // `afterClear`: nothing was drawn into the output since it was cleared.
  bool DrawByBlocks(const SdlTexture& texture, const RenderVertex* v, bool afterClear);
  bool _justCleared = false;  // the output was cleared and nothing drawn into it since
  std::vector<RenderVertex> _blockOpaque, _blockBlended, _blockFlat;
  // A rectangle of blocks [bx0, bx1) × [by0, by1) of one kind (and colour).
  struct BlockRun {
    int bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;
    uint8_t kind = SdlTexture::kBlockClear;
    Color32 color{};
  };
  std::vector<BlockRun> _blockRuns;
  // Fills _blockRuns with the blocks of [bx0, bx1) × [by0, by1) merged into rectangles of one
  // kind, as kindOf(bx, by) → (kind, colour) gives them; clear blocks are left out.
  template <class KindOf>
  void CollectBlockRuns(int bx0, int bx1, int by0, int by1, KindOf kindOf);
  // Draws an upright, unmirrored quad of one colour at any scale, leaving out the blocks that are
  // clear along with their neighbours. False, drawing nothing, when that leaves nothing out or
  // the quad or texture does not qualify (opaque, text, no blocks).
  bool DrawSparse(const SdlTexture& texture, const RenderVertex* v);
  // One upright quad of `texture` drawn texel for pixel on the output's pixel grid.
  bool PixelExactQuad(const SdlTexture& texture, const RenderVertex* v, int vertexCount,
                      const int* indices, int indexCount) const;
  // Redrawing only what changes. The screen's commands of a frame are recorded and drawn at the
  // present, compared with the last frame's: only the boxes of those that differ are drawn again,
  // clipped, over the last frame, which stays in the back buffer (it is never swapped: the changed
  // rectangles are copied to the front). A texture drawn from, changed or destroyed before the
  // present, or a read of the screen, draws what is recorded at once, and the rest of that frame
  // goes straight through (the whole screen is shown).
  void LoadPartialPresent();
  // Every frame from now on is drawn whole and swapped.
  void StopPartialPresent();
  // The window's size in real pixels changed to width × height: the back buffer must follow.
  void BackBufferResized(int width, int height);
  bool PartialScreen() const { return _partial && !_output; }
  // Before a texture's contents change or it goes.
  void TextureChanging(SdlTexture& texture);
  void DrawRecordedNow();
  void PresentChanges();
  void Replay(const ScreenCommand& c);
  // An opaque, untinted quad over the whole screen: nothing under it shows.
  bool CoversWithOpaque(const ScreenCommand& c) const;
  // The output pixels a quad of `texture` can change: where its texels that are not clear land.
  // False when that is not known (no blocks, or not one flat quad).
  bool InkBox(SdlTexture& texture, const RenderVertex* v, int vertexCount, const int* indices,
              int indexCount, Rect& box);
  // The draws themselves, as they go to the renderer.
  void ClearNow(Color32 c);
  void DrawGeometryNow(const SdlTexture* texture, const RenderVertex* vertices, int vertexCount,
                       const int* indices, int indexCount);
  void DrawTextureNow(const SdlTexture& texture, IntRect src, Rect dst, float angleDeg, bool flipX,
                      bool flipY, Color32 tint);
  bool _partial = false;
  void* _glxCopySubBuffer = nullptr;
  void* _glxDisplay = nullptr;
  unsigned long _glxDrawable = 0;
  void* _x11 = nullptr;            // the X library, as loaded for the two calls below
  void* _xSetErrorHook = nullptr;  // XSetErrorHandler
  void* _xSync = nullptr;          // XSync
  int _bufferW = 0, _bufferH = 0;  // the back buffer's size as of its last swap (real pixels)
  ScreenRecording _recording, _recorded;  // this frame's screen commands, the last frame's
  bool _drawnAsRecorded = false;  // this frame's screen commands go straight to the renderer
  bool _wholeScreen = true;       // the next present draws and shows the whole screen
  bool _clipped = false;          // drawing clipped to one changed rectangle,
  IntRect _clipReal{};            // this one, in real pixels
  std::vector<Rect> _damage;
  std::vector<IntRect> _damageRects;  // window pixels, from the top left
  uint64_t _nextTextureId = 1;
  int _windowW = 0, _windowH = 0;  // real pixels
  float _scaleX = 1, _scaleY = 1;  // real pixels per logical one
  SDL_Rect _viewport{};            // in logical pixels
  bool _warnedSync = false;
  bool _readBackFailing = false;  // logged once per run of failing read-backs
  std::map<std::tuple<std::string, int, int>, TTF_Font*, std::less<>> _fonts;
  std::string _textScratch;             // the text, NUL-terminated for SDL_ttf
  std::vector<uint8_t> _uploadScratch;  // a text texture's whole storage, for its upload
  std::vector<RenderVertex> _uvScratch;
  std::unordered_set<std::string> _badFonts;
};

}  // namespace eng
