#include "engine/platform/sdl/SdlReadBacks.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlFrameFences.h"
#include "engine/platform/sdl/SdlRenderDevice.h"
#include "engine/platform/sdl/SdlTexture.h"

namespace eng {

namespace {

using GenBuffersFn = void(APIENTRY*)(GLsizei, GLuint*);
using DeleteBuffersFn = void(APIENTRY*)(GLsizei, const GLuint*);
using BindBufferFn = void(APIENTRY*)(GLenum, GLuint);
using BufferDataFn = void(APIENTRY*)(GLenum, ptrdiff_t, const void*, GLenum);
using MapBufferFn = void*(APIENTRY*)(GLenum, GLenum);
using UnmapBufferFn = GLboolean(APIENTRY*)(GLenum);
using ReadPixelsFn = void(APIENTRY*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
using PixelStoreiFn = void(APIENTRY*)(GLenum, GLint);
using GetErrorFn = GLenum(APIENTRY*)();
using FlushFn = void(APIENTRY*)();

constexpr GLenum kPixelPackBuffer = 0x88EB;  // GL_PIXEL_PACK_BUFFER (GL 2.1)
constexpr GLenum kStreamRead = 0x88E1;       // GL_STREAM_READ
constexpr GLenum kReadOnly = 0x88B8;         // GL_READ_ONLY

}  // namespace

SdlReadBacks::SdlReadBacks(SdlRenderDevice& device, SdlFrameFences& fences, Log& log)
    : _device(device), _fences(fences), _log(log) {
  _pending.reserve(8);
  _spareBuffers.reserve(8);
}

SdlReadBacks::~SdlReadBacks() {
  if (_deleteBuffers && _device.MakeGlCurrent()) {
    for (auto& [ticket, read] : _pending) Release(read);
    if (!_spareBuffers.empty())
      reinterpret_cast<DeleteBuffersFn>(_deleteBuffers)(static_cast<GLsizei>(_spareBuffers.size()),
                                                        _spareBuffers.data());
  }
}

bool SdlReadBacks::Available() {
  if (!_lookedUp) {
    _lookedUp = true;
    // Pixel buffers are core in desktop GL 2.1; the GLES renderers read synchronously.
    if (_device.IsSoftware() || _device.Name() != "opengl" || !_device.MakeGlCurrent() ||
        !_fences.HasFences())
      return false;
    _genBuffers = SDL_GL_GetProcAddress("glGenBuffers");
    _deleteBuffers = SDL_GL_GetProcAddress("glDeleteBuffers");
    _bindBuffer = SDL_GL_GetProcAddress("glBindBuffer");
    _bufferData = SDL_GL_GetProcAddress("glBufferData");
    _mapBuffer = SDL_GL_GetProcAddress("glMapBuffer");
    _unmapBuffer = SDL_GL_GetProcAddress("glUnmapBuffer");
    _pixelStorei = SDL_GL_GetProcAddress("glPixelStorei");
    _getError = SDL_GL_GetProcAddress("glGetError");
    _flush = SDL_GL_GetProcAddress("glFlush");
    _readPixels = SDL_GL_GetProcAddress("glReadPixels");
    bool pbo = SDL_GL_ExtensionSupported("GL_ARB_pixel_buffer_object");
    if (!pbo) {
      int major = 0, minor = 0;
      SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
      SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
      pbo = major > 2 || (major == 2 && minor >= 1);
    }
    _available = pbo && _genBuffers && _deleteBuffers && _bindBuffer && _bufferData && _mapBuffer &&
                 _unmapBuffer && _pixelStorei && _getError && _flush && _readPixels;
  }
  return _available && _device.MakeGlCurrent();
}

void SdlReadBacks::Failed(const char* why) {
  if (!_failing) _log.ErrorF("RENDER: read-back failed: {}", why);
  _failing = true;
}

std::vector<std::pair<uint64_t, SdlReadBacks::PendingRead>>::iterator SdlReadBacks::Find(
    uint64_t ticket) {
  return std::find_if(_pending.begin(), _pending.end(),
                      [ticket](const auto& entry) { return entry.first == ticket; });
}

bool SdlReadBacks::Has(uint64_t ticket) const {
  return std::any_of(_pending.begin(), _pending.end(),
                     [ticket](const auto& entry) { return entry.first == ticket; });
}

void SdlReadBacks::Release(PendingRead& read) {
  _fences.Delete(read.fence);
  read.fence = nullptr;
  if (read.buffer) _spareBuffers.push_back(read.buffer);
  read.buffer = 0;
}

uint64_t SdlReadBacks::Request(SdlTexture& target, IntRect rect, uint64_t ticket) {
  PendingRead read;
  read.w = rect.w;
  read.h = rect.h;
  read.target = &target;
  read.rect = rect;
  _pending.emplace_back(ticket, read);
  ++_unissued;
  // Copying waits for the target's drawing, and the driver may make it wait for all the drawing
  // still queued. With the earlier frames drawn, the copy is made when the screen is next cleared
  // (the start of the frame's screen drawing), or before anything draws into the target again,
  // or at the present: the target is drawn meanwhile, while the frame goes on, and the copy waits
  // for none of the screen's drawing. With an earlier frame still being drawn, copying later
  // would wait for this one too: it is made now.
  if (!_fences.EarlierFramesDrawn()) IssueRead(_pending.back().second);
  return ticket;
}

void SdlReadBacks::Issue(const Texture* target) {
  if (_unissued == 0) return;
  for (auto& [ticket, read] : _pending)
    if (!read.issued && (!target || read.target == target)) IssueRead(read);
}

void SdlReadBacks::IssueRead(PendingRead& read) {
  read.issued = true;
  --_unissued;
  Texture* previous = _device.Output();
  _device.SetOutput(read.target);
  if (_device.Output() != read.target) {
    read.failed = true;
    return;
  }
  // The target's drawing goes down to GL first, and its framebuffer is the one bound.
  SDL_RenderFlush(_device.Renderer());
  auto getError = reinterpret_cast<GetErrorFn>(_getError);
  for (int i = 0; i < 16 && getError() != GL_NO_ERROR; ++i) {
  }
  if (!_spareBuffers.empty()) {
    read.buffer = _spareBuffers.back();
    _spareBuffers.pop_back();
  } else {
    reinterpret_cast<GenBuffersFn>(_genBuffers)(1, &read.buffer);
  }
  const IntRect& r = read.rect;
  auto bind = reinterpret_cast<BindBufferFn>(_bindBuffer);
  auto store = reinterpret_cast<PixelStoreiFn>(_pixelStorei);
  bind(kPixelPackBuffer, read.buffer);
  reinterpret_cast<BufferDataFn>(_bufferData)(
      kPixelPackBuffer, static_cast<ptrdiff_t>(r.w) * r.h * 4, nullptr, kStreamRead);
  store(GL_PACK_ALIGNMENT, 4);
  store(GL_PACK_ROW_LENGTH, 0);
  // A render target's rows are stored top row first, as SDL draws into it.
  reinterpret_cast<ReadPixelsFn>(_readPixels)(r.x, r.y, r.w, r.h, GL_RGBA, GL_UNSIGNED_BYTE,
                                              nullptr);
  bind(kPixelPackBuffer, 0);
  read.fence = _fences.Insert();
  reinterpret_cast<FlushFn>(_flush)();
  const GLenum error = getError();
  if (error != GL_NO_ERROR || !read.fence) {
    if (!_failing)
      _log.ErrorF("RENDER: read-back failed: GL error 0x{:x}", static_cast<unsigned>(error));
    _failing = true;
    read.failed = true;
    Release(read);
  }
  _device.SetOutput(previous);
}

bool SdlReadBacks::Collect(uint64_t ticket, Image& out) {
  auto it = Find(ticket);
  if (it == _pending.end()) return false;
  bool ok = _device.MakeGlCurrent();
  if (ok && !it->second.issued) IssueRead(it->second);  // asked for before the frame was shown
  if (!it->second.issued) --_unissued;                  // and now never will be
  PendingRead read = it->second;
  _pending.erase(it);
  if (read.failed) return false;  // logged when it failed
  if (ok) ok = _fences.Signalled(read.fence, 1000000000ull, true);
  if (ok) {
    auto bind = reinterpret_cast<BindBufferFn>(_bindBuffer);
    bind(kPixelPackBuffer, read.buffer);
    const auto* pixels = static_cast<const uint8_t*>(
        reinterpret_cast<MapBufferFn>(_mapBuffer)(kPixelPackBuffer, kReadOnly));
    ok = pixels != nullptr;
    if (ok) {
      if (out.Width() != read.w || out.Height() != read.h) out.Resize(read.w, read.h);
      const size_t row = static_cast<size_t>(read.w) * 4;
      for (int y = 0; y < read.h; ++y)
        std::memcpy(out.Data() + static_cast<size_t>(y) * out.Pitch(),
                    pixels + static_cast<size_t>(y) * row, row);
      reinterpret_cast<UnmapBufferFn>(_unmapBuffer)(kPixelPackBuffer);
    }
    bind(kPixelPackBuffer, 0);
  }
  if (!ok)
    Failed("the pixel buffer did not arrive");
  else
    Worked();
  Release(read);
  return ok;
}

void SdlReadBacks::Forget(uint64_t ticket) {
  auto it = Find(ticket);
  if (it == _pending.end()) return;
  _device.MakeGlCurrent();
  if (!it->second.issued) --_unissued;
  Release(it->second);
  _pending.erase(it);
}

void SdlReadBacks::ListResources(GpuResources& out) const {
  for (const auto& [ticket, read] : _pending) {
    if (read.buffer)
      // Its target may be gone already: named, never read.
      out.push_back({GpuResource::kPixelBuffer, read.target, read.w, read.h,
                     "a read-back of a render target"});
    if (read.fence)
      out.push_back({GpuResource::kFence, read.target, 0, 0, "the end of a read-back"});
  }
  for (size_t i = 0; i < _spareBuffers.size(); ++i)
    out.push_back({GpuResource::kPixelBuffer, nullptr, 0, 0, "a spare read-back buffer"});
}

}  // namespace eng
