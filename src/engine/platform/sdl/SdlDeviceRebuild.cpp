// A renderer made again under the same device. A browser short of graphics memory may take the
// page's WebGL context back and return it later, empty: every texture, target and shader made in
// it is gone. The device then lets go of its renderer (ReleaseRenderer), the platform makes a new
// one, and AdoptRenderer hands it to the device's pieces and makes every texture they list again
// in it: the Texture objects the game holds stay the same, static and streaming ones are filled
// with the texels each kept on the CPU as they were uploaded (KeepTexels), text textures too, and
// render targets start transparent (their cameras draw them again on the next frame).

#include "engine/platform/sdl/SdlDeviceRebuild.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlBlockDrawer.h"
#include "engine/platform/sdl/SdlFrameFences.h"
#include "engine/platform/sdl/SdlReadBacks.h"
#include "engine/platform/sdl/SdlRenderDevice.h"
#include "engine/platform/sdl/SdlSoftwareDrawer.h"
#include "engine/platform/sdl/SdlTextPool.h"

namespace eng {

void SdlRenderDevice::ReleaseRenderer() {
  if (!_renderer) return;
  if (_listener) _listener->RendererGoing();
  if (_output) SDL_SetRenderTarget(_renderer, nullptr);
  _output = nullptr;
  _justCleared = false;
  // Our own GL objects go with the renderer's context (a lost context ignores the calls): the
  // read-backs' pixel buffers and their fences, then the frames' fences. A read asked of the old
  // renderer is never collected: its ticket is unknown from now on.
  _reads = std::make_unique<SdlReadBacks>(*this, *_fences, _log);
  _fences->RendererGoing();
  // Free text textures are not made again.
  _text->DropFree();
  for (SdlTexture* t : _live) t->DropHandle();
  SDL_DestroyRenderer(_renderer);
  _renderer = nullptr;
  _glContext = nullptr;
}

bool SdlRenderDevice::AdoptRenderer(SDL_Window* window, SDL_Renderer* renderer) {
  _remade = 0;
  if (_renderer) ReleaseRenderer();
  _window = window;
  _renderer = renderer;
  LearnRenderer();
  _fences->RendererMade(_software, _name);
  _reads = std::make_unique<SdlReadBacks>(*this, *_fences, _log);
  _text->SetRenderer(_renderer, _software);
  _blockDraw = std::make_unique<SdlBlockDrawer>(_renderer);
  _softwareDraw = std::make_unique<SdlSoftwareDrawer>(_renderer);
  UpdateLogicalSize();
  // Every texture the pieces hold, made again from what it was made from: its kept texels.
  GpuResources held;
  ListGpuResources(held);
  size_t kept = 0;
  for (const GpuResource& r : held) {
    if (r.kind != GpuResource::kTexture && r.kind != GpuResource::kTextTexture) continue;
    auto* t = static_cast<SdlTexture*>(const_cast<Texture*>(r.texture));
    TextureChanging(*t);
    std::string error;
    if (!t->Remake(_renderer, error)) {
      _log.ErrorF("RENDER: can't make the {}x{} texture of {} again: {}", r.width, r.height,
                  r.madeFrom, error);
      return false;
    }
    if (t->Kind() == TextureKind::Target) {
      SetOutput(t);
      Clear(Color::Clear());
      SetOutput(nullptr);
    }
    ++_remade;
    kept += static_cast<size_t>(t->Kept().Pitch()) * static_cast<size_t>(t->Kept().Height());
  }
  ScreenExposed();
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
