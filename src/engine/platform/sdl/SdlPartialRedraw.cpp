#include "engine/platform/sdl/SdlPartialRedraw.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/core/Log.h"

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

std::unique_ptr<SdlPartialRedraw> SdlPartialRedraw::Create(SdlRenderDevice& device, Log& log) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (device.IsSoftware() || device.Name() != "opengl" || !driver ||
      std::string_view(driver) != "x11" || !device.MakeGlCurrent())
    return nullptr;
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
  if (!getDisplay || !getDrawable || !getContext || !queryContext || !queryExtensions || !copy)
    return nullptr;
  void* display = getDisplay();
  const unsigned long drawable = getDrawable();
  void* context = getContext();
  if (!display || !drawable || !context) return nullptr;
  int screen = 0;
  if (queryContext(display, context, kGlxScreen, &screen) != 0) screen = 0;
  const char* extensions = queryExtensions(display, screen);
  if (!extensions || !HasWord(extensions, "GLX_MESA_copy_sub_buffer")) return nullptr;
  // Without a way to hear the X server's errors, a refused copy would end the process.
  void* x11 = SDL_LoadObject("libX11.so.6");
  void* setHook = x11 ? SDL_LoadFunction(x11, "XSetErrorHandler") : nullptr;
  void* sync = x11 ? SDL_LoadFunction(x11, "XSync") : nullptr;
  if (!setHook || !sync) {
    if (x11) SDL_UnloadObject(x11);
    return nullptr;
  }
  std::unique_ptr<SdlPartialRedraw> made(new SdlPartialRedraw(device, log));
  made->_x11 = x11;
  made->_xSetErrorHook = setHook;
  made->_xSync = sync;
  made->_copySubBuffer = copy;
  made->_display = display;
  made->_drawable = drawable;
  log.Info("RENDER: frames redraw only the parts of the screen that change");
  return made;
}

SdlPartialRedraw::SdlPartialRedraw(SdlRenderDevice& device, Log& log)
    : _device(device), _log(log), _active(true) {
  _bufferW = device.Mapping().windowW;
  _bufferH = device.Mapping().windowH;
  _device.SetScreenListener(this);
  _device.CountInto(&_stats);
}

SdlPartialRedraw::~SdlPartialRedraw() {
  _device.SetScreenListener(nullptr);
  _device.CountInto(nullptr);
  if (_x11) SDL_UnloadObject(_x11);
}

void SdlPartialRedraw::Stop() {
  _active = false;
  _recording.Reset();
  _recorded.Reset();
  _drawnAsRecorded = false;
  _wholeScreen = true;
}

void SdlPartialRedraw::ScreenResized(int width, int height) {
  _wholeScreen = true;
  if (!_active || (width == _bufferW && height == _bufferH)) return;
  // The driver learns the window's new size only when the back buffer is swapped; until then it
  // keeps the old size, and copying rectangles of the new one would reach outside it. The back
  // buffer holds the last frame whole, which the window shows already: swapping it changes
  // nothing on screen, and the next frame is drawn into a buffer of the new size.
  if (_device.MakeGlCurrent()) {
    SDL_RenderFlush(_device.Renderer());
    SDL_GL_SwapWindow(_device.Window());
  }
  _bufferW = width;
  _bufferH = height;
}

void SdlPartialRedraw::TextureChanging(SdlTexture& texture) {
  // The screen's commands not drawn yet that read it must read what it holds now.
  if (_active && !_drawnAsRecorded && texture.OnScreen() == _device.Frame()) DrawRecordedNow();
}

void SdlPartialRedraw::Clear(Color color) {
  if (!Recording()) {
    _device.Clear(color);
    return;
  }
  _device.ScreenDrawingBegins();
  _recording.AddClear(Color32::From(color));
  if (_drawnAsRecorded) _device.Clear(color);
}

void SdlPartialRedraw::DrawGeometry(const Texture* texture, const RenderVertex* vertices,
                                    int vertexCount, const int* indices, int indexCount) {
  const auto* sdlTex = static_cast<const SdlTexture*>(texture);
  if (!Recording() || vertexCount <= 0 || (sdlTex && !sdlTex->Handle())) {
    _device.DrawGeometry(texture, vertices, vertexCount, indices, indexCount);
    return;
  }
  if (sdlTex) {
    auto& t = const_cast<SdlTexture&>(*sdlTex);
    Rect ink;
    const bool inked = InkBox(t, vertices, vertexCount, indices, indexCount, ink);
    _recording.AddGeometry(&t, t.Id(), t.Version(), vertices, vertexCount, indices, indexCount,
                           inked ? &ink : nullptr);
    t.RecordedIn(_device.Frame());
  } else {
    _recording.AddGeometry(nullptr, 0, 0, vertices, vertexCount, indices, indexCount);
  }
  if (_drawnAsRecorded) {
    _device.DrawGeometry(texture, vertices, vertexCount, indices, indexCount);
    return;
  }
  _stats.triangles += (indices ? indexCount : vertexCount) / 3;
  ++_stats.drawCalls;
}

