// A renderer made again under the same device. A browser short of graphics memory may take the
// page's WebGL context back and return it later, empty: every texture, target and shader made in
// it is gone. The device then lets go of its renderer (ReleaseRenderer), the platform makes a new
// one, and AdoptRenderer makes every texture again in it: the Texture objects the game holds stay
// the same, static and streaming ones are filled with the texels kept on the CPU as they were
// uploaded (KeepTexels), text textures too, and render targets start transparent (their cameras
// draw them again on the next frame).

#include "engine/platform/sdl/SdlDeviceRebuild.h"

#include <SDL_opengl.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlRenderDevice.h"

namespace eng {

namespace {

int AccessOf(TextureKind kind) {
  return kind == TextureKind::Streaming ? SDL_TEXTUREACCESS_STREAMING
         : kind == TextureKind::Target  ? SDL_TEXTUREACCESS_TARGET
                                        : SDL_TEXTUREACCESS_STATIC;
}

}  // namespace

void SdlRenderDevice::KeepUploaded(SdlTexture& texture, const uint8_t* texels, SDL_Rect r,
                                   int pitch) {
  if (!_keepTexels || texture.Kind() == TextureKind::Target) return;
  // Text textures are kept whole, storage and all; the others at their own size.
  const int w = texture._text ? texture._storageW : texture.Width();
  const int h = texture._text ? texture._storageH : texture.Height();
  if (texture._kept.Width() != w || texture._kept.Height() != h) texture._kept.Resize(w, h);
  for (int y = 0; y < r.h; ++y)
    std::memcpy(texture._kept.Data() + static_cast<size_t>(r.y + y) * texture._kept.Pitch() +
                    static_cast<size_t>(r.x) * 4,
                texels + static_cast<size_t>(y) * static_cast<size_t>(pitch),
                static_cast<size_t>(r.w) * 4);
}

void SdlRenderDevice::DeleteGlObjects() {
  if (_glDeleteSync && SDL_GL_GetCurrentContext())
    for (size_t i = 0; i < _fenceCount; ++i)
      reinterpret_cast<void(APIENTRY*)(GLsync)>(_glDeleteSync)(
          static_cast<GLsync>(_fences[i].sync));
  _fenceCount = 0;
  if (_glDeleteBuffers && MakeGlCurrent()) {
    for (auto& [ticket, read] : _pendingReads) ReleaseRead(read);
    if (!_spareBuffers.empty())
      reinterpret_cast<void(APIENTRY*)(GLsizei, const GLuint*)>(_glDeleteBuffers)(
          static_cast<GLsizei>(_spareBuffers.size()), _spareBuffers.data());
  }
  _pendingReads.clear();
  _spareBuffers.clear();
}

void SdlRenderDevice::ReleaseRenderer() {
  if (!_renderer) return;
  // GL objects of our own go with the renderer's context (a lost context ignores the calls). A
  // read asked of the old renderer is never collected: its ticket is unknown from now on.
  DeleteGlObjects();
  _unissuedReads = 0;
  if (_output) SDL_SetRenderTarget(_renderer, nullptr);
  _output = nullptr;
  // Free text textures are not made again.
  TrimTextPool();
  std::erase_if(_textPool, [](const auto& t) { return t.use_count() == 1; });
  for (SdlTexture* t : _live) {
    if (t->_handle) SDL_DestroyTexture(t->_handle);
    t->_handle = nullptr;
  }
  StopPartialPresent();
  SDL_DestroyRenderer(_renderer);
  _renderer = nullptr;
  _glContext = nullptr;
  _glLookedUp = false;
  _glFenceSync = _glClientWaitSync = _glDeleteSync = _glFinish = nullptr;
  _glGenBuffers = _glDeleteBuffers = _glBindBuffer = _glBufferData = nullptr;
  _glMapBuffer = _glUnmapBuffer = _glReadPixels = _glPixelStorei = _glGetError = _glFlush = nullptr;
  // Every frame drawn so far is gone with the renderer: nothing is in flight.
  _drawnFrame = _frame;
}

bool SdlRenderDevice::AdoptRenderer(SDL_Window* window, SDL_Renderer* renderer) {
  _remade = 0;
  size_t kept = 0;
  if (_renderer) ReleaseRenderer();
  _window = window;
  _renderer = renderer;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(_renderer, &info) != 0) {
    _log.ErrorF("RENDER: the new renderer gives no information: {}", SDL_GetError());
    return false;
  }
  _name = info.name ? info.name : "unknown";
  _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  _maxScreenW = kMaxScreenSide;
  _maxScreenH = kMaxScreenSide;
  if (info.max_texture_width > 0) _maxScreenW = std::min(_maxScreenW, info.max_texture_width);
  if (info.max_texture_height > 0) _maxScreenH = std::min(_maxScreenH, info.max_texture_height);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  if (!_software) _glContext = SDL_GL_GetCurrentContext();
  UpdateLogicalSize();
  _bufferW = _windowW;
  _bufferH = _windowH;
  LoadPartialPresent();
  for (SdlTexture* t : _live) {
    const int w = t->_text ? t->_storageW : t->Width();
    const int h = t->_text ? t->_storageH : t->Height();
    SDL_Texture* handle =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, AccessOf(t->Kind()), w, h);
    if (!handle) {
      _log.ErrorF("RENDER: can't make the {}x{} texture '{}' again: {}", w, h, t->Name(),
                  SDL_GetError());
      return false;
    }
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(
        handle, t->Filter() == TextureFilter::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    t->_handle = handle;
    ++t->_version;
    t->_lastUsed = 0;
    if (t->Kind() == TextureKind::Target) {
      SetOutput(t);
      Clear(Color::Clear());
      SetOutput(nullptr);
    } else if (!t->_kept.Empty() &&
               SDL_UpdateTexture(handle, nullptr, t->_kept.Data(), t->_kept.Pitch()) != 0) {
      _log.ErrorF("RENDER: can't fill the texture '{}' again: {}", t->Name(), SDL_GetError());
      return false;
    }
    ++_remade;
    kept += static_cast<size_t>(t->_kept.Pitch()) * static_cast<size_t>(t->_kept.Height());
  }
  _wholeScreen = true;
  _log.InfoF(
      "RENDER: {} textures made again on the {} renderer, filled from {:.1f} MB of texels kept",
      _remade, _name, static_cast<double>(kept) / 1e6);
  return true;
}

