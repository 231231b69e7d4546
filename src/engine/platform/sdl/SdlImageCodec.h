#pragma once
// Pictures in and out: PNG and SVG bytes decoded to RGBA, and images encoded as PNG, in memory or
// to a file whose every write is checked.

#include <string>
#include <string_view>

#include "engine/render/Image.h"

struct SDL_Surface;

namespace eng {

class Log;

class SdlImageCodec {
 public:
  explicit SdlImageCodec(Log& log) : _log(log) {}
  // An RGBA32 surface of the decoded bytes (the caller frees it); nullptr, logged, on failure.
  // `name` names the file in log lines.
  SDL_Surface* DecodeSurface(std::string_view bytes, std::string_view name);
  bool Decode(std::string_view bytes, std::string_view name, Image& out);
  bool EncodePng(const Image& image, std::string& out);
  // Encodes, then writes the file: a full disk is an error, never a "saved" over an empty file.
  bool SavePng(const Image& image, const std::string& path);

 private:
  Log& _log;
};

}  // namespace eng
