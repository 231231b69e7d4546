// SdlRenderDevice: redrawing and showing only the parts of the screen that change.
//
// Where the GPU's work is done on the CPU, a frame that draws the whole screen costs a large share
// of a core even when little moves; the game's idle screens change in a few small places. On a GL
// window on X whose driver copies sub-rectangles of the back buffer to the front, the back buffer
// is never swapped, so it keeps the last frame: each frame draws only where it differs from the
// last one, and copies those rectangles to the front.

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlRenderDevice.h"

namespace eng {

namespace {

// The GLX entry points, as the GL library hands them out (no X headers needed).
using GetCurrentDisplayFn = void* (*)();
using GetCurrentDrawableFn = unsigned long (*)();
using GetCurrentContextFn = void* (*)();
using QueryContextFn = int (*)(void*, void*, int, int*);
using QueryExtensionsStringFn = const char* (*)(void*, int);
using CopySubBufferFn = void (*)(void*, unsigned long, int, int, int, int);
constexpr int kGlxScreen = 0x800C;  // GLX_SCREEN
// Xlib's error hook and round trip, from the X library SDL's driver already loaded. The hook's
// arguments are only passed on, never read.
using XErrorHookFn = int (*)(void*, void*);
using SetErrorHookFn = XErrorHookFn (*)(XErrorHookFn);
using SyncFn = int (*)(void*, int);

// Errors the X server sent back while our copies to the window were being checked. Xlib calls its
// error hook with no user data, so this one flag is shared; only the main thread copies.
int g_xErrors = 0;
int CountXError(void*, void*) {
  ++g_xErrors;
  return 0;
}

bool HasWord(std::string_view list, std::string_view word) {
  for (size_t at = list.find(word); at != std::string_view::npos; at = list.find(word, at + 1)) {
    const bool startOk = at == 0 || list[at - 1] == ' ';
    const size_t end = at + word.size();
    if (startOk && (end == list.size() || list[end] == ' ')) return true;
  }
  return false;
}

// Changed rectangles larger than this share of the window are drawn as the whole screen.
constexpr double kWholeShare = 0.6;
// Changed rectangles are merged while that draws at most this many more pixels, and no more than
// kMaxRects are kept.
constexpr int64_t kMergeWaste = 90 * 90;
constexpr size_t kMaxRects = 3;
// Real pixels added around every changed box: rounding of the clip, and draws that snap their
// corners to the pixel grid.
constexpr int kMargin = 2;

bool Overlaps(const Rect& a, const Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

}  // namespace

void SdlRenderDevice::LoadPartialPresent() {
  _partial = false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (_software || _name != "opengl" || !_glContext || !driver || std::string_view(driver) != "x11")
    return;
  auto getDisplay =
      reinterpret_cast<GetCurrentDisplayFn>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
  auto getDrawable =
      reinterpret_cast<GetCurrentDrawableFn>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
  auto getContext =
      reinterpret_cast<GetCurrentContextFn>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
  auto queryContext = reinterpret_cast<QueryContextFn>(SDL_GL_GetProcAddress("glXQueryContext"));
  auto queryExtensions =
      reinterpret_cast<QueryExtensionsStringFn>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  void* copy = SDL_GL_GetProcAddress("glXCopySubBufferMESA");
  if (!getDisplay || !getDrawable || !getContext || !queryContext || !queryExtensions || !copy ||
      !MakeGlCurrent())
    return;
  void* display = getDisplay();
  const unsigned long drawable = getDrawable();
  void* context = getContext();
  if (!display || !drawable || !context) return;
  int screen = 0;
  if (queryContext(display, context, kGlxScreen, &screen) != 0) screen = 0;
  const char* extensions = queryExtensions(display, screen);
  if (!extensions || !HasWord(extensions, "GLX_MESA_copy_sub_buffer")) return;
  // Without a way to hear the X server's errors, a refused copy would end the process.
  if (!_x11) _x11 = SDL_LoadObject("libX11.so.6");
  void* setHook = _x11 ? SDL_LoadFunction(_x11, "XSetErrorHandler") : nullptr;
  void* sync = _x11 ? SDL_LoadFunction(_x11, "XSync") : nullptr;
  if (!setHook || !sync) return;
  _xSetErrorHook = setHook;
  _xSync = sync;
  _glxCopySubBuffer = copy;
  _glxDisplay = display;
  _glxDrawable = drawable;
  _partial = true;
  _log.Info("RENDER: frames redraw only the parts of the screen that change");
}

void SdlRenderDevice::StopPartialPresent() {
  _partial = false;
  _recording.Reset();
  _recorded.Reset();
  _drawnAsRecorded = false;
  _wholeScreen = true;
}

void SdlRenderDevice::BackBufferResized(int width, int height) {
  if (!_partial || (width == _bufferW && height == _bufferH)) return;
  // The driver learns the window's new size only when the back buffer is swapped; until then it
  // keeps the old size, and copying rectangles of the new one would reach outside it. The back
  // buffer holds the last frame whole, which the window shows already: swapping it changes
  // nothing on screen, and the next frame is drawn into a buffer of the new size.
  if (MakeGlCurrent()) {
    SDL_RenderFlush(_renderer);
    SDL_GL_SwapWindow(_window);
  }
  _bufferW = width;
  _bufferH = height;
  _wholeScreen = true;
}

void SdlRenderDevice::TextureChanging(SdlTexture& texture) {
  ++texture._version;
  // The screen's commands not drawn yet that read it must read what it holds now.
  if (_partial && !_drawnAsRecorded && texture._onScreen == _frame) DrawRecordedNow();
}

void SdlRenderDevice::DrawRecordedNow() {
  if (!_partial || _drawnAsRecorded) return;
  _drawnAsRecorded = true;
  Texture* previous = _output;
  if (previous) SetOutput(nullptr);
  // The last frame is in the back buffer: draw over it as it would have been drawn, whole.
  for (const ScreenCommand& c : _recording.Commands()) Replay(c);
  if (previous) SetOutput(previous);
}

void SdlRenderDevice::Replay(const ScreenCommand& c) {
  switch (c.kind) {
    case ScreenCommand::kClear:
      ClearNow(c.color);
      _justCleared = true;
      break;
    case ScreenCommand::kGeometry:
      DrawGeometryNow(static_cast<const SdlTexture*>(c.texture), _recording.Vertices(c),
                      static_cast<int>(c.vertexCount), _recording.Indices(c),
                      static_cast<int>(c.indexCount));
      break;
    case ScreenCommand::kCopy:
      DrawTextureNow(*static_cast<const SdlTexture*>(c.texture), c.src, c.dst, c.angle, c.flipX,
                     c.flipY, c.color);
      break;
  }
}

bool SdlRenderDevice::InkBox(SdlTexture& t, const RenderVertex* v, int vertexCount,
                             const int* indices, int indexCount, Rect& box) {
  if (t._blocks.empty() || t._text || vertexCount != 4 || !indices || indexCount != 6) return false;
  if (t._inkVersion != t._version) {
    int bx0 = t._blocksW, by0 = t._blocksH, bx1 = 0, by1 = 0;
    for (int by = 0; by < t._blocksH; ++by)
      for (int bx = 0; bx < t._blocksW; ++bx)
        if (t._blocks[static_cast<size_t>(by) * static_cast<size_t>(t._blocksW) +
                      static_cast<size_t>(bx)] != SdlTexture::kBlockClear) {
          bx0 = std::min(bx0, bx);
          by0 = std::min(by0, by);
          bx1 = std::max(bx1, bx + 1);
          by1 = std::max(by1, by + 1);
        }
    constexpr int kBlock = SdlTexture::kBlock;
    // A texel more each way: filtering reaches that far.
    t._ink = bx1 <= bx0 ? IntRect{}
                        : IntRect{bx0 * kBlock - 1, by0 * kBlock - 1, (bx1 - bx0) * kBlock + 2,
                                  (by1 - by0) * kBlock + 2};
    t._inkVersion = t._version;
  }
  // Texture coordinates to output pixels, as the quad maps them: an affine map through three
  // corners, which the fourth must follow.
  const Vector2 p0 = v[0].position, p1 = v[1].position, p2 = v[2].position;
  const float du1 = v[1].uv.x - v[0].uv.x, dv1 = v[1].uv.y - v[0].uv.y;
  const float du2 = v[2].uv.x - v[0].uv.x, dv2 = v[2].uv.y - v[0].uv.y;
  const float det = du1 * dv2 - du2 * dv1;
  if (std::fabs(det) < 1e-9f) return false;
  auto map = [&](float u, float w) {
    const float a = ((u - v[0].uv.x) * dv2 - (w - v[0].uv.y) * du2) / det;
    const float b = ((w - v[0].uv.y) * du1 - (u - v[0].uv.x) * dv1) / det;
    return Vector2{p0.x + a * (p1.x - p0.x) + b * (p2.x - p0.x),
                   p0.y + a * (p1.y - p0.y) + b * (p2.y - p0.y)};
  };
  const Vector2 q = map(v[3].uv.x, v[3].uv.y);
  if (std::fabs(q.x - v[3].position.x) > 0.01f || std::fabs(q.y - v[3].position.y) > 0.01f)
    return false;
  if (t._ink.Empty()) {
    box = {};
    return true;
  }
  const float tw = static_cast<float>(t.Width()), th = static_cast<float>(t.Height());
  const float u0 = static_cast<float>(t._ink.x) / tw,
              u1 = static_cast<float>(t._ink.x + t._ink.w) / tw;
  const float w0 = static_cast<float>(t._ink.y) / th,
              w1 = static_cast<float>(t._ink.y + t._ink.h) / th;
  float x0 = std::numeric_limits<float>::max(), y0 = x0;
  float x1 = std::numeric_limits<float>::lowest(), y1 = x1;
  for (const Vector2 c : {map(u0, w0), map(u1, w0), map(u0, w1), map(u1, w1)}) {
    x0 = std::min(x0, c.x);
    y0 = std::min(y0, c.y);
    x1 = std::max(x1, c.x);
    y1 = std::max(y1, c.y);
  }
  // No further than the quad itself.
  const Rect quad = VertexBounds(v, 4);
  x0 = std::max(x0, quad.x);
  y0 = std::max(y0, quad.y);
  x1 = std::min(x1, quad.xMax());
  y1 = std::min(y1, quad.yMax());
  box = x1 > x0 && y1 > y0 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
  return true;
}

bool SdlRenderDevice::CoversWithOpaque(const ScreenCommand& c) const {
  if (c.kind != ScreenCommand::kGeometry || !c.texture) return false;
  const auto* t = static_cast<const SdlTexture*>(c.texture);
  if (!t->Opaque()) return false;
  const RenderVertex* v = _recording.Vertices(c);
  for (uint32_t i = 0; i < c.vertexCount; ++i)
    if (v[i].color.a != 255) return false;
  // Two triangles over a rectangle, holding the whole screen.
  if (c.vertexCount != 4 || !c.indexed || c.indexCount != 6) return false;
  return c.box.x <= 0 && c.box.y <= 0 && c.box.xMax() >= static_cast<float>(_screenW) &&
         c.box.yMax() >= static_cast<float>(_screenH);
}

void SdlRenderDevice::PresentChanges() {
  auto copy = reinterpret_cast<CopySubBufferFn>(_glxCopySubBuffer);
  const auto& commands = _recording.Commands();
  // Each changed rectangle is drawn from scratch, from the clear up: a frame must start with one.
  bool whole = _wholeScreen || _drawnAsRecorded || commands.empty() ||
               commands.front().kind != ScreenCommand::kClear;
  _damageRects.clear();
  if (!whole) {
    ScreenRecording::Damage(_recorded, _recording, _damage, whole);
    for (const Rect& box : _damage) {
      if (!(box.width > 0 && box.height > 0)) continue;  // draws nothing
      const int x0 = static_cast<int>(std::floor((box.x + _viewport.x) * _scaleX)) - kMargin;
      const int y0 = static_cast<int>(std::floor((box.y + _viewport.y) * _scaleY)) - kMargin;
      const int x1 = static_cast<int>(std::ceil((box.xMax() + _viewport.x) * _scaleX)) + kMargin;
      const int y1 = static_cast<int>(std::ceil((box.yMax() + _viewport.y) * _scaleY)) + kMargin;
      const int cx0 = std::max(x0, 0), cy0 = std::max(y0, 0);
      const int cx1 = std::min(x1, _windowW), cy1 = std::min(y1, _windowH);
      if (cx1 > cx0 && cy1 > cy0) _damageRects.push_back({cx0, cy0, cx1 - cx0, cy1 - cy0});
    }
    MergeRects(_damageRects, kMergeWaste, kMaxRects);
    double area = 0;
    for (const IntRect& r : _damageRects) area += static_cast<double>(r.w) * r.h;
    if (area > kWholeShare * _windowW * _windowH) whole = true;
  }
  if (whole && !_drawnAsRecorded) {
    for (const ScreenCommand& c : commands) Replay(c);
  } else if (!whole) {
    for (const IntRect& r : _damageRects) {
      // The clip in logical pixels, holding the rectangle with pixels to spare (the renderer
      // rounds it to real pixels); the commands that reach into it are drawn again.
      const int lx0 = static_cast<int>(std::floor(r.x / _scaleX)) - _viewport.x - 3;
      const int ly0 = static_cast<int>(std::floor(r.y / _scaleY)) - _viewport.y - 3;
      const int lx1 = static_cast<int>(std::ceil((r.x + r.w) / _scaleX)) - _viewport.x + 3;
      const int ly1 = static_cast<int>(std::ceil((r.y + r.h) / _scaleY)) - _viewport.y + 3;
      const SDL_Rect clip{lx0, ly0, lx1 - lx0, ly1 - ly0};
      const float slackX = 2.0f / _scaleX, slackY = 2.0f / _scaleY;
      const Rect reach{static_cast<float>(lx0) - slackX, static_cast<float>(ly0) - slackY,
                       static_cast<float>(clip.w) + 2 * slackX,
                       static_cast<float>(clip.h) + 2 * slackY};
      SDL_RenderSetClipRect(_renderer, &clip);
      _clipped = true;
      _clipReal = r;
      for (size_t i = 0; i < commands.size(); ++i) {
        const ScreenCommand& c = commands[i];
        if (c.kind == ScreenCommand::kClear && i + 1 < commands.size() &&
            CoversWithOpaque(commands[i + 1])) {
          _justCleared = true;  // all of it is drawn over next: no need to fill it first
          continue;
        }
        if (c.kind == ScreenCommand::kClear || Overlaps(c.box, reach)) Replay(c);
      }
      _clipped = false;
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
  }
  SDL_RenderFlush(_renderer);
  if (MakeGlCurrent()) {
    // Errors the X server sends for these copies come to us, not to Xlib's default hook (which
    // ends the process); the round trip makes sure every one has arrived before it is put back.
    auto setHook = reinterpret_cast<SetErrorHookFn>(_xSetErrorHook);
    const int errorsBefore = g_xErrors;
    const XErrorHookFn previous = setHook(&CountXError);
    // GL counts rows from the bottom.
    if (whole)
      copy(_glxDisplay, _glxDrawable, 0, 0, _windowW, _windowH);
    else
      for (const IntRect& r : _damageRects)
        copy(_glxDisplay, _glxDrawable, r.x, _windowH - (r.y + r.h), r.w, r.h);
    reinterpret_cast<SyncFn>(_xSync)(_glxDisplay, 0);
    setHook(previous);
    if (g_xErrors != errorsBefore) {
      // The back buffer holds the whole frame (a partial one draws over the last): show it the
      // ordinary way, and every frame from now on.
      _log.Error(
          "RENDER: the X server refused to show the changed parts of the screen; frames are drawn "
          "whole from now on");
      StopPartialPresent();
      SDL_GL_SwapWindow(_window);
      return;
    }
  }
  std::swap(_recording, _recorded);
  _recording.Reset();
  _drawnAsRecorded = false;
  _wholeScreen = false;
}

}  // namespace eng
