#include "engine/platform/sdl/SdlRenderDevice.h"

#include <SDL_image.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"
#include "engine/render/Svg.h"

namespace eng {

static_assert(sizeof(RenderVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(RenderVertex, position) == offsetof(SDL_Vertex, position));
static_assert(offsetof(RenderVertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(RenderVertex, uv) == offsetof(SDL_Vertex, tex_coord));

namespace {

SDL_Rect ClipRect(IntRect r, int w, int h) {
  int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  int x1 = std::min(r.x + r.w, w), y1 = std::min(r.y + r.h, h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Resets a texture's modulation before a draw: the software renderer keeps a stale colour/alpha
// mod after geometry draws otherwise.
void SetMods(SDL_Texture* t, Color32 tint, bool blend = true) {
  SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(t, tint.a);
  SDL_SetTextureBlendMode(t, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
}

// True when every pixel of an RGBA32 block has alpha 255.
bool AllOpaque(const uint8_t* pixels, int w, int h, int pitch) {
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    for (int x = 0; x < w; ++x)
      if (row[x * 4 + 3] != 255) return false;
  }
  return true;
}

// Classifies every kBlock × kBlock block of an RGBA32 image (the last ones clipped), as
// SdlTexture::BlockKind says, with the colour of each flat block and the colour most flat blocks
// have (`dominantBlocks` of them; 0 when none is flat).
void ClassifyBlocks(const uint8_t* pixels, int w, int h, int pitch, std::vector<uint8_t>& blocks,
                    std::vector<Color32>& colors, int& blocksW, int& blocksH, Color32& dominant,
                    int& dominantBlocks) {
  constexpr int kBlock = SdlTexture::kBlock;
  blocksW = (w + kBlock - 1) / kBlock;
  blocksH = (h + kBlock - 1) / kBlock;
  const size_t count = static_cast<size_t>(blocksW) * static_cast<size_t>(blocksH);
  blocks.assign(count, SdlTexture::kBlockClear);
  colors.assign(count, Color32{});
  // Bit 0: some texel is not transparent; bit 1: some texel is not opaque; bit 2: some texel
  // differs from the block's first.
  std::vector<uint8_t> seen(count, 0);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    const uint8_t* top =
        pixels + static_cast<size_t>(y - y % kBlock) * static_cast<size_t>(pitch);  // block's first
    uint8_t* line = seen.data() + static_cast<size_t>(y / kBlock) * static_cast<size_t>(blocksW);
    for (int bx = 0; bx < blocksW; ++bx) {
      const int x0 = bx * kBlock, x1 = std::min(w, x0 + kBlock);
      uint32_t first;
      std::memcpy(&first, top + static_cast<size_t>(x0) * 4, 4);
      uint8_t s = line[bx];
      for (int x = x0; x < x1; ++x) {
        uint32_t texel;
        std::memcpy(&texel, row + static_cast<size_t>(x) * 4, 4);
        const uint8_t a = row[static_cast<size_t>(x) * 4 + 3];
        s |= static_cast<uint8_t>((a != 0 ? 1 : 0) | (a != 255 ? 2 : 0) | (texel != first ? 4 : 0));
      }
      line[bx] = s;
    }
  }
  for (int by = 0; by < blocksH; ++by) {
    const uint8_t* first = pixels + static_cast<size_t>(by * kBlock) * static_cast<size_t>(pitch);
    for (int bx = 0; bx < blocksW; ++bx) {
      const size_t i =
          static_cast<size_t>(by) * static_cast<size_t>(blocksW) + static_cast<size_t>(bx);
      const uint8_t s = seen[i];
      if ((s & 1) == 0) continue;
      if ((s & 2) != 0) {
        blocks[i] = SdlTexture::kBlockMixed;
      } else if ((s & 4) != 0) {
        blocks[i] = SdlTexture::kBlockOpaque;
      } else {
        const uint8_t* c = first + static_cast<size_t>(bx * kBlock) * 4;
        blocks[i] = SdlTexture::kBlockFlat;
        colors[i] = Color32{c[0], c[1], c[2], c[3]};
      }
    }
  }
  std::vector<uint32_t> flat;
  for (size_t i = 0; i < count; ++i)
    if (blocks[i] == SdlTexture::kBlockFlat) {
      const Color32 c = colors[i];
      flat.push_back(static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b);
    }
  std::sort(flat.begin(), flat.end());
  dominantBlocks = 0;
  for (size_t i = 0; i < flat.size();) {
    size_t j = i;
    while (j < flat.size() && flat[j] == flat[i]) ++j;
    if (static_cast<int>(j - i) > dominantBlocks) {
      dominantBlocks = static_cast<int>(j - i);
      dominant = {static_cast<uint8_t>(flat[i] >> 16), static_cast<uint8_t>(flat[i] >> 8),
                  static_cast<uint8_t>(flat[i]), 255};
    }
    i = j;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// SdlTexture

SdlTexture::SdlTexture(SdlRenderDevice& device, SDL_Texture* handle, int w, int h, TextureKind kind,
                       bool depth)
    : Texture(w, h, kind, depth), _device(&device), _handle(handle), _id(device._nextTextureId++) {
  _device->_live.insert(this);
}

SdlTexture::~SdlTexture() {
  // A read asked of it is made while it still exists, and so are the screen's draws from it.
  if (_handle && _device && Kind() == TextureKind::Target) _device->IssueReads(this);
  if (_handle && _device) _device->TextureChanging(*this);
  if (_handle) SDL_DestroyTexture(_handle);
  if (_device) _device->Forget(this);
}

void SdlTexture::Orphan() {
  if (_handle) SDL_DestroyTexture(_handle);
  _handle = nullptr;
  _device = nullptr;
}

bool SdlTexture::Upload(const Image& image, IntRect dirty) {
  // Its device (and the App whose log would say so) is gone: nothing to upload to, and no one left
  // to tell.
  if (!_handle) return false;
  SDL_Rect r =
      ClipRect(dirty, std::min(Width(), image.Width()), std::min(Height(), image.Height()));
  if (r.w <= 0 || r.h <= 0) return true;
  _device->TextureChanging(*this);
  const uint8_t* src =
      image.Data() + (static_cast<size_t>(r.y) * image.Pitch() + static_cast<size_t>(r.x) * 4);
  if (SDL_UpdateTexture(_handle, &r, src, image.Pitch()) != 0) {
    _device->_log.ErrorF("RENDER: upload to texture '{}' failed: {}", Name(), SDL_GetError());
    return false;
  }
  _device->KeepUploaded(*this, src, r, image.Pitch());
  bool whole = r.x == 0 && r.y == 0 && r.w == Width() && r.h == Height();
  _opaque = Kind() == TextureKind::Static && whole && AllOpaque(src, r.w, r.h, image.Pitch());
  if (Kind() == TextureKind::Streaming) {
    NoteStreamedBlocks(image, r, whole);
    return true;
  }
  _blocks.clear();
  _blockColors.clear();
  _dominantBlocks = 0;
  if (Kind() == TextureKind::Static && whole && !_text)
    ClassifyBlocks(src, r.w, r.h, image.Pitch(), _blocks, _blockColors, _blocksW, _blocksH,
                   _dominantFlat, _dominantBlocks);
  return true;
}

void SdlTexture::NoteStreamedBlocks(const Image& image, SDL_Rect r, bool whole) {
  constexpr int kBlock = SdlTexture::kBlock;
  if (whole) {
    _blocksW = (Width() + kBlock - 1) / kBlock;
    _blocksH = (Height() + kBlock - 1) / kBlock;
    _blocks.assign(static_cast<size_t>(_blocksW) * static_cast<size_t>(_blocksH), kBlockMixed);
    _blockColors.clear();
    _dominantBlocks = 0;
  }
  // Until the first whole upload, what the rest of the texture holds is unknown.
  if (_blocks.empty()) return;
  for (int by = r.y / kBlock; by * kBlock < r.y + r.h; ++by) {
    const int y0 = std::max(by * kBlock, r.y), y1 = std::min((by + 1) * kBlock, r.y + r.h);
    for (int bx = r.x / kBlock; bx * kBlock < r.x + r.w; ++bx) {
      const int x0 = std::max(bx * kBlock, r.x), x1 = std::min((bx + 1) * kBlock, r.x + r.w);
      bool any = false;
      for (int y = y0; y < y1 && !any; ++y) {
        const uint8_t* row = image.Data() + static_cast<size_t>(y) * image.Pitch();
        for (int x = x0; x < x1; ++x)
          if (row[static_cast<size_t>(x) * 4 + 3] != 0) {
            any = true;
            break;
          }
      }
      uint8_t& kind = _blocks[static_cast<size_t>(by) * static_cast<size_t>(_blocksW) +
                              static_cast<size_t>(bx)];
      // A block only partly sent keeps texels from before: it can only gain paint here.
      const bool all = x0 == bx * kBlock && y0 == by * kBlock &&
                       x1 == std::min((bx + 1) * kBlock, Width()) &&
                       y1 == std::min((by + 1) * kBlock, Height());
      if (any)
        kind = kBlockMixed;
      else if (all)
        kind = kBlockClear;
    }
  }
}

void SdlTexture::SetFilter(TextureFilter filter) {
  if (_handle && filter != Filter()) _device->TextureChanging(*this);
  Texture::SetFilter(filter);
  if (_handle)
    SDL_SetTextureScaleMode(
        _handle, filter == TextureFilter::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

// ---------------------------------------------------------------------------------------------
// SdlRenderDevice

SdlRenderDevice::SdlRenderDevice(SDL_Window* window, SDL_Renderer* renderer, int referenceWidth,
                                 int referenceHeight, Log& log)
    : _log(log),
      _window(window),
      _renderer(renderer),
      _referenceW(referenceWidth > 0 ? referenceWidth : 1080),
      _referenceH(referenceHeight > 0 ? referenceHeight : 1920) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(_renderer, &info) == 0) {
    _name = info.name ? info.name : "unknown";
    _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (info.max_texture_width > 0) _maxScreenW = std::min(_maxScreenW, info.max_texture_width);
    if (info.max_texture_height > 0) _maxScreenH = std::min(_maxScreenH, info.max_texture_height);
  }
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  _pendingReads.reserve(8);
  _spareBuffers.reserve(8);
  // A GL renderer makes its context current when it is created.
  if (!_software) _glContext = SDL_GL_GetCurrentContext();
  UpdateLogicalSize();
  _bufferW = _windowW;
  _bufferH = _windowH;
  LoadPartialPresent();
  if (TTF_Init() == 0)
    _ttfReady = true;
  else
    _log.ErrorF("RENDER: text is unavailable: {}", TTF_GetError());
}

SdlRenderDevice::~SdlRenderDevice() {
  DeleteGlObjects();
  // Textures still held elsewhere become invalid instead of dangling.
  for (SdlTexture* t : _live) t->Orphan();
  _live.clear();
  _textPool.clear();
  for (auto& [key, font] : _fonts) TTF_CloseFont(font);
  _fonts.clear();
  if (_ttfReady) TTF_Quit();
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_x11) SDL_UnloadObject(_x11);
}

void SdlRenderDevice::UpdateLogicalSize() {
  Texture* previous = _output;
  if (previous) SetOutput(nullptr);
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
    w = 1080;
    h = 1920;
  }
  LogicalScreenSize(_referenceW, _referenceH, w, h, _screenW, _screenH);
  // Screen-sized render targets must fit the renderer's textures: a window of a shape too narrow
  // or too wide for that shows the largest screen that fits, with bars on the sides.
  const int fullW = _screenW, fullH = _screenH;
  _screenW = std::min(_screenW, _maxScreenW);
  _screenH = std::min(_screenH, _maxScreenH);
  const bool letterboxed = _screenW != fullW || _screenH != fullH;
  if (letterboxed && (w != _letterboxLoggedW || h != _letterboxLoggedH))
    _log.InfoF(
        "RENDER: a {}x{} window is too {} for the {} renderer: its screen would be {}x{}, at most "
        "{}x{}; the picture is {}x{} with bars around it",
        w, h, fullH > _maxScreenH ? "tall" : "wide", _name, fullW, fullH, _maxScreenW, _maxScreenH,
        _screenW, _screenH);
  _letterboxLoggedW = letterboxed ? w : 0;
  _letterboxLoggedH = letterboxed ? h : 0;
  SDL_RenderSetLogicalSize(_renderer, _screenW, _screenH);
  _pixelScale = std::min(static_cast<float>(w) / static_cast<float>(_screenW),
                         static_cast<float>(h) / static_cast<float>(_screenH));
  // Logical pixels map onto real ones by one scale from the window's corner (no letterbox bars):
  // then a quad can be known to be drawn texel for pixel.
  float sx = 0, sy = 0;
  SDL_RenderGetScale(_renderer, &sx, &sy);
  SDL_Rect viewport{};
  SDL_RenderGetViewport(_renderer, &viewport);
  _screenGridScale = sx == sy && sx == _pixelScale && viewport.x == 0 && viewport.y == 0 &&
                             viewport.w == _screenW && viewport.h == _screenH
                         ? _pixelScale
                         : 0.0f;
  _windowW = w;
  _windowH = h;
  BackBufferResized(w, h);
  _scaleX = sx > 0 ? sx : 1;
  _scaleY = sy > 0 ? sy : 1;
  _viewport = viewport;
  _wholeScreen = true;
  if (previous) SetOutput(previous);
}

std::shared_ptr<Texture> SdlRenderDevice::CreateTexture(int width, int height, TextureKind kind,
                                                        bool depth) {
  if (width <= 0 || height <= 0) {
    _log.ErrorF("RENDER: can't create a {}x{} texture", width, height);
    return nullptr;
  }
  int access = kind == TextureKind::Streaming ? SDL_TEXTUREACCESS_STREAMING
               : kind == TextureKind::Target  ? SDL_TEXTUREACCESS_TARGET
                                              : SDL_TEXTUREACCESS_STATIC;
  SDL_Texture* h = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, access, width, height);
  if (!h) {
    _log.ErrorF("RENDER: can't create a {}x{} texture: {}", width, height, SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(h, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(h, SDL_ScaleModeLinear);
  auto tex = std::make_shared<SdlTexture>(*this, h, width, height, kind, depth);
  if (kind == TextureKind::Target) {
    // Target contents start undefined: make them transparent.
    Texture* previous = _output;
    SetOutput(tex.get());
    Clear(Color::Clear());
    SetOutput(previous);
  }
  return tex;
}

std::shared_ptr<Texture> SdlRenderDevice::CreateTexture(const Image& image) {
  auto tex = CreateTexture(image.Width(), image.Height(), TextureKind::Static, false);
  if (tex) tex->Upload(image);
  return tex;
}

SDL_Surface* SdlRenderDevice::DecodeSurface(std::string_view bytes, std::string_view name) {
  if (bytes.empty()) {
    _log.ErrorF("RENDER: can't decode '{}': no data", name);
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    _log.ErrorF("RENDER: can't decode '{}': {}", name, SDL_GetError());
    return nullptr;
  }
  bool svg = IMG_isSVG(rw);
  float docW = 0, docH = 0;
  if (svg && !SvgDocumentSize(bytes, docW, docH)) {
    // SDL_image would fail too (and leak its copy of the text).
    SDL_RWclose(rw);
    _log.ErrorF("RENDER: can't decode '{}': no <svg> root element with a width/height or viewBox",
                name);
    return nullptr;
  }
  SDL_Surface* s = svg ? IMG_LoadSVG_RW(rw) : IMG_Load_RW(rw, 0);
  SDL_RWclose(rw);
  if (!s) {
    _log.ErrorF("RENDER: can't decode '{}': {}", name, IMG_GetError());
    return nullptr;
  }
  if (s->format->format != SDL_PIXELFORMAT_RGBA32) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    s = c;
    if (!s) {
      _log.ErrorF("RENDER: can't convert '{}': {}", name, SDL_GetError());
      return nullptr;
    }
  }
  return s;
}

bool SdlRenderDevice::DecodeImage(std::string_view bytes, std::string_view name, Image& out) {
  SDL_Surface* s = DecodeSurface(bytes, name);
  if (!s) {
    out.Resize(0, 0);
    return false;
  }
  out.Resize(s->w, s->h);
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y)
    std::memcpy(out.Data() + static_cast<size_t>(y) * out.Pitch(),
                static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                static_cast<size_t>(out.Pitch()));
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return true;
}

std::shared_ptr<Texture> SdlRenderDevice::LoadTexture(std::string_view bytes,
                                                      std::string_view name) {
  SDL_Surface* s = DecodeSurface(bytes, name);
  if (!s) return nullptr;
  auto tex = CreateTexture(s->w, s->h, TextureKind::Static, false);
  if (tex) {
    tex->SetName(std::string(name));
    auto* sdlTex = static_cast<SdlTexture*>(tex.get());
    SDL_LockSurface(s);
    SDL_UpdateTexture(sdlTex->Handle(), nullptr, s->pixels, s->pitch);
    KeepUploaded(*sdlTex, static_cast<const uint8_t*>(s->pixels), {0, 0, s->w, s->h}, s->pitch);
    if (s->format->format == SDL_PIXELFORMAT_RGBA32) {
      const auto* pixels = static_cast<const uint8_t*>(s->pixels);
      sdlTex->_opaque = AllOpaque(pixels, s->w, s->h, s->pitch);
      ClassifyBlocks(pixels, s->w, s->h, s->pitch, sdlTex->_blocks, sdlTex->_blockColors,
                     sdlTex->_blocksW, sdlTex->_blocksH, sdlTex->_dominantFlat,
                     sdlTex->_dominantBlocks);
    }
    SDL_UnlockSurface(s);
  }
  SDL_FreeSurface(s);
  return tex;
}

void SdlRenderDevice::SetOutput(Texture* target) {
  // Reads asked of a target are made before anything draws into it again.
  if (target && target != _output) IssueReads(target);
  if (target == _output) return;
  SDL_Texture* h = nullptr;
  if (target) {
    if (target->Kind() != TextureKind::Target) {
      _log.ErrorF("RENDER: texture '{}' is not a render target", target->Name());
      return;
    }
    h = static_cast<SdlTexture*>(target)->Handle();
    if (!h) {
      _log.Error("RENDER: render target used after its device is gone");
      return;
    }
    // What is drawn into it from here on changes it.
    TextureChanging(*static_cast<SdlTexture*>(target));
  }
  if (SDL_SetRenderTarget(_renderer, h) != 0) {
    _log.ErrorF("RENDER: can't switch the render target: {}", SDL_GetError());
    return;
  }
  _output = target;
  _justCleared = false;
  ++_stats.targetSwitches;
}

int SdlRenderDevice::OutputWidth() const {
  return _output ? _output->Width() : _screenW;
}
int SdlRenderDevice::OutputHeight() const {
  return _output ? _output->Height() : _screenH;
}

void SdlRenderDevice::Clear(Color color) {
  if (_output) IssueReads(_output);
  // The screen's drawing begins: reads put off until the present are made now, before it. Made
  // after it, they would wait for the whole screen to be drawn too.
  else if (_unissuedReads > 0)
    IssueReads(nullptr);
  const Color32 c = Color32::From(color);
  if (PartialScreen()) {
    _recording.AddClear(c);
    if (!_drawnAsRecorded) return;
  }
  ClearNow(c);
  _justCleared = true;
}

void SdlRenderDevice::ClearNow(Color32 c) {
  SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
  if (!_clipped) {
    SDL_RenderClear(_renderer);
    return;
  }
  // A clear ignores the clip rectangle: fill the clipped output instead.
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_RenderFillRect(_renderer, nullptr);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

void SdlRenderDevice::DrawGeometry(const Texture* texture, const RenderVertex* vertices,
                                   int vertexCount, const int* indices, int indexCount) {
  if (vertexCount <= 0) return;
  if (_output) IssueReads(_output);
  const auto* sdlTex = static_cast<const SdlTexture*>(texture);
  if (sdlTex && !sdlTex->Handle()) return;
  _stats.triangles += (indices ? indexCount : vertexCount) / 3;
  ++_stats.drawCalls;
  if (PartialScreen()) {
    if (sdlTex) {
      auto& t = const_cast<SdlTexture&>(*sdlTex);
      Rect ink;
      const bool inked = InkBox(t, vertices, vertexCount, indices, indexCount, ink);
      _recording.AddGeometry(&t, t._id, t._version, vertices, vertexCount, indices, indexCount,
                             inked ? &ink : nullptr);
      t._onScreen = _frame;
      t._lastUsed = _frame;
    } else {
      _recording.AddGeometry(nullptr, 0, 0, vertices, vertexCount, indices, indexCount);
    }
    if (!_drawnAsRecorded) return;
  }
  DrawGeometryNow(sdlTex, vertices, vertexCount, indices, indexCount);
}

void SdlRenderDevice::DrawGeometryNow(const SdlTexture* texture, const RenderVertex* vertices,
                                      int vertexCount, const int* indices, int indexCount) {
  const bool afterClear = _justCleared;
  _justCleared = false;
  SDL_Texture* h = nullptr;
  if (texture) {
    const auto* sdlTex = texture;
    h = sdlTex->Handle();
    if (!h) return;
    bool blend = !sdlTex->Opaque();
    for (int i = 0; i < vertexCount && !blend; ++i) blend = vertices[i].color.a != 255;
    SetMods(h, {255, 255, 255, 255}, blend);
    vertices = Prepare(*sdlTex, vertices, vertexCount);
  }
  int count = indices ? indexCount : vertexCount;
  if (_software) {
    DrawGeometrySoftware(h, vertices, indices, count);
    return;
  }
  // A filtered texture drawn one texel on one pixel, on the pixel grid, samples every texel at
  // its centre: the nearest texel is the same picture, and far cheaper where the GPU's work is
  // done on the CPU. (SDL sets the filter at once, so the draws queued before go down first.)
  const bool exact =
      texture && PixelExactQuad(*texture, vertices, vertexCount, indices, indexCount);
  const bool nearest = exact && texture->Filter() == TextureFilter::Linear;
  if (nearest) {
    SDL_RenderFlush(_renderer);
    SDL_SetTextureScaleMode(h, SDL_ScaleModeNearest);
  }
  const bool drawn = exact ? DrawByBlocks(*texture, vertices, afterClear)
                           : texture && indices && vertexCount == 4 && indexCount == 6 &&
                                 DrawSparse(*texture, vertices);
  if (!drawn)
    SDL_RenderGeometry(_renderer, h, reinterpret_cast<const SDL_Vertex*>(vertices), vertexCount,
                       indices, indices ? indexCount : 0);
  if (nearest) {
    SDL_RenderFlush(_renderer);
    SDL_SetTextureScaleMode(h, SDL_ScaleModeLinear);
  }
}

template <class KindOf>
void SdlRenderDevice::CollectBlockRuns(int bx0, int bx1, int by0, int by1, KindOf kindOf) {
  // Runs of like blocks along a row, grown downwards while the rows below repeat them exactly:
  // fewer, larger rectangles for the rasteriser.
  _blockRuns.clear();
  size_t open = 0;  // _blockRuns[open..] reached the row above
  for (int by = by0; by < by1; ++by) {
    const size_t rowStart = _blockRuns.size();
    size_t above = open;
    int bx = bx0;
    while (bx < bx1) {
      const auto [kind, color] = kindOf(bx, by);
      int end = bx + 1;
      while (end < bx1 && kindOf(end, by) == std::pair{kind, color}) ++end;
      BlockRun next{bx, end, by, by + 1, kind, color};
      bx = end;
      if (kind == SdlTexture::kBlockClear) continue;
      // The runs of the row above are in order: move along them.
      while (above < rowStart && _blockRuns[above].bx0 < next.bx0) ++above;
      if (above < rowStart) {
        BlockRun& up = _blockRuns[above];
        if (up.bx0 == next.bx0 && up.bx1 == next.bx1 && up.kind == kind && up.color == color) {
          // Carried down, to this row's end, so the next row finds it in order.
          next.by0 = up.by0;
          up.kind = SdlTexture::kBlockClear;  // spent
          ++above;
        }
      }
      _blockRuns.push_back(next);
    }
    open = rowStart;
  }
}

bool SdlRenderDevice::DrawByBlocks(const SdlTexture& texture, const RenderVertex* v,
                                   bool afterClear) {
  if (texture._blocks.empty()) return false;
  // One colour, opaque, so an opaque texel drawn unblended gives what blending it would.
  for (int i = 1; i < 4; ++i)
    if (!(v[i].color == v[0].color)) return false;
  if (v[0].color.a != 255) return false;
  // Not mirrored: the top-left corner shows the smallest texture coordinates.
  const RenderVertex* tl = &v[0];
  for (int i = 1; i < 4; ++i)
    if (v[i].position.x + v[i].position.y < tl->position.x + tl->position.y) tl = &v[i];
  const float tw = static_cast<float>(texture.Width()), th = static_cast<float>(texture.Height());
  int tu0 = static_cast<int>(std::lround(tl->uv.x * tw)),
      tv0 = static_cast<int>(std::lround(tl->uv.y * th));
  int tu1 = tu0, tv1 = tv0;
  for (int i = 0; i < 4; ++i) {
    const int u = static_cast<int>(std::lround(v[i].uv.x * tw)),
              w = static_cast<int>(std::lround(v[i].uv.y * th));
    if (u < tu0 || w < tv0) return false;
    tu1 = std::max(tu1, u);
    tv1 = std::max(tv1, w);
  }
  if (tu1 > texture.Width() || tv1 > texture.Height()) return false;
  // The quad's corner in the output's real pixels (see PixelExactQuad); block corners are placed
  // there and given back in logical pixels.
  const float scale = OutputPixelScale();
  const float x0 = std::round(tl->position.x * scale), y0 = std::round(tl->position.y * scale);
  const Color32 c = v[0].color;
  const bool untinted = c == Color32{255, 255, 255, 255};
  _blockOpaque.clear();
  _blockBlended.clear();
  _blockFlat.clear();
  auto add = [&](std::vector<RenderVertex>& out, int ua, int ub, int va, int vb, Color32 color) {
    const float px0 = (x0 + static_cast<float>(ua - tu0)) / scale,
                px1 = (x0 + static_cast<float>(ub - tu0)) / scale;
    const float py0 = (y0 + static_cast<float>(va - tv0)) / scale,
                py1 = (y0 + static_cast<float>(vb - tv0)) / scale;
    const float s0 = static_cast<float>(ua) / tw, s1 = static_cast<float>(ub) / tw;
    const float t0 = static_cast<float>(va) / th, t1 = static_cast<float>(vb) / th;
    const RenderVertex a{{px0, py1}, color, {s0, t1}}, b{{px1, py1}, color, {s1, t1}},
        d{{px1, py0}, color, {s1, t0}}, e{{px0, py0}, color, {s0, t0}};
    for (const RenderVertex& p : {a, b, d, a, d, e}) out.push_back(p);
  };
  // A flat block's colour as the tinted texture would draw it (an exact product: the GPU rounds
  // the same way).
  auto tinted = [&](Color32 t) {
    if (untinted) return t;
    auto mul = [](uint8_t x, uint8_t y) {
      return static_cast<uint8_t>((static_cast<unsigned>(x) * y + 127) / 255);
    };
    return Color32{mul(t.r, c.r), mul(t.g, c.g), mul(t.b, c.b), 255};
  };
  // An opaque picture over the whole output, first after a clear: the clear can paint its most
  // common flat colour, and those blocks need no drawing.
  bool fillByClear =
      afterClear && texture.Opaque() && texture._dominantBlocks > 0 && x0 <= 0 && y0 <= 0;
  if (fillByClear) {
    int outW = 0, outH = 0;
    if (_output) {
      outW = _output->Width();
      outH = _output->Height();
    } else if (SDL_GetRendererOutputSize(_renderer, &outW, &outH) != 0) {
      outW = outH = 0;
    }
    fillByClear = outW > 0 && outH > 0 &&
                  x0 + static_cast<float>(tu1 - tu0) >= static_cast<float>(outW) &&
                  y0 + static_cast<float>(tv1 - tv0) >= static_cast<float>(outH);
  }
  if (fillByClear) {
    const Color32 d = tinted(texture._dominantFlat);
    ClearNow({d.r, d.g, d.b, 255});
  }
  constexpr int kBlock = SdlTexture::kBlock;
  const size_t stride = static_cast<size_t>(texture._blocksW);
  int bx0 = tu0 / kBlock, bx1 = (tu1 + kBlock - 1) / kBlock;
  int by0 = tv0 / kBlock, by1 = (tv1 + kBlock - 1) / kBlock;
  if (_clipped && !_output) {
    // Only the blocks under the clip (a few pixels more, for the renderer's rounding of it).
    constexpr int kSlack = 4;
    const int ix = static_cast<int>(x0), iy = static_cast<int>(y0);
    const int ua = std::max(tu0, _clipReal.x - kSlack - ix + tu0);
    const int ub = std::min(tu1, _clipReal.x + _clipReal.w + kSlack - ix + tu0);
    const int va = std::max(tv0, _clipReal.y - kSlack - iy + tv0);
    const int vb = std::min(tv1, _clipReal.y + _clipReal.h + kSlack - iy + tv0);
    if (ua >= ub || va >= vb) return true;
    bx0 = std::max(bx0, ua / kBlock);
    bx1 = std::min(bx1, (ub + kBlock - 1) / kBlock);
    by0 = std::max(by0, va / kBlock);
    by1 = std::min(by1, (vb + kBlock - 1) / kBlock);
  }
  CollectBlockRuns(bx0, bx1, by0, by1, [&](int bx, int by) {
    const size_t i = static_cast<size_t>(by) * stride + static_cast<size_t>(bx);
    const uint8_t kind = texture._blocks[i];
    if (kind != SdlTexture::kBlockFlat) return std::pair{kind, Color32{}};
    const Color32 color = texture._blockColors[i];
    if (fillByClear && color == texture._dominantFlat)
      return std::pair{static_cast<uint8_t>(SdlTexture::kBlockClear), Color32{}};
    return std::pair{kind, color};
  });
  for (const BlockRun& r : _blockRuns) {
    const int ua = std::max(r.bx0 * kBlock, tu0), ub = std::min(r.bx1 * kBlock, tu1);
    const int va = std::max(r.by0 * kBlock, tv0), vb = std::min(r.by1 * kBlock, tv1);
    if (r.kind == SdlTexture::kBlockOpaque) add(_blockOpaque, ua, ub, va, vb, c);
    if (r.kind == SdlTexture::kBlockMixed) add(_blockBlended, ua, ub, va, vb, c);
    if (r.kind == SdlTexture::kBlockFlat) add(_blockFlat, ua, ub, va, vb, tinted(r.color));
  }
  SDL_Texture* h = texture.Handle();
  if (!_blockOpaque.empty()) {
    SetMods(h, {255, 255, 255, 255}, false);
    SDL_RenderGeometry(_renderer, h, reinterpret_cast<const SDL_Vertex*>(_blockOpaque.data()),
                       static_cast<int>(_blockOpaque.size()), nullptr, 0);
  }
  if (!_blockFlat.empty()) {
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(_renderer, nullptr, reinterpret_cast<const SDL_Vertex*>(_blockFlat.data()),
                       static_cast<int>(_blockFlat.size()), nullptr, 0);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  }
  if (!_blockBlended.empty()) {
    SetMods(h, {255, 255, 255, 255}, true);
    SDL_RenderGeometry(_renderer, h, reinterpret_cast<const SDL_Vertex*>(_blockBlended.data()),
                       static_cast<int>(_blockBlended.size()), nullptr, 0);
  }
  return true;
}

bool SdlRenderDevice::DrawSparse(const SdlTexture& texture, const RenderVertex* v) {
  if (texture._blocks.empty() || texture.Opaque() || texture._text) return false;
  for (int i = 1; i < 4; ++i)
    if (!(v[i].color == v[0].color)) return false;
  // Upright and not mirrored: u grows with x alone, v with y alone, over four distinct corners.
  float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, v[i].position.x);
    x1 = std::max(x1, v[i].position.x);
    y0 = std::min(y0, v[i].position.y);
    y1 = std::max(y1, v[i].position.y);
  }
  if (!(x1 > x0) || !(y1 > y0)) return false;
  float u0 = -1, u1 = -1, w0 = -1, w1 = -1;
  int corners = 0;
  for (int i = 0; i < 4; ++i) {
    const RenderVertex& p = v[i];
    const bool left = p.position.x == x0, top = p.position.y == y0;
    if (!left && p.position.x != x1) return false;
    if (!top && p.position.y != y1) return false;
    corners |= 1 << ((left ? 0 : 1) + (top ? 0 : 2));
    float& u = left ? u0 : u1;
    float& w = top ? w0 : w1;
    if ((u >= 0 && u != p.uv.x) || (w >= 0 && w != p.uv.y)) return false;
    u = p.uv.x;
    w = p.uv.y;
  }
  if (corners != 15 || !(u0 >= 0) || !(u1 > u0) || !(w0 >= 0) || !(w1 > w0) || u1 > 1 || w1 > 1)
    return false;
  // Texels, and the blocks they fall in.
  const float tw = static_cast<float>(texture.Width()), th = static_cast<float>(texture.Height());
  const float tu0 = u0 * tw, tu1 = u1 * tw, tv0 = w0 * th, tv1 = w1 * th;
  constexpr int kBlock = SdlTexture::kBlock;
  const int bw = texture._blocksW, bh = texture._blocksH;
  const int bx0 = static_cast<int>(tu0) / kBlock,
            bx1 = std::min(bw, static_cast<int>(std::ceil(tu1)) / kBlock + 1);
  const int by0 = static_cast<int>(tv0) / kBlock,
            by1 = std::min(bh, static_cast<int>(std::ceil(tv1)) / kBlock + 1);
  // Filtered sampling reaches one texel past a block: a clear block is left out only when its
  // neighbours are clear too.
  auto clear = [&](int bx, int by) {
    if (bx < 0 || by < 0 || bx >= bw || by >= bh) return true;
    return texture._blocks[static_cast<size_t>(by) * static_cast<size_t>(bw) +
                           static_cast<size_t>(bx)] == SdlTexture::kBlockClear;
  };
  CollectBlockRuns(bx0, bx1, by0, by1, [&](int bx, int by) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (!clear(bx + dx, by + dy)) return std::pair{SdlTexture::kBlockMixed, Color32{}};
    return std::pair{SdlTexture::kBlockClear, Color32{}};
  });
  // Every block drawn: one quad does it.
  if (_blockRuns.size() == 1 && _blockRuns[0].bx0 == bx0 && _blockRuns[0].bx1 == bx1 &&
      _blockRuns[0].by0 == by0 && _blockRuns[0].by1 == by1)
    return false;
  const float sx = (x1 - x0) / (tu1 - tu0), sy = (y1 - y0) / (tv1 - tv0);
  const Color32 c = v[0].color;
  _blockBlended.clear();
  for (const BlockRun& r : _blockRuns) {
    if (r.kind == SdlTexture::kBlockClear) continue;
    // The run's texels inside the quad's, and where they land; the quad's own edges stay exact.
    const float ua = std::max(static_cast<float>(r.bx0 * kBlock), tu0),
                ub = std::min(static_cast<float>(r.bx1 * kBlock), tu1);
    const float va = std::max(static_cast<float>(r.by0 * kBlock), tv0),
                vb = std::min(static_cast<float>(r.by1 * kBlock), tv1);
    if (!(ub > ua) || !(vb > va)) continue;
    const float px0 = ua == tu0 ? x0 : x0 + (ua - tu0) * sx,
                px1 = ub == tu1 ? x1 : x0 + (ub - tu0) * sx;
    const float py0 = va == tv0 ? y0 : y0 + (va - tv0) * sy,
                py1 = vb == tv1 ? y1 : y0 + (vb - tv0) * sy;
    const float s0 = ua == tu0 ? u0 : ua / tw, s1 = ub == tu1 ? u1 : ub / tw;
    const float t0 = va == tv0 ? w0 : va / th, t1 = vb == tv1 ? w1 : vb / th;
    const RenderVertex a{{px0, py1}, c, {s0, t1}}, b{{px1, py1}, c, {s1, t1}},
        d{{px1, py0}, c, {s1, t0}}, e{{px0, py0}, c, {s0, t0}};
    for (const RenderVertex& p : {a, b, d, a, d, e}) _blockBlended.push_back(p);
  }
  if (!_blockBlended.empty()) {
    SDL_Texture* h = texture.Handle();
    SetMods(h, {255, 255, 255, 255}, true);
    SDL_RenderGeometry(_renderer, h, reinterpret_cast<const SDL_Vertex*>(_blockBlended.data()),
                       static_cast<int>(_blockBlended.size()), nullptr, 0);
  }
  return true;
}

bool SdlRenderDevice::PixelExactQuad(const SdlTexture& texture, const RenderVertex* v,
                                     int vertexCount, const int* indices, int indexCount) const {
  // One quad (two triangles over four corners), into a target or a screen of one logical pixel
  // per real one.
  if (vertexCount != 4 || !indices || indexCount != 6) return false;
  const float scale = OutputPixelScale();
  if (!(scale > 0)) return false;
  const float tw = static_cast<float>(texture._text ? texture._storageW : texture.Width());
  const float th = static_cast<float>(texture._text ? texture._storageH : texture.Height());
  constexpr float kEps = 1e-3f;
  auto whole = [](float f) { return std::fabs(f - std::round(f)) < kEps; };
  // Corners in the output's real pixels.
  Vector2 at[4];
  for (int i = 0; i < 4; ++i) at[i] = {v[i].position.x * scale, v[i].position.y * scale};
  float x0 = at[0].x, x1 = x0, y0 = at[0].y, y1 = y0;
  for (int i = 0; i < 4; ++i) {
    const RenderVertex& p = v[i];
    if (!whole(at[i].x) || !whole(at[i].y) || !whole(p.uv.x * tw) || !whole(p.uv.y * th))
      return false;
    x0 = std::min(x0, at[i].x);
    x1 = std::max(x1, at[i].x);
    y0 = std::min(y0, at[i].y);
    y1 = std::max(y1, at[i].y);
  }
  if (x1 - x0 < 1 || y1 - y0 < 1) return false;
  // Upright, u following x and v following y (mirrored or not), one texel per pixel.
  for (int i = 0; i < 4; ++i) {
    const RenderVertex& p = v[i];
    if (std::fabs(at[i].x - x0) > kEps && std::fabs(at[i].x - x1) > kEps) return false;
    if (std::fabs(at[i].y - y0) > kEps && std::fabs(at[i].y - y1) > kEps) return false;
    for (int j = 0; j < 4; ++j) {
      const RenderVertex& q = v[j];
      if (std::fabs(at[j].x - at[i].x) < kEps && std::fabs(q.uv.x - p.uv.x) * tw > kEps)
        return false;
      if (std::fabs(at[j].y - at[i].y) < kEps && std::fabs(q.uv.y - p.uv.y) * th > kEps)
        return false;
      if (std::fabs(std::fabs(q.uv.x - p.uv.x) * tw - std::fabs(at[j].x - at[i].x)) > kEps ||
          std::fabs(std::fabs(q.uv.y - p.uv.y) * th - std::fabs(at[j].y - at[i].y)) > kEps)
        return false;
    }
  }
  return true;
}

// The software renderer turns two triangles that share an edge and look like an upright rectangle
// into a plain copy, reading the source rectangle from the shared diagonal's texture coordinates;
// for our quads (diagonal bottom-left to top-right) that gives negative sizes, and mirrored or
// turned texture coordinates are lost. So upright quads are copied here with the right source
// rectangle and flips, and everything else goes down as triangles that share no index (which the
// renderer never merges).
void SdlRenderDevice::DrawGeometrySoftware(SDL_Texture* h, const RenderVertex* v, const int* idx,
                                           int count) {
  auto at = [&](int k) -> const RenderVertex& { return v[idx ? idx[k] : k]; };
  _triangles.clear();
  int k = 0;
  while (k + 2 < count) {
    if (k + 5 < count && idx && idx[k + 3] == idx[k] && idx[k + 4] == idx[k + 2]) {
      const RenderVertex &a = at(k), &b = at(k + 1), &c = at(k + 2), &d = at(k + 5);
      FlushTriangles(h);
      if (!CopyRectQuad(h, a, b, c, d) && !CopyTurnedQuad(h, a, b, c, d)) {
        for (const RenderVertex* p : {&a, &b, &c, &a, &c, &d}) _triangles.push_back(*p);
      }
      k += 6;
      continue;
    }
    for (int j = 0; j < 3; ++j) _triangles.push_back(at(k + j));
    k += 3;
  }
  FlushTriangles(h);
}

void SdlRenderDevice::FlushTriangles(SDL_Texture* h) {
  if (_triangles.empty()) return;
  int n = static_cast<int>(_triangles.size());
  if (static_cast<int>(_sequence.size()) < n) {
    int from = static_cast<int>(_sequence.size());
    _sequence.resize(static_cast<size_t>(n));
    for (int i = from; i < n; ++i) _sequence[static_cast<size_t>(i)] = i;
  }
  if (h) SetMods(h, {255, 255, 255, 255});
  SDL_RenderGeometry(_renderer, h, reinterpret_cast<const SDL_Vertex*>(_triangles.data()), n,
                     _sequence.data(), n);
  ++_stats.drawCalls;
  _triangles.clear();
}

bool SdlRenderDevice::SoftwareRect(float x0, float y0, float x1, float y1, SDL_FRect& out) const {
  // Cover the real pixels whose centres lie inside, as the GPU does, so edges match on both paths.
  // The renderer scales the position and the size each on its own and drops their fractions, so
  // two rectangles that meet would leave a column of pixels between them at most scales: each is
  // given as the real pixels it covers, with half a pixel that the dropping takes away again.
  const float sx = _output ? 1.0f : _scaleX, sy = _output ? 1.0f : _scaleY;
  auto snap = [](float v) { return std::ceil(v - 0.5f); };
  const float left = snap(x0 * sx), right = snap(x1 * sx);
  const float top = snap(y0 * sy), bottom = snap(y1 * sy);
  if (!(right > left) || !(bottom > top)) return false;
  // The dropping goes towards zero: a position left of or above the corner takes half a pixel
  // more the other way.
  auto at = [](float v) { return v + (v < 0 ? -0.5f : 0.5f); };
  out = {at(left) / sx, at(top) / sy, (right - left + 0.5f) / sx, (bottom - top + 0.5f) / sy};
  return true;
}

bool SdlRenderDevice::CopyRectQuad(SDL_Texture* h, const RenderVertex& a, const RenderVertex& b,
                                   const RenderVertex& c, const RenderVertex& d) {
  const RenderVertex* q[4] = {&a, &b, &c, &d};
  for (int i = 1; i < 4; ++i)
    if (!(q[i]->color == a.color)) return false;
  // Upright: every edge is horizontal or vertical, alternately.
  auto edgeH = [&](int i, int j) {
    return q[i]->position.y == q[j]->position.y && q[i]->position.x != q[j]->position.x;
  };
  auto edgeV = [&](int i, int j) {
    return q[i]->position.x == q[j]->position.x && q[i]->position.y != q[j]->position.y;
  };
  bool first = edgeH(0, 1) && edgeV(1, 2) && edgeH(2, 3) && edgeV(3, 0);
  bool second = edgeV(0, 1) && edgeH(1, 2) && edgeV(2, 3) && edgeH(3, 0);
  if (!first && !second) return false;
  float x0 = std::min({a.position.x, b.position.x, c.position.x, d.position.x});
  float y0 = std::min({a.position.y, b.position.y, c.position.y, d.position.y});
  float x1 = std::max({a.position.x, b.position.x, c.position.x, d.position.x});
  float y1 = std::max({a.position.y, b.position.y, c.position.y, d.position.y});
  SDL_FRect dst{};
  if (!SoftwareRect(x0, y0, x1, y1, dst)) return true;
  if (!h) {
    SDL_SetRenderDrawColor(_renderer, a.color.r, a.color.g, a.color.b, a.color.a);
    SDL_RenderFillRectF(_renderer, &dst);
    ++_stats.drawCalls;
    return true;
  }
  // Texture coordinates must follow the screen axes: u along x, v along y (no quarter turns).
  const RenderVertex *tl = nullptr, *tr = nullptr, *bl = nullptr, *br = nullptr;
  for (const RenderVertex* p : q) {
    bool left = p->position.x == x0, top = p->position.y == y0;
    (left ? (top ? tl : bl) : (top ? tr : br)) = p;
  }
  if (!tl || !tr || !bl || !br) return false;
  if (tl->uv.x != bl->uv.x || tr->uv.x != br->uv.x || tl->uv.y != tr->uv.y || bl->uv.y != br->uv.y)
    return false;
  int tw = 0, th = 0;
  SDL_QueryTexture(h, nullptr, nullptr, &tw, &th);
  float u0 = std::min(tl->uv.x, br->uv.x), u1 = std::max(tl->uv.x, br->uv.x);
  float v0 = std::min(tl->uv.y, br->uv.y), v1 = std::max(tl->uv.y, br->uv.y);
  if (u0 < 0 || v0 < 0 || u1 > 1 || v1 > 1) return false;
  SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)), 0,
               0};
  src.w = static_cast<int>(std::lround(u1 * tw)) - src.x;
  src.h = static_cast<int>(std::lround(v1 * th)) - src.y;
  if (src.w <= 0 || src.h <= 0) return false;
  int flip = (tl->uv.x > br->uv.x ? SDL_FLIP_HORIZONTAL : 0) |
             (tl->uv.y > br->uv.y ? SDL_FLIP_VERTICAL : 0);
  SetMods(h, a.color);
  SDL_RenderCopyExF(_renderer, h, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  ++_stats.drawCalls;
  return true;
}

bool SdlRenderDevice::CopyTurnedQuad(SDL_Texture* h, const RenderVertex& a, const RenderVertex& b,
                                     const RenderVertex& c, const RenderVertex& d) {
  // A turned rectangle showing an upright part of its texture (a turning sprite) goes as one
  // rotated copy: SDL's software triangles read outside the texture for some of them and crash.
  if (!h || !(b.color == a.color) || !(c.color == a.color) || !(d.color == a.color)) return false;
  const Vector2 ab = b.position - a.position, ad = d.position - a.position;
  const float w = ab.Length(), ht = ad.Length();
  if (w < 0.5f || ht < 0.5f) return false;
  if (std::fabs(ab.x * ad.x + ab.y * ad.y) > 1e-3f * w * ht) return false;  // not square
  if ((c.position - (b.position + ad)).Length() > 0.5f) return false;
  // u along a→b, v along a→d, nothing else.
  if (a.uv.y != b.uv.y || a.uv.x != d.uv.x || c.uv.x != b.uv.x || c.uv.y != d.uv.y) return false;
  const float u0 = std::min(a.uv.x, b.uv.x), u1 = std::max(a.uv.x, b.uv.x);
  const float v0 = std::min(a.uv.y, d.uv.y), v1 = std::max(a.uv.y, d.uv.y);
  if (u0 < 0 || v0 < 0 || u1 > 1 || v1 > 1) return false;
  int tw = 0, th = 0;
  SDL_QueryTexture(h, nullptr, nullptr, &tw, &th);
  SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)), 0,
               0};
  src.w = static_cast<int>(std::lround(u1 * tw)) - src.x;
  src.h = static_cast<int>(std::lround(v1 * th)) - src.y;
  if (src.w <= 0 || src.h <= 0) return false;
  // Turned clockwise (the screen's y points down) by the angle of a→b; a→d on the other side of
  // it is the picture mirrored, a vertical flip of the copy.
  const float angle = std::atan2(ab.y, ab.x) / kDeg2Rad;
  const bool mirrored = ab.x * ad.y - ab.y * ad.x < 0;
  const bool flipX = a.uv.x > b.uv.x, flipY = (a.uv.y > d.uv.y) != mirrored;
  const Vector2 centre = (a.position + c.position) * 0.5f;
  const SDL_FRect dst{centre.x - w / 2, centre.y - ht / 2, w, ht};
  const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  SetMods(h, a.color);
  SDL_RenderCopyExF(_renderer, h, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
  ++_stats.drawCalls;
  return true;
}