void SdlPartialRedraw::DrawTexture(const Texture& texture, IntRect src, Rect dst, float angleDeg,
                                   bool flipX, bool flipY, Color32 tint) {
  const auto& sdlTex = static_cast<const SdlTexture&>(texture);
  if (!Recording() || !sdlTex.Handle()) {
    _device.DrawTexture(texture, src, dst, angleDeg, flipX, flipY, tint);
    return;
  }
  auto& t = const_cast<SdlTexture&>(sdlTex);
  _recording.AddCopy(&t, t.Id(), t.Version(), src, dst, angleDeg, flipX, flipY, tint);
  t.RecordedIn(_device.Frame());
  if (_drawnAsRecorded) {
    _device.DrawTexture(texture, src, dst, angleDeg, flipX, flipY, tint);
    return;
  }
  ++_stats.drawCalls;
  _stats.triangles += 2;
}

bool SdlPartialRedraw::ReadPixels(Texture* target, IntRect rect, Image& out) {
  if (!target) DrawRecordedNow();
  return _device.ReadPixels(target, rect, out);
}

uint64_t SdlPartialRedraw::RequestReadPixels(Texture* target, IntRect rect) {
  if (!target) DrawRecordedNow();
  return _device.RequestReadPixels(target, rect);
}

bool SdlPartialRedraw::SaveScreenshot(const std::string& path) {
  DrawRecordedNow();
  return _device.SaveScreenshot(path);
}

bool SdlPartialRedraw::CaptureScreen(Image& out) {
  DrawRecordedNow();
  return _device.CaptureScreen(out);
}

void SdlPartialRedraw::Finish() {
  DrawRecordedNow();
  _device.Finish();
}

void SdlPartialRedraw::DrawRecordedNow() {
  if (!_active || _drawnAsRecorded) return;
  _drawnAsRecorded = true;
  Texture* previous = _device.Output();
  if (previous) _device.SetOutput(nullptr);
  // The last frame is in the back buffer: draw over it as it would have been drawn, whole.
  const RenderStats counted = _stats;  // counted as they were recorded
  for (const ScreenCommand& c : _recording.Commands()) Replay(c);
  _stats = counted;
  if (previous) _device.SetOutput(previous);
}

void SdlPartialRedraw::Replay(const ScreenCommand& c) {
  switch (c.kind) {
    case ScreenCommand::kClear:
      _device.Clear(c.color.ToColor());
      break;
    case ScreenCommand::kGeometry:
      _device.DrawGeometry(static_cast<const SdlTexture*>(c.texture), _recording.Vertices(c),
                           static_cast<int>(c.vertexCount), _recording.Indices(c),
                           static_cast<int>(c.indexCount));
      break;
    case ScreenCommand::kCopy:
      _device.DrawTexture(*static_cast<const SdlTexture*>(c.texture), c.src, c.dst, c.angle,
                          c.flipX, c.flipY, c.color);
      break;
  }
}

