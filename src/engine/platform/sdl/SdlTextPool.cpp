/*
 * Turns strings into textures through SDL_ttf, recycling both the textures and the opened fonts.
 * Rasterize draws the text to a surface with a cached font, takes a free pool texture or trims the
 * pool and makes one, then uploads the surface padded with transparent pixels. A use count of one
 * means that only the pool holds a texture; the frame fences then tell whether the GPU may still
 * read it. Measure shares the font cache but touches no texture.
 */
#include "engine/platform/sdl/SdlTextPool.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlFrameFences.h"
#include "engine/platform/sdl/SdlTexture.h"

namespace eng {

SdlTextPool::SdlTextPool(SDL_Renderer* renderer, SdlTextureHost& host, const SdlFrameFences& fences,
                         bool software, Log& log)
    : _renderer(renderer), _host(host), _fences(fences), _software(software), _log(log) {
  // If this fails, Font returns null from then on, so Rasterize gives null and Measure false, and
  // the destructor leaves out TTF_Quit.
  if (TTF_Init() == 0)
    _ttfReady = true;
  else
    _log.ErrorF("RENDER: text is unavailable: {}", TTF_GetError());
}

SdlTextPool::~SdlTextPool() {
  _pool.clear();
  for (auto& [key, font] : _fonts) TTF_CloseFont(font);
  _fonts.clear();
  if (_ttfReady) TTF_Quit();
}

// On the GPU path a texture used in the current frame is refused as well, whatever the fences
// report as drawn.
bool SdlTextPool::Reusable(const std::shared_ptr<SdlTexture>& t) const {
  // The software renderer draws as it is asked: nothing is ever in flight.
  return t.use_count() == 1 &&
         (_software || (t->LastUsed() <= _fences.DrawnFrame() && t->LastUsed() < _fences.Frame()));
}

int SdlTextPool::RetiredCount() const {
  int n = 0;
  for (const auto& t : _pool)
    if (t.use_count() == 1 && !Reusable(t)) ++n;
  return n;
}

// For a 100×20 text the limit is 4 × 2000 + 4096 = 12096 texels: a 128×24 texture (3072) passes, a
// 512×32 one (16384) is left for longer texts.
SdlTexture* SdlTextPool::ReusableText(int width, int height) {
  SdlTexture* best = nullptr;
  auto area = [](const SdlTexture& t) {
    return static_cast<long long>(t.StorageWidth()) * t.StorageHeight();
  };
  for (const auto& t : _pool) {
    if (!Reusable(t) || t->StorageWidth() < width || t->StorageHeight() < height) continue;
    // Not far larger than needed, and the snuggest fit.
    if (area(*t) > 4LL * width * height + 64LL * 64) continue;
    if (!best || area(*t) < area(*best)) best = t.get();
  }
  return best;
}

void SdlTextPool::Trim() {
  size_t count = _pool.size(), free = 0, freeBytes = 0;
  auto bytes = [](const SdlTexture& t) {
    return static_cast<size_t>(t.StorageWidth()) * static_cast<size_t>(t.StorageHeight()) * 4;
  };
  for (const auto& t : _pool)
    if (t.use_count() == 1) {
      ++free;
      freeBytes += bytes(*t);
    }
  // One bound exceeded is enough, yet only free textures can go, so a pool of held ones may stay
  // above kMaxText.
  auto over = [&] {
    return free > kMaxFreeText || freeBytes > kMaxFreeTextBytes || count > kMaxText;
  };
  // Those the GPU is done with first (destroying them waits for nothing), oldest first; then,
  // still over, any free one.
  for (int pass = 0; pass < 2 && free > 0 && over(); ++pass) {
    for (auto& t : _pool) {
      if (!over()) break;
      if (!t || t.use_count() != 1 || (pass == 0 && !Reusable(t))) continue;
      --free;
      --count;
      freeBytes -= bytes(*t);
      // Only emptied here, so the loop's iterators stay valid; the erase after the pass keeps the
      // order of creation.
      t.reset();
    }
    _pool.erase(std::remove(_pool.begin(), _pool.end(), nullptr), _pool.end());
  }
}

// The outline is part of the key because it is a setting of the open font, which texts with
// another outline must not share. A failed path is remembered without its size, so it is logged
// once and not tried again at other sizes.
TTF_Font* SdlTextPool::Font(const std::string& path, int pixelSize, int outline) {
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

std::shared_ptr<Texture> SdlTextPool::Rasterize(std::string_view text, const std::string& fontPath,
                                                int pixelSize, int outlinePixels, TextAlign align) {
  if (text.empty()) return nullptr;
  const int outline = outlinePixels > 0 ? outlinePixels : 0;
  TTF_Font* f = Font(fontPath, pixelSize, outline);
  if (!f) return nullptr;
  // Alignment is state of the cached font, left over from the previous text, so each call sets it
  // anew.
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
  if (!tex) Trim();
  if (!tex) {
    // Slack lets a longer text reuse the storage later. A 100×20 text gets (100 + 12 + 16 + 31) /
    // 32 * 32 = 128 by (20 + 1 + 7) / 8 * 8 = 24 texels.
    const int sw = (w + w / 8 + 16 + 31) / 32 * 32, sh = (h + 1 + 7) / 8 * 8;
    SDL_Texture* handle =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, sw, sh);
    if (!handle) {
      _log.ErrorF("RENDER: can't create a {}x{} texture: {}", sw, sh, SDL_GetError());
      SDL_FreeSurface(conv);
      return nullptr;
    }
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(handle, SDL_ScaleModeLinear);
    auto made = std::make_shared<SdlTexture>(_host, handle, w, h, TextureKind::Static, false,
                                             std::string());
    made->MakeText(sw, sh);
    made->SetName("text");
    _pool.push_back(made);
    tex = made.get();
  }
  _host.TextureChanging(*tex);
  tex->SetTextSize(w, h);
  // Writing counts as a use in this frame, so on the GPU path a text let go of at once isn't
  // overwritten by another in the same frame.
  tex->UsedIn(_fences.Frame());
  tex->HoldsText(_textScratch, fontPath, pixelSize, outline);
  // The whole storage, RGBA: the text at the top left, transparent around it, so filtering at
  // the text's edges reads no older text.
  const size_t pitch = static_cast<size_t>(tex->StorageWidth()) * 4;
  const size_t size = pitch * static_cast<size_t>(tex->StorageHeight());
  if (_uploadScratch.size() < size) _uploadScratch.resize(size);
  SDL_LockSurface(conv);
  for (int y = 0; y < h; ++y) {
    const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) +
                                                        static_cast<size_t>(y) * conv->pitch);
    uint8_t* dst = _uploadScratch.data() + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < w; ++x, dst += 4) {
      // ARGB8888 is a packed integer and RGBA32 a byte order, so shifts suit either endianness:
      // 0x80FFFFFF becomes the bytes FF FF FF 80.
      const uint32_t p = src[x];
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
  // The pool's own shared_ptr is copied for the caller; that second owner keeps the texture from
  // being reused or trimmed.
  for (const auto& t : _pool)
    if (t.get() == tex) return t;
  return nullptr;  // not reached: every text texture is in the pool
}

bool SdlTextPool::Measure(std::string_view text, const std::string& fontPath, int pixelSize,
                          int& width, int& height) {
  width = height = 0;
  TTF_Font* f = Font(fontPath, pixelSize, 0);
  if (!f) return false;
  int lines = 0;
  size_t start = 0;
  // With <= an empty text still counts as one line of width 0, and a trailing newline adds a line:
  // "a\n" has two.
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
  // Three lines with a font height of 20 and a line skip of 24 give 20 + 2 * 24 = 68.
  height = lines <= 1 ? TTF_FontHeight(f) : TTF_FontHeight(f) + (lines - 1) * TTF_FontLineSkip(f);
  return true;
}

// Free textures are listed too, with the text last written to them and the size of their storage.
void SdlTextPool::ListResources(GpuResources& out) const {
  for (const auto& t : _pool)
    out.push_back(
        {GpuResource::kTextTexture, t.get(), t->StorageWidth(), t->StorageHeight(), t->MadeFrom()});
}

}  // namespace eng