void SdlRenderDevice::DrawTexture(const Texture& texture, IntRect src, Rect dst, float angleDeg,
                                  bool flipX, bool flipY, Color32 tint) {
  const auto& sdlTex = static_cast<const SdlTexture&>(texture);
  if (!sdlTex.Handle()) return;
  if (_output) IssueReads(_output);
  ++_stats.drawCalls;
  _stats.triangles += 2;
  if (PartialScreen()) {
    auto& t = const_cast<SdlTexture&>(sdlTex);
    _recording.AddCopy(&t, t._id, t._version, src, dst, angleDeg, flipX, flipY, tint);
    t._onScreen = _frame;
    t._lastUsed = _frame;
    if (!_drawnAsRecorded) return;
  }
  DrawTextureNow(sdlTex, src, dst, angleDeg, flipX, flipY, tint);
}

void SdlRenderDevice::DrawTextureNow(const SdlTexture& sdlTex, IntRect src, Rect dst,
                                     float angleDeg, bool flipX, bool flipY, Color32 tint) {
  const Texture& texture = sdlTex;
  SDL_Texture* h = sdlTex.Handle();
  if (!h) return;
  _justCleared = false;
  SetMods(h, tint);
  Prepare(sdlTex, nullptr, 0);
  // A text texture's storage is larger than its text.
  if (src.Empty() && sdlTex._text) src = {0, 0, texture.Width(), texture.Height()};
  SDL_Rect s{src.x, src.y, src.w, src.h};
  SDL_FRect d{dst.x, dst.y, dst.width, dst.height};
  int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyExF(_renderer, h, src.Empty() ? nullptr : &s, &d, angleDeg, nullptr,
                    static_cast<SDL_RendererFlip>(flip));
}

