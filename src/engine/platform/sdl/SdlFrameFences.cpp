#include "engine/platform/sdl/SdlFrameFences.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace eng {

namespace {

using FenceSyncFn = GLsync(APIENTRY*)(GLenum, GLbitfield);
using ClientWaitSyncFn = GLenum(APIENTRY*)(GLsync, GLbitfield, GLuint64);
using DeleteSyncFn = void(APIENTRY*)(GLsync);
using FinishFn = void(APIENTRY*)();

}  // namespace

SdlFrameFences::SdlFrameFences(bool software, std::string_view renderer, Log& log)
    : _log(log), _software(software), _opengl(renderer == "opengl") {}

SdlFrameFences::~SdlFrameFences() {
  if (_deleteSync && SDL_GL_GetCurrentContext())
    for (size_t i = 0; i < _fenceCount; ++i)
      reinterpret_cast<DeleteSyncFn>(_deleteSync)(static_cast<GLsync>(_fences[i].sync));
  _fenceCount = 0;
}

void SdlFrameFences::LookUp() {
  if (_lookedUp) return;
  _lookedUp = true;
  if (_software || !SDL_GL_GetCurrentContext()) return;
  _finish = SDL_GL_GetProcAddress("glFinish");
  // Fences are core in GL 3.2 and GLES 3, and an extension before that.
  if (_opengl && !SDL_GL_ExtensionSupported("GL_ARB_sync")) return;
  if (!_opengl && !SDL_GL_ExtensionSupported("GL_APPLE_sync")) {
    int major = 0;
    if (SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major) != 0 || major < 3) return;
  }
  _fenceSync = SDL_GL_GetProcAddress("glFenceSync");
  _clientWaitSync = SDL_GL_GetProcAddress("glClientWaitSync");
  _deleteSync = SDL_GL_GetProcAddress("glDeleteSync");
  if (!_fenceSync || !_clientWaitSync || !_deleteSync)
    _fenceSync = _clientWaitSync = _deleteSync = nullptr;
}

bool SdlFrameFences::HasFences() {
  LookUp();
  return _fenceSync != nullptr;
}

void* SdlFrameFences::Insert() {
  if (!HasFences()) return nullptr;
  return reinterpret_cast<FenceSyncFn>(_fenceSync)(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

bool SdlFrameFences::Signalled(void* fence, uint64_t timeoutNs, bool flush) {
  if (!fence || !HasFences()) return false;
  const GLenum r = reinterpret_cast<ClientWaitSyncFn>(_clientWaitSync)(
      static_cast<GLsync>(fence), flush ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, timeoutNs);
  return r == GL_ALREADY_SIGNALED || r == GL_CONDITION_SATISFIED;
}

void SdlFrameFences::Delete(void* fence) {
  if (fence && _deleteSync) reinterpret_cast<DeleteSyncFn>(_deleteSync)(static_cast<GLsync>(fence));
}

bool SdlFrameFences::EarlierFramesDrawn() {
  if (_drawnFrame >= _frame - 1) return true;
  if (_fenceCount == 0 || !_clientWaitSync) return false;
  return Signalled(_fences[_fenceCount - 1].sync, 0, false);
}

void SdlFrameFences::FramePresented() {
  if (_software) {
    _drawnFrame = _frame++;  // drawn as it was asked for
    return;
  }
  LookUp();
  if (!_fenceSync) {
    // No fences: wait for the whole frame instead (no overlap, but nothing piles up either).
    if (_finish) {
      reinterpret_cast<FinishFn>(_finish)();
      _drawnFrame = _frame;
    }
    ++_frame;
    return;
  }
  auto fenceSync = reinterpret_cast<FenceSyncFn>(_fenceSync);
  auto clientWait = reinterpret_cast<ClientWaitSyncFn>(_clientWaitSync);
  auto deleteSync = reinterpret_cast<DeleteSyncFn>(_deleteSync);
  GLsync fence = fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (fence) _fences[_fenceCount++] = {fence, _frame};
  while (_fenceCount > kFramesInFlight) {
    auto oldest = static_cast<GLsync>(_fences[0].sync);
    const int64_t oldestFrame = _fences[0].frame;
    for (size_t i = 1; i < _fenceCount; ++i) _fences[i - 1] = _fences[i];
    --_fenceCount;
    // Flushes once, then waits; a second is far beyond any frame, so a timeout means a lost or
    // hung driver: say so once and go on rather than freeze the game.
    const GLenum r = clientWait(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
    if ((r == GL_TIMEOUT_EXPIRED || r == GL_WAIT_FAILED) && !_warnedSync) {
      _log.Error("RENDER: the GPU did not finish a frame within a second");
      _warnedSync = true;
    }
    deleteSync(oldest);
    _drawnFrame = std::max(_drawnFrame, oldestFrame);
  }
  ++_frame;
}

void SdlFrameFences::FinishGl() {
  LookUp();
  if (!_finish) return;
  reinterpret_cast<FinishFn>(_finish)();
  // Everything asked of the GPU so far, this frame's work too, is drawn (and no longer queued by
  // SDL): what comes next counts as a new frame.
  _drawnFrame = _frame++;
}

void SdlFrameFences::ListResources(GpuResources& out) const {
  for (size_t i = 0; i < _fenceCount; ++i)
    out.push_back({GpuResource::kFence, nullptr, 0, 0,
                   "the end of presented frame " + std::to_string(_fences[i].frame)});
}

}  // namespace eng
