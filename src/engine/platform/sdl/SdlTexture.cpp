/*
 * Owns one SDL texture and keeps what is known of its pixels in step with them. The host is told
 * when the texture is made, before it changes and before it goes, so it can act while the old
 * contents still exist. Orphan cuts both the handle and the host, after which the object may live
 * on but uploads fail.
 */
#include "engine/platform/sdl/SdlTexture.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {

SdlTexture::SdlTexture(SdlTextureHost& host, SDL_Texture* handle, int w, int h, TextureKind kind,
                       bool depth, std::string madeFrom)
    : Texture(w, h, kind, depth),
      _host(&host),
      _handle(handle),
      _id(host.TextureMade(*this)),
      _madeFrom(std::move(madeFrom)) {}

SdlTexture::~SdlTexture() {
  // Reads asked of it are made while it still exists, and so are the screen's draws from it.
  if (_host) _host->TextureGoing(*this);
  if (_handle) SDL_DestroyTexture(_handle);
}

// Clearing both pointers makes the later destructor do nothing here, so the handle isn't destroyed
// twice and a dead host isn't called.
void SdlTexture::Orphan() {
  if (_handle) SDL_DestroyTexture(_handle);
  _handle = nullptr;
  _host = nullptr;
}

bool SdlTexture::Upload(const Image& image, IntRect dirty) {
  // Its device (and the App whose log would say so) is gone: nothing to upload to, and no one left
  // to tell.
  if (!_handle) return false;
  const int w = std::min(Width(), image.Width()), h = std::min(Height(), image.Height());
  const int x0 = std::max(dirty.x, 0), y0 = std::max(dirty.y, 0);
  // Clips to both texture and image: a dirty rectangle at x = -4, 10 wide, becomes x = 0, 6 wide.
  // One wholly outside ends up empty and counts as success.
  const SDL_Rect r{x0, y0, std::max(0, std::min(dirty.x + dirty.w, w) - x0),
                   std::max(0, std::min(dirty.y + dirty.h, h) - y0)};
  if (r.w <= 0 || r.h <= 0) return true;
  _host->TextureChanging(*this);
  const uint8_t* src =
      image.Data() + (static_cast<size_t>(r.y) * image.Pitch() + static_cast<size_t>(r.x) * 4);
  if (SDL_UpdateTexture(_handle, &r, src, image.Pitch()) != 0) {
    _host->TextureLog().ErrorF("RENDER: upload to texture '{}' failed: {}", Name(), SDL_GetError());
    return false;
  }
  const bool whole = r.x == 0 && r.y == 0 && r.w == Width() && r.h == Height();
  // A partial upload clears the flag even if its pixels are opaque, since the rest isn't examined.
  _opaque = Kind() == TextureKind::Static && whole && AllOpaque(src, r.w, r.h, image.Pitch());
  if (Kind() == TextureKind::Streaming) {
    _blocks.NoteStreamed(image, {r.x, r.y, r.w, r.h}, whole, Width(), Height());
    return true;
  }
  _blocks.Forget();
  if (Kind() == TextureKind::Static && whole && !IsText())
    _blocks.Classify(src, r.w, r.h, image.Pitch());
  return true;
}

// Uploads nothing itself: it records what Upload would learn from a whole static image, and the
// pixels must cover the full width and height.
void SdlTexture::NoteWholeUpload(const uint8_t* pixels, int pitch) {
  _opaque = AllOpaque(pixels, Width(), Height(), pitch);
  _blocks.Classify(pixels, Width(), Height(), pitch);
}

std::string SdlTexture::MadeFrom() const {
  if (!IsText()) return _madeFrom;
  std::string s =
      "the text '" + _text + "' in " + _font + " at " + std::to_string(_textPixels) + " px";
  if (_textOutline > 0) s += ", its outline of " + std::to_string(_textOutline) + " px";
  return s;
}

void SdlTexture::HoldsText(std::string_view text, std::string_view font, int pixelSize,
                           int outline) {
  _text.assign(text);
  _font.assign(font);
  _textPixels = pixelSize;
  _textOutline = outline;
}

// The host hears of a real change before it is applied; without a handle only the base class's
// setting changes.
void SdlTexture::SetFilter(TextureFilter filter) {
  if (_handle && filter != Filter()) _host->TextureChanging(*this);
  Texture::SetFilter(filter);
  if (_handle)
    SDL_SetTextureScaleMode(
        _handle, filter == TextureFilter::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

}  // namespace eng