bool SdlRenderDevice::ReadPixels(Texture* target, IntRect rect, Image& out) {
  if (!target) DrawRecordedNow();
  Texture* previous = _output;
  SetOutput(target);
  if (_output != target) return false;
  int w = 0, h = 0;
  if (target) {
    w = target->Width();
    h = target->Height();
  } else {
    SDL_GetRendererOutputSize(_renderer, &w, &h);
  }
  SDL_Rect r = ClipRect(rect, w, h);
  bool ok = r.w > 0 && r.h > 0;
  if (ok) {
    if (out.Width() != r.w || out.Height() != r.h) out.Resize(r.w, r.h);
    if (SDL_RenderReadPixels(_renderer, &r, SDL_PIXELFORMAT_RGBA32, out.Data(), out.Pitch()) != 0) {
      // Callers sample at a steady rate: one line for a run of failures, not one per call.
      if (!_readBackFailing) _log.ErrorF("RENDER: read-back failed: {}", SDL_GetError());
      _readBackFailing = true;
      ok = false;
    } else {
      _readBackFailing = false;
    }
    ++_stats.readBacks;
  }
  SetOutput(previous);
  return ok;
}

namespace {

using GenBuffersFn = void(APIENTRY*)(GLsizei, GLuint*);
using BindBufferFn = void(APIENTRY*)(GLenum, GLuint);
using BufferDataFn = void(APIENTRY*)(GLenum, ptrdiff_t, const void*, GLenum);
using MapBufferFn = void*(APIENTRY*)(GLenum, GLenum);
using UnmapBufferFn = GLboolean(APIENTRY*)(GLenum);
using ReadPixelsFn = void(APIENTRY*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
using PixelStoreiFn = void(APIENTRY*)(GLenum, GLint);
using GetErrorFn = GLenum(APIENTRY*)();
using FlushFn = void(APIENTRY*)();
using SyncFenceFn = GLsync(APIENTRY*)(GLenum, GLbitfield);
using SyncWaitFn = GLenum(APIENTRY*)(GLsync, GLbitfield, GLuint64);
using SyncDeleteFn = void(APIENTRY*)(GLsync);

constexpr GLenum kPixelPackBuffer = 0x88EB;  // GL_PIXEL_PACK_BUFFER (GL 2.1)
constexpr GLenum kStreamRead = 0x88E1;       // GL_STREAM_READ
constexpr GLenum kReadOnly = 0x88B8;         // GL_READ_ONLY

}  // namespace

bool SdlRenderDevice::LoadGlReadBack() {
  LoadGlSync();
  // Pixel buffers are core in desktop GL 2.1; the GLES renderers read synchronously.
  if (!_glFenceSync || _name != "opengl") return false;
  if (!_glReadPixels) {
    _glGenBuffers = SDL_GL_GetProcAddress("glGenBuffers");
    _glDeleteBuffers = SDL_GL_GetProcAddress("glDeleteBuffers");
    _glBindBuffer = SDL_GL_GetProcAddress("glBindBuffer");
    _glBufferData = SDL_GL_GetProcAddress("glBufferData");
    _glMapBuffer = SDL_GL_GetProcAddress("glMapBuffer");
    _glUnmapBuffer = SDL_GL_GetProcAddress("glUnmapBuffer");
    _glPixelStorei = SDL_GL_GetProcAddress("glPixelStorei");
    _glGetError = SDL_GL_GetProcAddress("glGetError");
    _glFlush = SDL_GL_GetProcAddress("glFlush");
    bool pbo = SDL_GL_ExtensionSupported("GL_ARB_pixel_buffer_object");
    if (!pbo) {
      int major = 0, minor = 0;
      SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
      SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
      pbo = major > 2 || (major == 2 && minor >= 1);
    }
    void* readPixels = SDL_GL_GetProcAddress("glReadPixels");
    if (!pbo || !_glGenBuffers || !_glDeleteBuffers || !_glBindBuffer || !_glBufferData ||
        !_glMapBuffer || !_glUnmapBuffer || !_glPixelStorei || !_glGetError || !_glFlush ||
        !readPixels)
      return false;
    _glReadPixels = readPixels;
  }
  return MakeGlCurrent();
}

bool SdlRenderDevice::MakeGlCurrent() {
  if (!_glContext) return false;
  if (SDL_GL_GetCurrentContext() == _glContext) return true;
  return SDL_GL_MakeCurrent(_window, _glContext) == 0;
}

std::vector<std::pair<uint64_t, SdlRenderDevice::PendingRead>>::iterator SdlRenderDevice::FindRead(
    uint64_t ticket) {
  return std::find_if(_pendingReads.begin(), _pendingReads.end(),
                      [ticket](const auto& entry) { return entry.first == ticket; });
}

void SdlRenderDevice::ReleaseRead(PendingRead& read) {
  if (read.fence && _glDeleteSync)
    reinterpret_cast<SyncDeleteFn>(_glDeleteSync)(static_cast<GLsync>(read.fence));
  read.fence = nullptr;
  if (read.buffer) _spareBuffers.push_back(read.buffer);
  read.buffer = 0;
}

uint64_t SdlRenderDevice::RequestReadPixels(Texture* target, IntRect rect) {
  if (_software || !target || !LoadGlReadBack())
    return RenderDevice::RequestReadPixels(target, rect);
  if (target->Kind() != TextureKind::Target) {
    _log.ErrorF("RENDER: texture '{}' is not a render target", target->Name());
    return 0;
  }
  auto* sdlTarget = static_cast<SdlTexture*>(target);
  if (!sdlTarget->Handle()) {
    _log.Error("RENDER: render target used after its device is gone");
    return 0;
  }
  SDL_Rect r = ClipRect(rect, target->Width(), target->Height());
  if (r.w <= 0 || r.h <= 0) return 0;
  PendingRead read;
  read.w = r.w;
  read.h = r.h;
  read.target = sdlTarget;
  read.rect = r;
  const uint64_t ticket = NextReadTicket();
  _pendingReads.emplace_back(ticket, read);
  ++_unissuedReads;
  ++_stats.readBacks;
  // Copying waits for the target's drawing, and the driver may make it wait for all the drawing
  // still queued. With the earlier frames drawn, the copy is made when the screen is next cleared
  // (the start of the frame's screen drawing), or before anything draws into the target again,
  // or at the present: the target is drawn meanwhile, while the frame goes on, and the copy waits
  // for none of the screen's drawing. With an earlier frame still being drawn, copying later
  // would wait for this one too: it is made now.
  if (!EarlierFramesDrawn()) IssueRead(_pendingReads.back().second);
  return ticket;
}

bool SdlRenderDevice::EarlierFramesDrawn() {
  if (_drawnFrame >= _frame - 1) return true;
  if (_fenceCount == 0 || !_glClientWaitSync) return false;
  const GLenum r = reinterpret_cast<SyncWaitFn>(_glClientWaitSync)(
      static_cast<GLsync>(_fences[_fenceCount - 1].sync), 0, 0);
  return r == GL_ALREADY_SIGNALED || r == GL_CONDITION_SATISFIED;
}

void SdlRenderDevice::IssueReads(const Texture* target) {
  if (_unissuedReads == 0) return;
  for (auto& [ticket, read] : _pendingReads)
    if (!read.issued && (!target || read.target == target)) IssueRead(read);
}

void SdlRenderDevice::IssueRead(PendingRead& read) {
  read.issued = true;
  --_unissuedReads;
  Texture* previous = _output;
  SetOutput(read.target);
  if (_output != read.target) {
    read.failed = true;
    return;
  }
  // The target's drawing goes down to GL first, and its framebuffer is the one bound.
  SDL_RenderFlush(_renderer);
  auto getError = reinterpret_cast<GetErrorFn>(_glGetError);
  for (int i = 0; i < 16 && getError() != GL_NO_ERROR; ++i) {
  }
  if (!_spareBuffers.empty()) {
    read.buffer = _spareBuffers.back();
    _spareBuffers.pop_back();
  } else {
    reinterpret_cast<GenBuffersFn>(_glGenBuffers)(1, &read.buffer);
  }
  const SDL_Rect& r = read.rect;
  auto bind = reinterpret_cast<BindBufferFn>(_glBindBuffer);
  auto store = reinterpret_cast<PixelStoreiFn>(_glPixelStorei);
  bind(kPixelPackBuffer, read.buffer);
  reinterpret_cast<BufferDataFn>(_glBufferData)(
      kPixelPackBuffer, static_cast<ptrdiff_t>(r.w) * r.h * 4, nullptr, kStreamRead);
  store(GL_PACK_ALIGNMENT, 4);
  store(GL_PACK_ROW_LENGTH, 0);
  // A render target's rows are stored top row first, as SDL draws into it.
  reinterpret_cast<ReadPixelsFn>(_glReadPixels)(r.x, r.y, r.w, r.h, GL_RGBA, GL_UNSIGNED_BYTE,
                                                nullptr);
  bind(kPixelPackBuffer, 0);
  read.fence = reinterpret_cast<SyncFenceFn>(_glFenceSync)(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  reinterpret_cast<FlushFn>(_glFlush)();
  GLenum error = getError();
  if (error != GL_NO_ERROR || !read.fence) {
    if (!_readBackFailing)
      _log.ErrorF("RENDER: read-back failed: GL error 0x{:x}", static_cast<unsigned>(error));
    _readBackFailing = true;
    read.failed = true;
    ReleaseRead(read);
  }
  SetOutput(previous);
}

bool SdlRenderDevice::CollectReadPixels(uint64_t ticket, Image& out) {
  auto it = FindRead(ticket);
  if (it == _pendingReads.end()) return RenderDevice::CollectReadPixels(ticket, out);
  bool ok = MakeGlCurrent();
  if (ok && !it->second.issued) IssueRead(it->second);  // asked for before the frame was shown
  if (!it->second.issued) --_unissuedReads;             // and now never will be
  PendingRead read = it->second;
  _pendingReads.erase(it);
  if (read.failed) return false;  // logged when it failed
  if (ok) {
    GLenum r = reinterpret_cast<SyncWaitFn>(_glClientWaitSync)(
        static_cast<GLsync>(read.fence), GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
    ok = r == GL_ALREADY_SIGNALED || r == GL_CONDITION_SATISFIED;
  }
  if (ok) {
    auto bind = reinterpret_cast<BindBufferFn>(_glBindBuffer);
    bind(kPixelPackBuffer, read.buffer);
    const auto* pixels = static_cast<const uint8_t*>(
        reinterpret_cast<MapBufferFn>(_glMapBuffer)(kPixelPackBuffer, kReadOnly));
    ok = pixels != nullptr;
    if (ok) {
      if (out.Width() != read.w || out.Height() != read.h) out.Resize(read.w, read.h);
      const size_t row = static_cast<size_t>(read.w) * 4;
      for (int y = 0; y < read.h; ++y)
        std::memcpy(out.Data() + static_cast<size_t>(y) * out.Pitch(),
                    pixels + static_cast<size_t>(y) * row, row);
      reinterpret_cast<UnmapBufferFn>(_glUnmapBuffer)(kPixelPackBuffer);
    }
    bind(kPixelPackBuffer, 0);
  }
  if (!ok) {
    if (!_readBackFailing) _log.Error("RENDER: read-back failed: the pixel buffer did not arrive");
    _readBackFailing = true;
  } else {
    _readBackFailing = false;
  }
  ReleaseRead(read);
  return ok;
}

void SdlRenderDevice::ForgetReadPixels(uint64_t ticket) {
  auto it = FindRead(ticket);
  if (it == _pendingReads.end()) {
    RenderDevice::ForgetReadPixels(ticket);
    return;
  }
  MakeGlCurrent();
  if (!it->second.issued) --_unissuedReads;
  ReleaseRead(it->second);
  _pendingReads.erase(it);
}

bool SdlRenderDevice::SaveScreenshot(const std::string& path) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(_renderer, &w, &h);
  Image shot;
  if (!ReadPixels(nullptr, {0, 0, w, h}, shot)) {
    _log.ErrorF("RENDER: screenshot {} failed", path);
    return false;
  }
  // The screen has no meaningful alpha: store it opaque.
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x)
      shot.Data()[(static_cast<size_t>(y) * shot.Width() + x) * 4 + 3] = 255;
  return SavePng(shot, path);
}

bool SdlRenderDevice::SavePng(const Image& image, const std::string& path) {
  if (image.Empty()) {
    _log.ErrorF("RENDER: nothing to save to {}", path);
    return false;
  }
  // Encode in memory, then write the file ourselves: every write is checked, so a full disk is
  // an error and not a "saved" over an empty file.
  std::string png;
  if (!EncodePng(image, png)) return false;  // logged
  std::string error;
  if (!WriteWholeFile(path, png, error)) {
    _log.ErrorF("RENDER: can't save {}: {}", path, error);
    return false;
  }
  _log.InfoF("RENDER: saved {}", path);
  return true;
}

void SdlRenderDevice::Present() {
  SetOutput(nullptr);
  if (_partial)
    PresentChanges();
  else
    SDL_RenderPresent(_renderer);
  IssueReads(nullptr);
  BoundFramesInFlight();
  if (_software) _drawnFrame = _frame;  // drawn as it was asked for
  ++_frame;
  TrimTextPool();
}

int SdlRenderDevice::RetiredTextureCount() const {
  int n = 0;
  for (const auto& t : _textPool)
    if (t.use_count() == 1 && !Reusable(t)) ++n;
  return n;
}

SdlTexture* SdlRenderDevice::ReusableText(int width, int height) {
  SdlTexture* best = nullptr;
  for (const auto& t : _textPool) {
    if (!Reusable(t) || t->_storageW < width || t->_storageH < height) continue;
    // Not far larger than needed, and the snuggest fit.
    long long area = static_cast<long long>(t->_storageW) * t->_storageH;
    if (area > 4LL * width * height + 64LL * 64) continue;
    if (!best || area < static_cast<long long>(best->_storageW) * best->_storageH) best = t.get();
  }
  return best;
}

void SdlRenderDevice::TrimTextPool() {
  size_t count = _textPool.size(), free = 0, freeBytes = 0;
  auto bytes = [](const SdlTexture& t) {
    return static_cast<size_t>(t._storageW) * t._storageH * 4;
  };
  for (const auto& t : _textPool)
    if (t.use_count() == 1) {
      ++free;
      freeBytes += bytes(*t);
    }
  auto over = [&] {
    return free > kMaxFreeText || freeBytes > kMaxFreeTextBytes || count > kMaxText;
  };
  // Those the GPU is done with first (destroying them waits for nothing), oldest first; then,
  // still over, any free one.
  for (int pass = 0; pass < 2 && free > 0 && over(); ++pass) {
    for (auto& t : _textPool) {
      if (!over()) break;
      if (!t || t.use_count() != 1 || (pass == 0 && !Reusable(t))) continue;
      --free;
      --count;
      freeBytes -= bytes(*t);
      t.reset();
    }
    _textPool.erase(std::remove(_textPool.begin(), _textPool.end(), nullptr), _textPool.end());
  }
}

const RenderVertex* SdlRenderDevice::Prepare(const SdlTexture& texture, const RenderVertex* v,
                                             int count) {
  const_cast<SdlTexture&>(texture)._lastUsed = _frame;
  if (!texture._text) return v;
  float su = static_cast<float>(texture.Width()) / static_cast<float>(texture._storageW);
  float sv = static_cast<float>(texture.Height()) / static_cast<float>(texture._storageH);
  _uvScratch.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    RenderVertex r = v[i];
    r.uv.x *= su;
    r.uv.y *= sv;
    _uvScratch[static_cast<size_t>(i)] = r;
  }
  return _uvScratch.data();
}

