#pragma once
// Text, rasterised with SDL_ttf into textures kept in a pool. Destroying or rewriting a texture
// the GPU may still be drawing from makes the driver wait for every frame queued so far (a hitch
// of a frame or, with frames never presented, far more), so a text texture let go of stays in the
// pool and is rewritten for a new text only once the GPU has drawn the last frame that used it.
// Reusing one allocates nothing.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "engine/platform/sdl/GpuResources.h"
#include "engine/render/RenderDevice.h"

struct SDL_Renderer;
typedef struct _TTF_Font TTF_Font;

namespace eng {

class Log;
class SdlFrameFences;
class SdlTexture;
class SdlTextureHost;

class SdlTextPool {
 public:
  SdlTextPool(SDL_Renderer* renderer, SdlTextureHost& host, const SdlFrameFences& fences,
              bool software, Log& log);
  ~SdlTextPool();
  SdlTextPool(const SdlTextPool&) = delete;
  SdlTextPool& operator=(const SdlTextPool&) = delete;

  // Text textures nobody holds are kept for reuse, at most this many (and bytes of them); past
  // that the ones the GPU is done with go first, the oldest first.
  static constexpr size_t kMaxFreeText = 64;
  static constexpr size_t kMaxFreeTextBytes = size_t{32} << 20;
  // Frames drawn but never presented leave the GPU nothing to wait on: at most this many text
  // textures in all, past that free ones are destroyed even if the GPU may still draw from them.
  static constexpr size_t kMaxText = 512;

  std::shared_ptr<Texture> Rasterize(std::string_view text, const std::string& fontPath,
                                     int pixelSize, int outlinePixels, TextAlign align);
  bool Measure(std::string_view text, const std::string& fontPath, int pixelSize, int& width,
               int& height);
  // Free text textures past the pool's bounds go, those the GPU is done with first.
  void Trim();
  int RetiredCount() const;
  int Count() const { return static_cast<int>(_pool.size()); }
  // The device is going: textures still held elsewhere turn invalid when it orphans them.
  void Drop() { _pool.clear(); }

  // Every text texture, with the text it holds now.
  void ListResources(GpuResources& out) const;

 private:
  bool Reusable(const std::shared_ptr<SdlTexture>& t) const;
  SdlTexture* ReusableText(int width, int height);
  TTF_Font* Font(const std::string& path, int pixelSize, int outline);

  SDL_Renderer* _renderer;
  SdlTextureHost& _host;
  const SdlFrameFences& _fences;
  bool _software;
  Log& _log;
  bool _ttfReady = false;
  std::vector<std::shared_ptr<SdlTexture>> _pool;  // every text texture, in the order made
  std::map<std::tuple<std::string, int, int>, TTF_Font*, std::less<>> _fonts;
  std::unordered_set<std::string> _badFonts;
  std::string _textScratch;             // the text, NUL-terminated for SDL_ttf
  std::vector<uint8_t> _uploadScratch;  // a text texture's whole storage, for its upload
};

}  // namespace eng