int BrowserPictureState() {
#ifdef __EMSCRIPTEN__
  // clang-format off
  return EM_ASM_INT({ return Module.pictureState | 0; });
  // clang-format on
#else
  return 0;
#endif
}

bool RemakeRenderer(SdlRenderDevice& device, SDL_Window*& window, std::string& error) {
  if (!device.KeepsTexels()) {
    error = "the textures' contents were not kept";
    return false;
  }
  const bool software = device.IsSoftware();
  device.ReleaseRenderer();
#ifdef __EMSCRIPTEN__
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  const Uint32 keep = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
  const Uint32 flags = SDL_GetWindowFlags(window) & keep;
  const std::string title = SDL_GetWindowTitle(window);
  SDL_DestroyWindow(window);
  window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                            flags);
  if (!window) {
    error = std::string("can't make the canvas's window again: ") + SDL_GetError();
    return false;
  }
#endif
  SDL_Renderer* renderer = SDL_CreateRenderer(
      window, -1,
      (software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED) | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer) {
    error = std::string("can't make a renderer again: ") + SDL_GetError();
    return false;
  }
  if (!device.AdoptRenderer(window, renderer)) {
    error = "can't make its textures again (see the log)";
    return false;
  }
#ifdef __EMSCRIPTEN__
  // clang-format off
  EM_ASM({ Module.pictureState = 0; });
  // clang-format on
#endif
  return true;
}

}  // namespace eng