namespace {

using FenceSyncFn = GLsync(APIENTRY*)(GLenum, GLbitfield);
using ClientWaitSyncFn = GLenum(APIENTRY*)(GLsync, GLbitfield, GLuint64);
using DeleteSyncFn = void(APIENTRY*)(GLsync);
using FinishFn = void(APIENTRY*)();

}  // namespace

void SdlRenderDevice::LoadGlSync() {
  if (_glLookedUp) return;
  _glLookedUp = true;
  if (_software || !SDL_GL_GetCurrentContext()) return;
  _glFinish = SDL_GL_GetProcAddress("glFinish");
  // Fences are core in GL 3.2 and GLES 3, and an extension before that.
  if (_name == "opengl" && !SDL_GL_ExtensionSupported("GL_ARB_sync")) return;
  if (_name != "opengl" && !SDL_GL_ExtensionSupported("GL_APPLE_sync")) {
    int major = 0;
    if (SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major) != 0 || major < 3) return;
  }
  _glFenceSync = SDL_GL_GetProcAddress("glFenceSync");
  _glClientWaitSync = SDL_GL_GetProcAddress("glClientWaitSync");
  _glDeleteSync = SDL_GL_GetProcAddress("glDeleteSync");
  if (!_glFenceSync || !_glClientWaitSync || !_glDeleteSync)
    _glFenceSync = _glClientWaitSync = _glDeleteSync = nullptr;
}

