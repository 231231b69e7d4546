/*
 * Draws textures, geometry and text through one SDL renderer, onto either the screen or a render
 * target, and reads pixels back from both. A draw goes from the public call through the checks and
 * state set here to the block drawer, to the software drawer or straight to SDL, depending on the
 * renderer. The current output is shared state: code here changes it through SetOutput, which
 * keeps SDL's target, the pending read-backs and the just-cleared mark in step. A pending read of
 * a target must be issued before anything draws into that target again, so the clearing and
 * drawing calls do this first. Presenting returns the output to the screen, issues the remaining
 * reads, and then advances the frame fences and trims the text pool.
 */
#include "engine/platform/sdl/SdlRenderDevice.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlBlockDrawer.h"
#include "engine/platform/sdl/SdlFrameFences.h"
#include "engine/platform/sdl/SdlImageCodec.h"
#include "engine/platform/sdl/SdlReadBacks.h"
#include "engine/platform/sdl/SdlSoftwareDrawer.h"
#include "engine/platform/sdl/SdlTextPool.h"

namespace eng {

// RenderVertex must agree with SDL_Vertex in size and in the offset of each field, so that an
// array of one can be read as an array of the other. Adding or reordering a field stops the build
// here instead of garbling the drawing.
static_assert(sizeof(RenderVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(RenderVertex, position) == offsetof(SDL_Vertex, position));
static_assert(offsetof(RenderVertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(RenderVertex, uv) == offsetof(SDL_Vertex, tex_coord));

namespace {

// Works on the two corners, so a rectangle that starts outside loses the part cut off: {-10, 5,
// 50, 20} in 30x100 becomes {0, 5, 30, 20}. One wholly outside gets a width or height of 0, never
// a negative one; callers test for that.
IntRect ClipRect(IntRect r, int w, int h) {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.w, w), y1 = std::min(r.y + r.h, h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Resets a texture's modulation before a draw: the software renderer keeps a stale colour/alpha
// mod after geometry draws otherwise.
void SetMods(SDL_Texture* t, Color32 tint, bool blend = true) {
  SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(t, tint.a);
  // The blend mode stays on the texture after the draw, so it is set each time: an earlier
  // unblended draw would otherwise leave a later transparent one solid.
  SDL_SetTextureBlendMode(t, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
}

const char* KindName(TextureKind kind) {
  return kind == TextureKind::Streaming ? "streaming"
         : kind == TextureKind::Target  ? "render target"
                                        : "static";
}

}  // namespace

SdlRenderDevice::SdlRenderDevice(SDL_Window* window, SDL_Renderer* renderer, int referenceWidth,
                                 int referenceHeight, Log& log)
    : _log(log),
      _window(window),
      _renderer(renderer),
      _referenceW(referenceWidth > 0 ? referenceWidth : 1080),
      _referenceH(referenceHeight > 0 ? referenceHeight : 1920) {
  // This has to come first: it fills in the renderer's name and software flag that the helpers
  // below are built with. The fences come next, because the read-backs and the text pool take
  // references to them.
  LearnRenderer();
  _fences = std::make_unique<SdlFrameFences>(_software, _name, _log);
  _reads = std::make_unique<SdlReadBacks>(*this, *_fences, _log);
  _text = std::make_unique<SdlTextPool>(_renderer, *this, *_fences, _software, _log);
  _blockDraw = std::make_unique<SdlBlockDrawer>(_renderer);
  _softwareDraw = std::make_unique<SdlSoftwareDrawer>(_renderer);
  _codec = std::make_unique<SdlImageCodec>(_log);
  UpdateLogicalSize();
}

SdlRenderDevice::~SdlRenderDevice() {
  // The GL objects go while the context lives: pixel buffers (and their fences), then the frames'
  // fences; then the textures, and those still held elsewhere become invalid instead of dangling.
  _reads.reset();
  // The read-backs give their fences back through this object while they are destroyed, so it must
  // outlive them.
  _fences.reset();
  // Orphan must not lead back to TextureGoing, which would erase from the set while this loop
  // walks it.
  for (SdlTexture* t : _live) t->Orphan();
  _live.clear();
  _text.reset();
  if (_renderer) SDL_DestroyRenderer(_renderer);
}

// Finds out what the renderer is and how large a screen it can hold. If SDL can't describe it, the
// name and software flag keep their earlier values and the screen limit stays at kMaxScreenSide.
void SdlRenderDevice::LearnRenderer() {
  SDL_RendererInfo info{};
  _maxScreenW = _maxScreenH = kMaxScreenSide;
  if (SDL_GetRendererInfo(_renderer, &info) == 0) {
    _name = info.name ? info.name : "unknown";
    _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // A reported size of 0 means no known limit, so the cap is then left alone.
    if (info.max_texture_width > 0) _maxScreenW = std::min(_maxScreenW, info.max_texture_width);
    if (info.max_texture_height > 0) _maxScreenH = std::min(_maxScreenH, info.max_texture_height);
  }
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  // A GL renderer makes its context current when it is created.
  _glContext = _software ? nullptr : SDL_GL_GetCurrentContext();
}

int64_t SdlRenderDevice::Frame() const {
  return _fences->Frame();
}

// False when there is no GL context, as with the software renderer, or when the switch fails. Raw
// GL calls must come after a true result, or they would act on whichever context happens to be
// current.
bool SdlRenderDevice::MakeGlCurrent() {
  if (!_glContext) return false;
  if (SDL_GL_GetCurrentContext() == _glContext) return true;
  return SDL_GL_MakeCurrent(_window, _glContext) == 0;
}

// Works out the logical screen size for the current window and everything derived from it: the
// pixel scale, the viewport, the grid scale and the mapping to real pixels. The limits found by
// LearnRenderer must be known by then.
void SdlRenderDevice::UpdateLogicalSize() {
  if (!_renderer) return;  // let go of: the next renderer works it out
  Texture* previous = _output;
  // SDL's logical size, scale and viewport belong to the current target. With a render target
  // bound, the calls below would change or read the wrong ones, so the screen is bound meanwhile
  // and the target put back at the end.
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
  // Remembering the size limits the message to one per window size. Zero after a size without bars
  // lets the message appear again if the window returns to the earlier shape.
  _letterboxLoggedW = letterboxed ? w : 0;
  _letterboxLoggedH = letterboxed ? h : 0;
  SDL_RenderSetLogicalSize(_renderer, _screenW, _screenH);
  // The smaller ratio is the one at which the whole screen fits: of 0.5 and 0.625, 0.5 is kept.
  _pixelScale = std::min(static_cast<float>(w) / static_cast<float>(_screenW),
                         static_cast<float>(h) / static_cast<float>(_screenH));
  float sx = 0, sy = 0;
  SDL_RenderGetScale(_renderer, &sx, &sy);
  SDL_Rect viewport{};
  SDL_RenderGetViewport(_renderer, &viewport);
  // SDL gives the viewport back in logical pixels, rounded down: at a scale a float can't hold
  // exactly (1.2, 4/3, 2/3) a screen of the window's shape comes out a pixel short of it, and no
  // quad would count as lying on the pixel grid. A screen of the window's shape fills the window:
  // its viewport is set to all of it.
  const bool fills = viewport.x == 0 && viewport.y == 0 && std::abs(viewport.w - _screenW) <= 1 &&
                     std::abs(viewport.h - _screenH) <= 1;
  // For a 1080x1920 screen, a viewport reported as 1079x1920 counts as filling the window and is
  // replaced by the whole output. A viewport that is off by more, or that starts away from the
  // corner, has real bars and is kept.
  if (fills && (viewport.w != _screenW || viewport.h != _screenH) &&
      SDL_RenderSetViewport(_renderer, nullptr) == 0)
    viewport = {0, 0, _screenW, _screenH};
  // Logical pixels map onto real ones by one scale from the window's corner (no letterbox bars):
  // then a quad can be known to be drawn texel for pixel.
  _screenGridScale = sx == sy && sx > 0 && viewport.x == 0 && viewport.y == 0 &&
                             viewport.w == _screenW && viewport.h == _screenH
                         ? sx
                         : 0.0f;
  // A scale of 0 is stored as 1, so code that multiplies or divides by it still gets usable
  // numbers.
  _mapping = {
      w, h, sx > 0 ? sx : 1, sy > 0 ? sy : 1, {viewport.x, viewport.y, viewport.w, viewport.h}};
  // The listener is told only after the new sizes and mapping are stored, so whatever it asks of
  // the device is up to date.
  if (_listener) _listener->ScreenResized(w, h);
  if (previous) SetOutput(previous);
}

void SdlRenderDevice::ScreenExposed() {
  if (_listener) _listener->ScreenExposed();
}

// Call this before the contents change or go: the listener may still need the old pixels for draws
// that use them.
void SdlRenderDevice::TextureChanging(SdlTexture& texture) {
  texture.Changed();
  if (_listener) _listener->TextureChanging(texture);
}

// Enters the texture in the live set, which doesn't own it, and returns its id. Ids only count up,
// so a new texture never shares one with a destroyed texture, even at the same address.
uint64_t SdlRenderDevice::TextureMade(SdlTexture& texture) {
  _live.insert(&texture);
  return _nextTextureId++;
}

void SdlRenderDevice::TextureGoing(SdlTexture& texture) {
  // A read asked of it is made while it still exists, and so are the screen's draws from it.
  if (texture.Kind() == TextureKind::Target) _reads->Issue(&texture);
  // A texture without a handle has nothing left to draw from, so its end isn't announced.
  if (texture.Handle()) TextureChanging(texture);
  _live.erase(&texture);
}

// The one place where textures are created. Returns null, with the reason logged, for a side of
// zero or less or when SDL refuses.
std::shared_ptr<SdlTexture> SdlRenderDevice::MakeTexture(int width, int height, TextureKind kind,
                                                         bool depth, std::string madeFrom) {
  if (width <= 0 || height <= 0) {
    _log.ErrorF("RENDER: can't create a {}x{} texture", width, height);
    return nullptr;
  }
  const int access = kind == TextureKind::Streaming ? SDL_TEXTUREACCESS_STREAMING
                     : kind == TextureKind::Target  ? SDL_TEXTUREACCESS_TARGET
                                                    : SDL_TEXTUREACCESS_STATIC;
  // RGBA32 means the bytes lie in the order R, G, B, A on any processor, which is also the order
  // in which pixels are read back.
  SDL_Texture* h = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, access, width, height);
  if (!h) {
    _log.ErrorF("RENDER: can't create a {}x{} texture: {}", width, height, SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(h, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(h, SDL_ScaleModeLinear);
  auto tex =
      std::make_shared<SdlTexture>(*this, h, width, height, kind, depth, std::move(madeFrom));
  if (kind == TextureKind::Target) {
    // Target contents start undefined: make them transparent.
    Texture* previous = _output;
    // Goes through SetOutput rather than SDL directly, so that _output stays true, and the
    // caller's target is bound again afterwards.
    SetOutput(tex.get());
    Clear(Color::Clear());
    SetOutput(previous);
  }
  return tex;
}

std::shared_ptr<Texture> SdlRenderDevice::CreateTexture(int width, int height, TextureKind kind,
                                                        bool depth) {
  return MakeTexture(width, height, kind, depth,
                     std::string("a ") + KindName(kind) + " texture the game fills");
}

// An image with no width or height gives null, since MakeTexture refuses it.
std::shared_ptr<Texture> SdlRenderDevice::CreateTexture(const Image& image) {
  auto tex = MakeTexture(image.Width(), image.Height(), TextureKind::Static, false,
                         "an image the game made");
  if (tex) static_cast<Texture&>(*tex).Upload(image);
  return tex;
}

bool SdlRenderDevice::DecodeImage(std::string_view bytes, std::string_view name, Image& out) {
  return _codec->Decode(bytes, name, out);
}

// The decoded surface is owned here and freed whether or not the texture could be made.
std::shared_ptr<Texture> SdlRenderDevice::LoadTexture(std::string_view bytes,
                                                      std::string_view name) {
  SDL_Surface* s = _codec->DecodeSurface(bytes, name);
  if (!s) return nullptr;
  auto tex = MakeTexture(s->w, s->h, TextureKind::Static, false,
                         "the picture '" + std::string(name) + "'");
  if (tex) {
    tex->SetName(std::string(name));
    // SDL requires the lock before the pixels of some surfaces may be touched, so it is held until
    // the last use of s->pixels.
    SDL_LockSurface(s);
    // The bytes are copied without conversion, so the decoder must deliver RGBA32. Rows may be
    // padded, hence the surface's own pitch.
    SDL_UpdateTexture(tex->Handle(), nullptr, s->pixels, s->pitch);
    tex->NoteWholeUpload(static_cast<const uint8_t*>(s->pixels), s->pitch);
    tex->Keep(static_cast<const uint8_t*>(s->pixels), {0, 0, s->w, s->h}, s->pitch);
    SDL_UnlockSurface(s);
  }
  SDL_FreeSurface(s);
  return tex;
}

// Switches drawing to a render target, or to the screen for null. On any failure the output stays
// as it was, and callers compare Output() or _output with what they asked for to notice. Making a
// read-back's copy calls this again from within; the read is marked as issued before that, so the
// nested call skips it and the recursion ends.
void SdlRenderDevice::SetOutput(Texture* target) {
  // Reads asked of a target are made before anything draws into it again.
  if (target && target != _output) _reads->Issue(target);
  // Binding the current output again changes nothing: the just-cleared mark survives and no switch
  // is counted.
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
  // Recorded only once SDL has accepted the switch, so _output never names a target that isn't
  // bound.
  _output = target;
  _justCleared = false;
  ++Counts().targetSwitches;
}

// For the screen this is in logical pixels, not window pixels; a render target has only its own
// pixels.
int SdlRenderDevice::OutputWidth() const {
  return _output ? _output->Width() : _screenW;
}
int SdlRenderDevice::OutputHeight() const {
  return _output ? _output->Height() : _screenH;
}

// Copies still waiting are asked for now, ahead of the screen's drawing, so they don't queue
// behind it.
void SdlRenderDevice::ScreenDrawingBegins() {
  if (_reads->AnyUnissued()) _reads->Issue(nullptr);
}

// Takes the same clip twice, in logical pixels for SDL and in real ones for the fills and the
// block drawer. Pass both or neither, or the two ways of drawing will cut at different edges.
// SDL's clip belongs to the current target, so the screen should be bound.
void SdlRenderDevice::ClipScreen(const IntRect* logical, const IntRect* real) {
  if (logical) {
    const SDL_Rect clip{logical->x, logical->y, logical->w, logical->h};
    SDL_RenderSetClipRect(_renderer, &clip);
  } else {
    SDL_RenderSetClipRect(_renderer, nullptr);
  }
  _clipped = real != nullptr;
  _clipReal = real ? *real : IntRect{};
}

// Clearing destroys what a pending read was to copy, so those reads are issued first.
void SdlRenderDevice::Clear(Color color) {
  if (_output)
    _reads->Issue(_output);
  else
    ScreenDrawingBegins();
  FillOutput(_renderer, Color32::From(color), _clipped);
  // Lets the next DrawGeometry know that nothing has been drawn since the clear. That draw, a
  // DrawTexture or a switch of output takes the mark away.
  _justCleared = true;
}

// Draws triangles, textured or plain (a null texture), with or without indices. A texture that has
// lost its handle is skipped silently.
void SdlRenderDevice::DrawGeometry(const Texture* texture, const RenderVertex* vertices,
                                   int vertexCount, const int* indices, int indexCount) {
  if (vertexCount <= 0) return;
  const auto* sdlTex = static_cast<const SdlTexture*>(texture);
  if (sdlTex && !sdlTex->Handle()) return;
  // Geometry wholly transparent changes nothing it is blended over (a part faded out).
  bool invisible = true;
  // Stops at the first vertex that shows. When none does, the call returns before it touches the
  // counts, the pending reads or the just-cleared mark.
  for (int i = 0; i < vertexCount && invisible; ++i) invisible = vertices[i].color.a == 0;
  if (invisible) return;
  if (_output) _reads->Issue(_output);
  // Three entries make a triangle: 6 indices over 4 vertices count as 2 triangles. Without indices
  // the vertices themselves are counted and indexCount is ignored.
  const int count = indices ? indexCount : vertexCount;
  Counts().triangles += count / 3;
  ++Counts().drawCalls;
  // The mark is read before it is dropped, as it describes the moment before this draw.
  const bool afterClear = _justCleared;
  _justCleared = false;
  SDL_Texture* h = sdlTex ? sdlTex->Handle() : nullptr;
  if (sdlTex) {
    // Blending is left off only for an opaque texture whose vertices all have alpha 255. A single
    // vertex at 254 turns it on for the whole call.
    bool blend = !sdlTex->Opaque();
    for (int i = 0; i < vertexCount && !blend; ++i) blend = vertices[i].color.a != 255;
    SetMods(h, {255, 255, 255, 255}, blend);
    // From here on the vertices may be the scratch copy made by Prepare, which the next call to
    // Prepare overwrites.
    vertices = Prepare(*sdlTex, vertices, vertexCount);
  }
  if (_software) {
    // A render target's coordinates are already its pixels, so only the screen needs the window's
    // scale.
    const float sx = _output ? 1.0f : _mapping.scaleX, sy = _output ? 1.0f : _mapping.scaleY;
    Counts().drawCalls += _softwareDraw->Draw(h, vertices, indices, count, sx, sy);
    return;
  }
  DrawPlace place;
  // On the screen this is 0 when logical pixels don't map evenly onto real ones; a render target
  // always maps one to one.
  place.gridScale = _output ? 1.0f : _screenGridScale;
  place.realW = _output ? _output->Width() : _mapping.windowW;
  place.realH = _output ? _output->Height() : _mapping.windowH;
  place.afterClear = afterClear;
  place.snap = !_output;
  // The stored clip is the screen's, so it must not cut drawing that goes into a render target.
  place.clip = _clipped && !_output ? &_clipReal : nullptr;
  _blockDraw->Draw(sdlTex, vertices, vertexCount, indices, indexCount, place);
}

// Draws one textured rectangle through SDL's own copy call, for every renderer. An empty src means
// the whole texture.
void SdlRenderDevice::DrawTexture(const Texture& texture, IntRect src, Rect dst, float angleDeg,
                                  bool flipX, bool flipY, Color32 tint) {
  const auto& sdlTex = static_cast<const SdlTexture&>(texture);
  SDL_Texture* h = sdlTex.Handle();
  if (!h) return;
  if (_output) _reads->Issue(_output);
  ++Counts().drawCalls;
  Counts().triangles += 2;
  _justCleared = false;
  SetMods(h, tint);
  // Called only to note that the texture is used in this frame; with no vertices there is nothing
  // to rescale.
  Prepare(sdlTex, nullptr, 0);
  // A text texture's storage is larger than its text.
  if (src.Empty() && sdlTex.IsText()) src = {0, 0, texture.Width(), texture.Height()};
  const SDL_Rect s{src.x, src.y, src.w, src.h};
  const SDL_FRect d{dst.x, dst.y, dst.width, dst.height};
  const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  // The null centre makes SDL turn the picture about the middle of dst.
  SDL_RenderCopyExF(_renderer, h, src.Empty() ? nullptr : &s, &d, angleDeg, nullptr,
                    static_cast<SDL_RendererFlip>(flip));
}

// Marks the texture as used in this frame and, for text, returns vertices whose uv fit the larger
// storage. Other textures get their own vertices back.
const RenderVertex* SdlRenderDevice::Prepare(const SdlTexture& texture, const RenderVertex* v,
                                             int count) {
  const_cast<SdlTexture&>(texture).UsedIn(_fences->Frame());
  if (!texture.IsText()) return v;
  // Text 100 wide in storage 128 wide gives 0.78125, so a u of 1 lands on the text's right edge
  // instead of in the unused part.
  const float su = static_cast<float>(texture.Width()) / static_cast<float>(texture.StorageWidth());
  const float sv =
      static_cast<float>(texture.Height()) / static_cast<float>(texture.StorageHeight());
  // The buffer is kept between calls to avoid an allocation per draw, so the returned pointer is
  // good only until the next call.
  _uvScratch.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    RenderVertex r = v[i];
    r.uv.x *= su;
    r.uv.y *= sv;
    _uvScratch[static_cast<size_t>(i)] = r;
  }
  return _uvScratch.data();
}

// Reads at once, waiting for the drawing to finish. The rectangle is clipped first; if nothing is
// left, the result is false without a log line or a count.
bool SdlRenderDevice::ReadPixels(Texture* target, IntRect rect, Image& out) {
  Texture* previous = _output;
  SetOutput(target);
  // The switch was refused, so the earlier output is still bound and needs no restoring.
  if (_output != target) return false;
  int w = 0, h = 0;
  if (target) {
    w = target->Width();
    h = target->Height();
  } else {
    // The screen is measured in real pixels here, unlike OutputWidth and OutputHeight.
    SDL_GetRendererOutputSize(_renderer, &w, &h);
  }
  const IntRect r = ClipRect(rect, w, h);
  bool ok = r.w > 0 && r.h > 0;
  if (ok) {
    if (out.Width() != r.w || out.Height() != r.h) out.Resize(r.w, r.h);
    const SDL_Rect sr{r.x, r.y, r.w, r.h};
    if (SDL_RenderReadPixels(_renderer, &sr, SDL_PIXELFORMAT_RGBA32, out.Data(), out.Pitch()) !=
        0) {
      // Shares the failure state of the queued reads, so a run of failures of either kind is
      // logged once and any success ends it.
      _reads->Failed(SDL_GetError());
      ok = false;
    } else {
      _reads->Worked();
    }
    ++Counts().readBacks;
  }
  SetOutput(previous);
  return ok;
}

uint64_t SdlRenderDevice::RequestReadPixels(Texture* target, IntRect rect) {
  // The screen, and renderers without pixel-buffer reads, take the base class's way.
  if (!target || !_reads->Available()) return RenderDevice::RequestReadPixels(target, rect);
  if (target->Kind() != TextureKind::Target) {
    _log.ErrorF("RENDER: texture '{}' is not a render target", target->Name());
    return 0;
  }
  auto* sdlTarget = static_cast<SdlTexture*>(target);
  if (!sdlTarget->Handle()) {
    _log.Error("RENDER: render target used after its device is gone");
    return 0;
  }
  const IntRect r = ClipRect(rect, target->Width(), target->Height());
  // 0 stands for no ticket; a rectangle wholly outside the target gets it without a log line.
  if (r.w <= 0 || r.h <= 0) return 0;
  ++Counts().readBacks;
  return _reads->Request(*sdlTarget, r, NextReadTicket());
}

// A ticket the read-backs don't know belongs to the base class, which handled the request in that
// case.
bool SdlRenderDevice::CollectReadPixels(uint64_t ticket, Image& out) {
  if (!_reads->Has(ticket)) return RenderDevice::CollectReadPixels(ticket, out);
  return _reads->Collect(ticket, out);
}

void SdlRenderDevice::ForgetReadPixels(uint64_t ticket) {
  if (_reads->Has(ticket))
    _reads->Forget(ticket);
  else
    RenderDevice::ForgetReadPixels(ticket);
}

// Captures the output in real pixels, so the image has the window's resolution and not the logical
// screen's.
bool SdlRenderDevice::CaptureScreen(Image& out) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(_renderer, &w, &h);
  if (!ReadPixels(nullptr, {0, 0, w, h}, out)) {
    _log.Error("RENDER: can't capture the screen");
    return false;
  }
  // The screen has no meaningful alpha: it is opaque.
  for (size_t i = 3; i < static_cast<size_t>(out.Width()) * out.Height() * 4; i += 4)
    out.Data()[i] = 255;
  return true;
}

bool SdlRenderDevice::SaveScreenshot(const std::string& path) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(_renderer, &w, &h);
  Image shot;
  if (!ReadPixels(nullptr, {0, 0, w, h}, shot)) {
    _log.ErrorF("RENDER: screenshot {} failed", path);
    return false;
  }
  // Alpha is every fourth byte, starting at 3 (3 and 7 in a 2x1 image). Left as read, it could
  // make parts of the saved picture see-through. The loop counts on rows with no padding between
  // them.
  for (size_t i = 3; i < static_cast<size_t>(shot.Width()) * shot.Height() * 4; i += 4)
    shot.Data()[i] = 255;
  return SavePng(shot, path);
}

bool SdlRenderDevice::SavePng(const Image& image, const std::string& path) {
  return _codec->SavePng(image, path);
}

bool SdlRenderDevice::EncodePng(const Image& image, std::string& out) {
  return _codec->EncodePng(image, out);
}

void SdlRenderDevice::Present() {
  // SDL presents the screen, so a render target still bound is let go of first.
  SetOutput(nullptr);
  SDL_RenderPresent(_renderer);
  FrameShown();
}

// The order matters: copies still waiting are issued as part of this frame, then the fences move
// on to the next, and the text pool, which works with those fences, is trimmed last.
void SdlRenderDevice::FrameShown() {
  _reads->Issue(nullptr);
  _fences->FramePresented();
  _text->Trim();
}

void SdlRenderDevice::Finish() {
  // SDL holds drawing commands in a queue of its own, and waiting for the GPU covers only those
  // already passed on. The flush is handed over as a callback because the fences are not given the
  // renderer.
  _fences->Finish([this] { SDL_RenderFlush(_renderer); });
}

std::shared_ptr<Texture> SdlRenderDevice::RasterizeText(std::string_view text,
                                                        const std::string& fontPath, int pixelSize,
                                                        int outlinePixels, TextAlign align) {
  auto made = _text->Rasterize(text, fontPath, pixelSize, outlinePixels, align);
  return made;
}

bool SdlRenderDevice::MeasureText(std::string_view text, const std::string& fontPath, int pixelSize,
                                  int& width, int& height) {
  return _text->Measure(text, fontPath, pixelSize, width, height);
}

int SdlRenderDevice::RetiredTextureCount() const {
  return _text->RetiredCount();
}

int SdlRenderDevice::TextTextureCount() const {
  return _text->Count();
}

void SdlRenderDevice::ListGpuResources(GpuResources& out) const {
  for (const SdlTexture* t : _live) {
    // The text pool reports its own textures below, so listing them here would count them twice.
    if (t->IsText()) continue;
    std::string madeFrom = t->MadeFrom();
    // The name is added only when the description lacks it: "the picture 'hero'" stays as it is,
    // while a created texture named glow gets ", named 'glow'" at the end.
    if (!t->Name().empty() && madeFrom.find(t->Name()) == std::string::npos)
      madeFrom += ", named '" + t->Name() + "'";
    out.push_back({GpuResource::kTexture, t, t->Width(), t->Height(), std::move(madeFrom)});
  }
  _text->ListResources(out);
  _reads->ListResources(out);
  _fences->ListResources(out);
}

}  // namespace eng
