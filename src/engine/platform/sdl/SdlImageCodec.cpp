/*
 * Turns PNG or SVG bytes into RGBA pictures and images into PNG bytes, using SDL_image for the
 * formats and in-memory SDL streams for the data. Decoding reads straight from the caller's bytes,
 * brings the surface to RGBA32 and copies its rows into an Image. Encoding wraps the Image's
 * pixels in a surface and lets SDL_image write through callbacks that grow a string; saving to
 * disk encodes that way first, then writes the finished string. Failures are logged where they are
 * found, so callers need only the result.
 */
#include "engine/platform/sdl/SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"
#include "engine/render/Svg.h"

namespace eng {

namespace {

// An SDL stream that appends what is written to a string.
struct PngSink {
  std::string* bytes;
  // Where the next write lands; a seek may leave it before or past the end of `bytes`.
  size_t position = 0;
};

Sint64 SinkSize(SDL_RWops* rw) {
  return static_cast<Sint64>(static_cast<PngSink*>(rw->hidden.unknown.data1)->bytes->size());
}
Sint64 SinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  auto* sink = static_cast<PngSink*>(rw->hidden.unknown.data1);
  Sint64 base = whence == RW_SEEK_SET   ? 0
                : whence == RW_SEEK_CUR ? static_cast<Sint64>(sink->position)
                                        : static_cast<Sint64>(sink->bytes->size());
  // SDL_SetError returns -1, which is what a failed seek must report; the position stays as it
  // was.
  if (base + offset < 0) return SDL_SetError("seek before the start");
  sink->position = static_cast<size_t>(base + offset);
  return static_cast<Sint64>(sink->position);
}
size_t SinkRead(SDL_RWops*, void*, size_t, size_t) {
  return 0;
}
size_t SinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto* sink = static_cast<PngSink*>(rw->hidden.unknown.data1);
  size_t n = size * count;
  // Grows only when the write passes the end: 4 bytes at position 2 of a 20-byte string overwrite
  // in place, while 3 bytes at position 10 of an 8-byte string make it 13 long, with bytes 8 and 9
  // zero.
  if (sink->position + n > sink->bytes->size()) sink->bytes->resize(sink->position + n);
  std::memcpy(sink->bytes->data() + sink->position, data, n);
  sink->position += n;
  return count;
}
int SinkClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

SDL_Surface* SdlImageCodec::DecodeSurface(std::string_view bytes, std::string_view name) {
  if (bytes.empty()) {
    _log.ErrorF("RENDER: can't decode '{}': no data", name);
    return nullptr;
  }
  // The stream reads `bytes` without copying them, so they must stay alive until it is closed.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    _log.ErrorF("RENDER: can't decode '{}': {}", name, SDL_GetError());
    return nullptr;
  }
  // The check puts the stream back where it was, so the loader below still reads from the start.
  bool svg = IMG_isSVG(rw);
  float docW = 0, docH = 0;
  if (svg && !SvgDocumentSize(bytes, docW, docH)) {
    // SDL_image would fail too (and leak its copy of the text).
    SDL_RWclose(rw);
    _log.ErrorF("RENDER: can't decode '{}': no <svg> root element with a width/height or viewBox",
                name);
    return nullptr;
  }
  // The 0 leaves the stream open, as the SVG loader does, so one close serves both.
  SDL_Surface* s = svg ? IMG_LoadSVG_RW(rw) : IMG_Load_RW(rw, 0);
  SDL_RWclose(rw);
  if (!s) {
    _log.ErrorF("RENDER: can't decode '{}': {}", name, IMG_GetError());
    return nullptr;
  }
  if (s->format->format != SDL_PIXELFORMAT_RGBA32) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    s = c;
    if (!s) {
      _log.ErrorF("RENDER: can't convert '{}': {}", name, SDL_GetError());
      return nullptr;
    }
  }
  return s;
}

bool SdlImageCodec::Decode(std::string_view bytes, std::string_view name, Image& out) {
  SDL_Surface* s = DecodeSurface(bytes, name);
  if (!s) {
    // A failed decode leaves an empty image, not the picture `out` held before.
    out.Resize(0, 0);
    return false;
  }
  out.Resize(s->w, s->h);
  SDL_LockSurface(s);
  // Row by row, as SDL may pad its rows to a pitch other than the image's.
  for (int y = 0; y < s->h; ++y)
    std::memcpy(out.Data() + static_cast<size_t>(y) * out.Pitch(),
                static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                static_cast<size_t>(out.Pitch()));
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return true;
}

bool SdlImageCodec::SavePng(const Image& image, const std::string& path) {
  if (image.Empty()) {
    _log.ErrorF("RENDER: nothing to save to {}", path);
    return false;
  }
  // Encode in memory, then write the file ourselves: every write is checked, so a full disk is
  // an error and not a "saved" over an empty file.
  std::string png;
  if (!EncodePng(image, png)) return false;  // logged
  std::string error;
  if (!WriteWholeFile(path, png, error)) {
    _log.ErrorF("RENDER: can't save {}: {}", path, error);
    return false;
  }
  _log.InfoF("RENDER: saved {}", path);
  return true;
}

bool SdlImageCodec::EncodePng(const Image& image, std::string& out) {
  out.clear();
  if (image.Empty()) {
    _log.Error("RENDER: no image to encode");
    return false;
  }
  // The surface borrows the image's pixels: freeing it leaves them alone.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.Data()), image.Width(),
                                         image.Height(), 32, image.Pitch(), SDL_PIXELFORMAT_RGBA32);
  SDL_RWops* rw = s ? SDL_AllocRW() : nullptr;
  if (!rw) {
    _log.ErrorF("RENDER: can't encode a PNG: {}", SDL_GetError());
    if (s) SDL_FreeSurface(s);
    return false;
  }
  PngSink sink{&out};
  rw->size = SinkSize;
  rw->seek = SinkSeek;
  rw->read = SinkRead;
  rw->write = SinkWrite;
  rw->close = SinkClose;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &sink;
  // The 1 has SDL_image close the stream, which frees `rw` through SinkClose while `sink` still
  // exists; freeing it here as well would be a double free.
  int rc = IMG_SavePNG_RW(s, rw, 1);
  SDL_FreeSurface(s);
  if (rc != 0 || out.empty()) {
    _log.ErrorF("RENDER: can't encode a PNG: {}", IMG_GetError());
    // Drops whatever was written before the failure, so a partial PNG never reaches the caller.
    out.clear();
    return false;
  }
  return true;
}

}  // namespace eng