void SdlRenderDevice::BoundFramesInFlight() {
  if (_software) return;
  LoadGlSync();
  if (!_glFenceSync) {
    // No fences: wait for the whole frame instead (no overlap, but nothing piles up either).
    if (_glFinish) {
      reinterpret_cast<FinishFn>(_glFinish)();
      _drawnFrame = _frame;
    }
    return;
  }
  auto fenceSync = reinterpret_cast<FenceSyncFn>(_glFenceSync);
  auto clientWait = reinterpret_cast<ClientWaitSyncFn>(_glClientWaitSync);
  auto deleteSync = reinterpret_cast<DeleteSyncFn>(_glDeleteSync);
  GLsync fence = fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (fence) _fences[_fenceCount++] = {fence, _frame};
  while (_fenceCount > kFramesInFlight) {
    auto oldest = static_cast<GLsync>(_fences[0].sync);
    int64_t oldestFrame = _fences[0].frame;
    for (size_t i = 1; i < _fenceCount; ++i) _fences[i - 1] = _fences[i];
    --_fenceCount;
    // Flushes once, then waits; a second is far beyond any frame, so a timeout means a lost or
    // hung driver: say so once and go on rather than freeze the game.
    GLenum r = clientWait(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
    if ((r == GL_TIMEOUT_EXPIRED || r == GL_WAIT_FAILED) && !_warnedSync) {
      _log.Error("RENDER: the GPU did not finish a frame within a second");
      _warnedSync = true;
    }
    deleteSync(oldest);
    _drawnFrame = std::max(_drawnFrame, oldestFrame);
  }
}

void SdlRenderDevice::Finish() {
  if (_software) {
    _drawnFrame = _frame++;
    return;
  }
  DrawRecordedNow();
  SDL_RenderFlush(_renderer);
  LoadGlSync();
  if (!_glFinish) return;
  reinterpret_cast<FinishFn>(_glFinish)();
  // Everything asked of the GPU so far, this frame's work too, is drawn (and no longer queued by
  // SDL): what comes next counts as a new frame.
  _drawnFrame = _frame++;
}

TTF_Font* SdlRenderDevice::Font(const std::string& path, int pixelSize, int outline) {
  if (!_ttfReady || pixelSize <= 0) return nullptr;
  if (auto it = _fonts.find(std::forward_as_tuple(path, pixelSize, outline)); it != _fonts.end())
    return it->second;
  if (_badFonts.count(path)) return nullptr;
  TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
  if (!f) {
    _log.ErrorF("RENDER: can't open font '{}': {}", path, TTF_GetError());
    _badFonts.insert(path);
    return nullptr;
  }
  if (outline > 0) TTF_SetFontOutline(f, outline);
  _fonts.emplace(std::make_tuple(path, pixelSize, outline), f);
  return f;
}

std::shared_ptr<Texture> SdlRenderDevice::RasterizeText(std::string_view text,
                                                        const std::string& fontPath, int pixelSize,
                                                        int outlinePixels, TextAlign align) {
  if (text.empty()) return nullptr;
  TTF_Font* f = Font(fontPath, pixelSize, outlinePixels > 0 ? outlinePixels : 0);
  if (!f) return nullptr;
  TTF_SetFontWrappedAlign(f, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                             : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                         : TTF_WRAPPED_ALIGN_CENTER);
  _textScratch.assign(text.data(), text.size());
  const char* s = _textScratch.c_str();
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* surf = _textScratch.find('\n') != std::string::npos
                          ? TTF_RenderUTF8_Blended_Wrapped(f, s, white, 0)
                          : TTF_RenderUTF8_Blended(f, s, white);
  if (!surf) {
    _log.ErrorF("RENDER: can't render text '{}': {}", _textScratch, TTF_GetError());
    return nullptr;
  }
  // SDL_ttf renders 32-bit ARGB; anything else is converted first.
  SDL_Surface* conv = surf;
  if (surf->format->format != SDL_PIXELFORMAT_ARGB8888) {
    conv = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surf);
    if (!conv) return nullptr;
  }
  const int w = conv->w, h = conv->h;
  // A free texture the GPU is done with, else a new one with room for a somewhat longer text.
  SdlTexture* tex = ReusableText(w, h);
  if (!tex) TrimTextPool();
  if (!tex) {
    int sw = (w + w / 8 + 16 + 31) / 32 * 32, sh = (h + 1 + 7) / 8 * 8;
    SDL_Texture* handle =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, sw, sh);
    if (!handle) {
      _log.ErrorF("RENDER: can't create a {}x{} texture: {}", sw, sh, SDL_GetError());
      SDL_FreeSurface(conv);
      return nullptr;
    }
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(handle, SDL_ScaleModeLinear);
    auto made = std::make_shared<SdlTexture>(*this, handle, w, h, TextureKind::Static, false);
    made->_text = true;
    made->_storageW = sw;
    made->_storageH = sh;
    made->SetName("text");
    _textPool.push_back(made);
    tex = made.get();
  }
  TextureChanging(*tex);
  tex->SetSize(w, h);
  tex->_lastUsed = _frame;
  // The whole storage, RGBA: the text at the top left, transparent around it, so filtering at
  // the text's edges reads no older text.
  const size_t pitch = static_cast<size_t>(tex->_storageW) * 4;
  const size_t size = pitch * static_cast<size_t>(tex->_storageH);
  if (_uploadScratch.size() < size) _uploadScratch.resize(size);
  SDL_LockSurface(conv);
  for (int y = 0; y < h; ++y) {
    const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) +
                                                        static_cast<size_t>(y) * conv->pitch);
    uint8_t* dst = _uploadScratch.data() + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < w; ++x, dst += 4) {
      uint32_t p = src[x];
      dst[0] = static_cast<uint8_t>(p >> 16);
      dst[1] = static_cast<uint8_t>(p >> 8);
      dst[2] = static_cast<uint8_t>(p);
      dst[3] = static_cast<uint8_t>(p >> 24);
    }
    std::memset(dst, 0, pitch - static_cast<size_t>(w) * 4);
  }
  std::memset(_uploadScratch.data() + static_cast<size_t>(h) * pitch, 0,
              size - static_cast<size_t>(h) * pitch);
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
  if (SDL_UpdateTexture(tex->Handle(), nullptr, _uploadScratch.data(), static_cast<int>(pitch)) !=
      0)
    _log.ErrorF("RENDER: upload of text '{}' failed: {}", _textScratch, SDL_GetError());
  else
    KeepUploaded(*tex, _uploadScratch.data(), {0, 0, tex->_storageW, tex->_storageH},
                 static_cast<int>(pitch));
  for (const auto& t : _textPool)
    if (t.get() == tex) return t;
  return nullptr;  // not reached: every text texture is in the pool
}