bool InkBox(const SdlTexture& t, const RenderVertex* v, int vertexCount, const int* indices,
            int indexCount, Rect& box) {
  if (t.Blocks().Empty() || t.IsText() || vertexCount != 4 || !indices || indexCount != 6)
    return false;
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
  const IntRect ink = t.Blocks().Ink();
  if (ink.Empty()) {
    box = {};
    return true;
  }
  const float tw = static_cast<float>(t.Width()), th = static_cast<float>(t.Height());
  const float u0 = static_cast<float>(ink.x) / tw, u1 = static_cast<float>(ink.x + ink.w) / tw;
  const float w0 = static_cast<float>(ink.y) / th, w1 = static_cast<float>(ink.y + ink.h) / th;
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

bool SdlPartialRedraw::CoversWithOpaque(const ScreenCommand& c) const {
  if (c.kind != ScreenCommand::kGeometry || !c.texture) return false;
  const auto* t = static_cast<const SdlTexture*>(c.texture);
  if (!t->Opaque()) return false;
  const RenderVertex* v = _recording.Vertices(c);
  for (uint32_t i = 0; i < c.vertexCount; ++i)
    if (v[i].color.a != 255) return false;
  // Two triangles over a rectangle, holding the whole screen.
  if (c.vertexCount != 4 || !c.indexed || c.indexCount != 6) return false;
  return c.box.x <= 0 && c.box.y <= 0 &&
         c.box.xMax() >= static_cast<float>(_device.ScreenWidth()) &&
         c.box.yMax() >= static_cast<float>(_device.ScreenHeight());
}

void SdlPartialRedraw::Present() {
  if (!_active) {
    _device.Present();
    return;
  }
  _device.SetOutput(nullptr);
  PresentChanges();
  _device.FrameShown();
}

void SdlPartialRedraw::PresentChanges() {
  auto copy = reinterpret_cast<CopySubBufferFn>(_copySubBuffer);
  const ScreenMapping& m = _device.Mapping();
  const auto& commands = _recording.Commands();
  // Each changed rectangle is drawn from scratch, from the clear up: a frame must start with one.
  bool whole = _wholeScreen || _drawnAsRecorded || commands.empty() ||
               commands.front().kind != ScreenCommand::kClear;
  _damageRects.clear();
  if (!whole) {
    ScreenRecording::Damage(_recorded, _recording, _damage, whole);
    for (const Rect& box : _damage) {
      if (!(box.width > 0 && box.height > 0)) continue;  // draws nothing
      const int x0 = static_cast<int>(std::floor((box.x + m.viewport.x) * m.scaleX)) - kMargin;
      const int y0 = static_cast<int>(std::floor((box.y + m.viewport.y) * m.scaleY)) - kMargin;
      const int x1 = static_cast<int>(std::ceil((box.xMax() + m.viewport.x) * m.scaleX)) + kMargin;
      const int y1 = static_cast<int>(std::ceil((box.yMax() + m.viewport.y) * m.scaleY)) + kMargin;
      const int cx0 = std::max(x0, 0), cy0 = std::max(y0, 0);
      const int cx1 = std::min(x1, m.windowW), cy1 = std::min(y1, m.windowH);
      if (cx1 > cx0 && cy1 > cy0) _damageRects.push_back({cx0, cy0, cx1 - cx0, cy1 - cy0});
    }
    MergeRects(_damageRects, kMergeWaste, kMaxRects);
    double area = 0;
    for (const IntRect& r : _damageRects) area += static_cast<double>(r.w) * r.h;
    if (area > kWholeShare * m.windowW * m.windowH) whole = true;
  }
  const RenderStats counted = _stats;  // counted as they were recorded
  if (whole && !_drawnAsRecorded) {
    for (const ScreenCommand& c : commands) Replay(c);
  } else if (!whole) {
    for (const IntRect& r : _damageRects) {
      // The clip in logical pixels, holding the rectangle with pixels to spare (the renderer
      // rounds it to real pixels); the commands that reach into it are drawn again.
      const int lx0 = static_cast<int>(std::floor(r.x / m.scaleX)) - m.viewport.x - 3;
      const int ly0 = static_cast<int>(std::floor(r.y / m.scaleY)) - m.viewport.y - 3;
      const int lx1 = static_cast<int>(std::ceil((r.x + r.w) / m.scaleX)) - m.viewport.x + 3;
      const int ly1 = static_cast<int>(std::ceil((r.y + r.h) / m.scaleY)) - m.viewport.y + 3;
      const IntRect clip{lx0, ly0, lx1 - lx0, ly1 - ly0};
      const float slackX = 2.0f / m.scaleX, slackY = 2.0f / m.scaleY;
      const Rect reach{static_cast<float>(lx0) - slackX, static_cast<float>(ly0) - slackY,
                       static_cast<float>(clip.w) + 2 * slackX,
                       static_cast<float>(clip.h) + 2 * slackY};
      _device.ClipScreen(&clip, &r);
      for (size_t i = 0; i < commands.size(); ++i) {
        const ScreenCommand& c = commands[i];
        if (c.kind == ScreenCommand::kClear && i + 1 < commands.size() &&
            CoversWithOpaque(commands[i + 1])) {
          _device.MarkCleared();  // all of it is drawn over next: no need to fill it first
          continue;
        }
        if (c.kind == ScreenCommand::kClear || Overlaps(c.box, reach)) Replay(c);
      }
    }
    _device.ClipScreen(nullptr, nullptr);
  }
  _stats = counted;
  SDL_RenderFlush(_device.Renderer());
  if (_device.MakeGlCurrent()) {
    // Errors the X server sends for these copies come to us, not to Xlib's default hook (which
    // ends the process); the round trip makes sure every one has arrived before it is put back.
    auto setHook = reinterpret_cast<SetErrorHookFn>(_xSetErrorHook);
    const int errorsBefore = g_xErrors;
    const XErrorHookFn previous = setHook(&CountXError);
    // GL counts rows from the bottom.
    if (whole)
      copy(_display, _drawable, 0, 0, m.windowW, m.windowH);
    else
      for (const IntRect& r : _damageRects)
        copy(_display, _drawable, r.x, m.windowH - (r.y + r.h), r.w, r.h);
    reinterpret_cast<SyncFn>(_xSync)(_display, 0);
    setHook(previous);
    if (g_xErrors != errorsBefore) {
      // The back buffer holds the whole frame (a partial one draws over the last): show it the
      // ordinary way, and every frame from now on.
      _log.Error(
          "RENDER: the X server refused to show the changed parts of the screen; frames are drawn "
          "whole from now on");
      Stop();
      SDL_GL_SwapWindow(_device.Window());
      return;
    }
  }
  std::swap(_recording, _recorded);
  _recording.Reset();
  _drawnAsRecorded = false;
  _wholeScreen = false;
}

}  // namespace eng