bool SdlRenderDevice::MeasureText(std::string_view text, const std::string& fontPath, int pixelSize,
                                  int& width, int& height) {
  width = height = 0;
  TTF_Font* f = Font(fontPath, pixelSize, 0);
  if (!f) return false;
  int lines = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    int w = 0, h = 0;
    if (!line.empty()) TTF_SizeUTF8(f, line.c_str(), &w, &h);
    width = std::max(width, w);
    ++lines;
    start = end + 1;
  }
  height = lines <= 1 ? TTF_FontHeight(f) : TTF_FontHeight(f) + (lines - 1) * TTF_FontLineSkip(f);
  return true;
}

bool SdlRenderDevice::CaptureScreen(Image& out) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(_renderer, &w, &h);
  if (!ReadPixels(nullptr, {0, 0, w, h}, out)) {
    _log.Error("RENDER: can't capture the screen");
    return false;
  }
  for (size_t i = 3; i < static_cast<size_t>(out.Width()) * out.Height() * 4; i += 4)
    out.Data()[i] = 255;
  return true;
}

namespace {

// An SDL stream that appends what is written to a string.
struct PngSink {
  std::string* bytes;
  size_t position = 0;
};

Sint64 SinkSize(SDL_RWops* rw) {
  return static_cast<Sint64>(static_cast<PngSink*>(rw->hidden.unknown.data1)->bytes->size());
}
Sint64 SinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  auto* sink = static_cast<PngSink*>(rw->hidden.unknown.data1);
  Sint64 base = whence == RW_SEEK_SET   ? 0
                : whence == RW_SEEK_CUR ? static_cast<Sint64>(sink->position)
                                        : static_cast<Sint64>(sink->bytes->size());
  if (base + offset < 0) return SDL_SetError("seek before the start");
  sink->position = static_cast<size_t>(base + offset);
  return static_cast<Sint64>(sink->position);
}
size_t SinkRead(SDL_RWops*, void*, size_t, size_t) {
  return 0;
}
size_t SinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto* sink = static_cast<PngSink*>(rw->hidden.unknown.data1);
  size_t n = size * count;
  if (sink->position + n > sink->bytes->size()) sink->bytes->resize(sink->position + n);
  std::memcpy(sink->bytes->data() + sink->position, data, n);
  sink->position += n;
  return count;
}
int SinkClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

bool SdlRenderDevice::EncodePng(const Image& image, std::string& out) {
  out.clear();
  if (image.Empty()) {
    _log.Error("RENDER: no image to encode");
    return false;
  }
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.Data()), image.Width(),
                                         image.Height(), 32, image.Pitch(), SDL_PIXELFORMAT_RGBA32);
  SDL_RWops* rw = s ? SDL_AllocRW() : nullptr;
  if (!rw) {
    _log.ErrorF("RENDER: can't encode a PNG: {}", SDL_GetError());
    if (s) SDL_FreeSurface(s);
    return false;
  }
  PngSink sink{&out};
  rw->size = SinkSize;
  rw->seek = SinkSeek;
  rw->read = SinkRead;
  rw->write = SinkWrite;
  rw->close = SinkClose;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &sink;
  int rc = IMG_SavePNG_RW(s, rw, 1);
  SDL_FreeSurface(s);
  if (rc != 0 || out.empty()) {
    _log.ErrorF("RENDER: can't encode a PNG: {}", IMG_GetError());
    out.clear();
    return false;
  }
  return true;
}

}  // namespace eng
