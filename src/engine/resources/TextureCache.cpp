/*
 * Turns content paths and pixel sizes into cached textures, CPU images and sprites. A miss in Get
 * or GetImage goes through Decode, which reads, checks and sizes the bytes before the device
 * decodes them. Prepare runs the same input step early and leaves the rasterising to a job; Pump
 * uploads the result in bands, and Get collects it through TakePrepared. These paths meet on one
 * key, the path plus the size asked for before any fitting, so every route must build it alike.
 * Jobs never touch the maps; only the calling thread changes them.
 */
#include "engine/resources/TextureCache.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/Log.h"
#include "engine/render/Svg.h"
#include "engine/resources/ArtCheck.h"

namespace eng {

namespace {

// Looks only at the last four characters, ignoring case, so "A.SVG" counts. The cast to unsigned
// char is needed because tolower is undefined for negative values.
bool IsSvg(std::string_view path) {
  if (path.size() < 4) return false;
  std::string ext(path.substr(path.size() - 4));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".svg";
}

}  // namespace

// One scale taken from the longer side serves both, so twice the limit by the limit halves to the
// limit by half of it. The lower clamp keeps a very thin side from rounding to 0, which would read
// as "no size given".
void TextureCache::FitRasterSize(int& w, int& h) {
  if (w <= kMaxArtPixels && h <= kMaxArtPixels) return;
  double scale = static_cast<double>(kMaxArtPixels) / std::max(w, h);
  w = std::clamp(static_cast<int>(std::lround(w * scale)), 1, kMaxArtPixels);
  h = std::clamp(static_cast<int>(std::lround(h * scale)), 1, kMaxArtPixels);
}

// Only a success is remembered; after a failure the next call reads the file again. w and h are
// meaningful only when this returns true.
bool TextureCache::DocumentSize(std::string_view path, float& w, float& h) {
  if (auto it = _docSizes.find(path); it != _docSizes.end()) {
    w = it->second.first;
    h = it->second.second;
    return true;
  }
  std::string text;
  if (!_resources->ReadFile(path, text)) return false;
  if (!SvgDocumentSize(text, w, h)) {
    _resources->GetLog().ErrorF("RENDER: '{}' has no usable width/height or viewBox", path);
    return false;
  }
  _docSizes.emplace(std::string(path), std::make_pair(w, h));
  return true;
}

// Remembers the whole message rather than the path, so the same file refused for another reason is
// logged too. Returns false so that a caller can return it directly.
bool TextureCache::Refuse(std::string_view path, const std::string& why) {
  std::string line = fmt::format("RENDER: refused art '{}': {}", path, why);
  if (_refused.insert(line).second) _resources->GetLog().Error(line);
  return false;
}

bool TextureCache::DecodeInput(std::string_view path, int& w, int& h, std::string& bytes) {
  if (_refused.count(std::string(path))) return false;
  if (!_resources->ReadFile(path, bytes, kMaxArtFileBytes)) {
    _refused.insert(std::string(path));  // ReadFile said why, once
    return false;
  }
  ++_loads;
  // Runs only when exactly one side is given: a 100 × 50 document asked for at w = 200, h = 0 gets
  // h = 200 * 50 / 100 = 100. With both sides 0 the document keeps its own size.
  if (IsSvg(path) && (w > 0 || h > 0) && (w <= 0 || h <= 0)) {
    float dw = 0, dh = 0;
    if (!DocumentSize(path, dw, dh)) return false;
    if (w <= 0) w = std::max(1, static_cast<int>(std::lround(h * dw / dh)));
    if (h <= 0) h = std::max(1, static_cast<int>(std::lround(w * dh / dw)));
  }
  std::string why;
  switch (CheckAndSize(bytes, path, w, h, why)) {
    case Prepared::Refused:
      return Refuse(path, why);
    case Prepared::NoSizedRoot:
      _resources->GetLog().ErrorF("RENDER: can't size '{}' to {}x{}: no <svg> root with a size",
                                  path, w, h);
      return false;
    case Prepared::Ready:
      return true;
  }
  return false;
}

TextureCache::Prepared TextureCache::CheckAndSize(std::string& bytes, std::string_view path, int& w,
                                                  int& h, std::string& why) {
  const bool svg = IsSvg(path);
  // Fitting comes before the check so that the art is judged at the size it will really be drawn
  // at.
  if (svg) FitRasterSize(w, h);
  ArtInfo info;
  if (!CheckArt(bytes, path, svg ? w : 0, svg ? h : 0, info, why)) return Prepared::Refused;
  if (svg && w > 0 && h > 0) {
    std::string sized = SvgWithPixelSize(bytes, w, h);
    if (sized.empty()) return Prepared::NoSizedRoot;
    bytes = std::move(sized);
  }
  return Prepared::Ready;
}

bool TextureCache::Decode(std::string_view path, int w, int h, Image& out) {
  std::string bytes;
  if (!DecodeInput(path, w, h, bytes)) return false;
  return _device->DecodeImage(bytes, path, out);
}

void TextureCache::Prepare(std::string_view path, Vector2 worldSize, float pixelsPerUnit) {
  if (!IsSvg(path)) return;
  // Resolved the same way as in SvgSprite, since a different default here would give another key
  // and the prepared texture would never be found.
  float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : DisplayPixelsPerUnit();
  int w = 0, h = 0;
  if (!SvgPixelSize(path, worldSize, ppu, w, h)) return;
  Key key{std::string(path), w, h};
  if (_preparing.count(key)) return;
  if (auto cached = _textures.find(key); cached != _textures.end()) {
    Preparation kept;  // ready: held until asked for
    kept.texture = cached->second;
    kept.uploadedRows = kept.texture->Height();
    _preparing.emplace(std::move(key), std::move(kept));
    return;
  }
  std::string bytes;
  // DecodeInput may shrink these to fit, so it works on copies; the key keeps the size asked for,
  // which is what Get looks up.
  int rw = w, rh = h;
  if (!DecodeInput(path, rw, rh, bytes)) return;
  Preparation p;
  p.image = std::make_shared<Image>();
  RenderDevice* device = _device;
  // Captures the device pointer, a share of the image and its own bytes and name, but not the
  // cache, so the job depends on no map or local of this call.
  auto rasterise = [device, image = p.image, bytes = std::move(bytes), name = std::string(path)] {
    return device->DecodeImage(bytes, name, *image);
  };
  p.raster = _jobs->Run(std::move(rasterise));
  _preparing.emplace(std::move(key), std::move(p));
}

size_t TextureCache::PreparingCount() const {
  size_t n = 0;
  for (const auto& [key, p] : _preparing)
    if (!p.texture || p.uploadedRows < p.texture->Height()) ++n;
  return n;
}

bool TextureCache::Advance(const Key& key, Preparation& p, int maxRows, bool wait) {
  const std::string& path = std::get<0>(key);
  if (p.raster.valid()) {
    // Without `wait`, an unfinished raster counts as success with nothing done, so the caller
    // keeps the preparation.
    if (!wait && p.raster.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
      return true;
    // get() leaves the future invalid, which is how later calls know to skip this block and go on
    // uploading.
    bool ok = p.raster.get();
    if (!ok || p.image->Empty()) {
      _resources->GetLog().ErrorF(
          "RENDER: couldn't rasterise '{}' ahead of time; it loads when it is first drawn", path);
      return false;
    }
    p.texture = _device->CreateTexture(p.image->Width(), p.image->Height(), TextureKind::Static);
    if (!p.texture) return false;  // the device said why
    p.texture->SetName(path + "@" + std::to_string(p.texture->Width()) + "x" +
                       std::to_string(p.texture->Height()));
  }
  if (!p.texture) return false;
  const int height = p.texture->Height();
  // A texture kept from the cache starts with all its rows counted as uploaded, so rows is 0 and
  // the absent image is never read.
  const int rows =
      maxRows > 0 ? std::min(maxRows, height - p.uploadedRows) : height - p.uploadedRows;
  if (rows > 0) {
    if (!p.texture->Upload(*p.image, {0, p.uploadedRows, p.texture->Width(), rows})) return false;
    p.uploadedRows += rows;
  }
  if (p.uploadedRows >= height) p.image.reset();  // the pixels live in the texture now
  return true;
}

void TextureCache::Pump() {
  // One budget for the frame, however many preparations are under way (at least one band goes).
  size_t budget = kPrepareUploadBytes;
  for (auto it = _preparing.begin(); it != _preparing.end();) {
    Preparation& p = it->second;
    const bool uploading = p.texture && p.uploadedRows < p.texture->Height();
    if ((!p.raster.valid() && !uploading) ||
        (p.raster.valid() &&
         p.raster.wait_for(std::chrono::seconds(0)) != std::future_status::ready)) {
      ++it;  // ready and waiting to be asked for, or still rasterising
      continue;
    }
    if (budget == 0) break;
    const int width = p.image ? std::max(1, p.image->Width()) : 1;
    const size_t rowBytes = size_t{4} * static_cast<size_t>(width);
    // With the full 1 MiB budget, a 1024-pixel-wide image has 4096 bytes a row and gets 256 rows.
    // At least one row goes even when the budget left is smaller than a row.
    const int band = std::max(1, static_cast<int>(budget / rowBytes));
    const int before = p.uploadedRows;
    if (!Advance(it->first, p, band, false)) {
      it = _preparing.erase(it);
      continue;
    }
    const size_t sent = static_cast<size_t>(std::max(0, p.uploadedRows - before)) * rowBytes;
    // Stops at 0 instead of subtracting past it, because size_t would wrap round to a huge budget
    // when the one-row minimum overshoots.
    budget = sent >= budget ? 0 : budget - sent;
    ++it;
  }
}

std::shared_ptr<Texture> TextureCache::TakePrepared(const Key& key) {
  auto it = _preparing.find(key);
  if (it == _preparing.end()) return nullptr;
  std::shared_ptr<Texture> tex;
  if (Advance(key, it->second, 0, true)) tex = std::move(it->second.texture);
  _preparing.erase(it);
  // Assigns rather than emplaces because the key may already be in the cache, as when Prepare kept
  // a cached texture.
  if (tex) _textures.insert_or_assign(key, tex);
  return tex;
}

std::shared_ptr<Texture> TextureCache::Get(std::string_view path, int pixelWidth, int pixelHeight) {
  // Other files ignore the size, so zeroing it gives all requests for one path a single entry.
  if (!IsSvg(path)) pixelWidth = pixelHeight = 0;
  Key key{std::string(path), std::max(0, pixelWidth), std::max(0, pixelHeight)};
  // Preparations are asked before the cache; otherwise a kept texture would be found there and its
  // preparation would hold it for good. If the preparation failed, the ordinary lookup and load
  // below take over.
  if (!_preparing.empty())
    if (auto tex = TakePrepared(key)) return tex;
  if (auto it = _textures.find(key); it != _textures.end()) return it->second;
  Image image;
  if (!Decode(path, pixelWidth, pixelHeight, image)) return nullptr;
  auto tex = _device->CreateTexture(image);
  if (!tex) return nullptr;
  tex->SetName(std::string(path) + "@" + std::to_string(tex->Width()) + "x" +
               std::to_string(tex->Height()));
  _textures.emplace(std::move(key), tex);
  return tex;
}

std::shared_ptr<const Image> TextureCache::GetImage(std::string_view path, int pixelWidth,
                                                    int pixelHeight) {
  if (!IsSvg(path)) pixelWidth = pixelHeight = 0;
  Key key{std::string(path), std::max(0, pixelWidth), std::max(0, pixelHeight)};
  if (auto it = _images.find(key); it != _images.end()) return it->second;
  if (_undecodable.count(key)) return nullptr;
  auto image = std::make_shared<Image>();
  if (!Decode(path, pixelWidth, pixelHeight, *image)) return nullptr;
  _images.emplace(std::move(key), image);
  return image;
}

void TextureCache::PreloadImages(const std::vector<std::string>& paths, int pixelWidth,
                                 int pixelHeight) {
  if (pixelWidth <= 0 || pixelHeight <= 0) return;
  std::vector<std::string> todo;
  // A path listed twice is decoded once.
  std::set<std::string> seen;
  for (const std::string& path : paths) {
    Key key{path, pixelWidth, pixelHeight};
    if (!IsSvg(path) || !seen.insert(path).second || _images.count(key) ||
        _undecodable.count(key) || _refused.count(path) || !_resources->Exists(path))
      continue;
    todo.push_back(path);
  }
  if (todo.empty()) return;
  enum class Outcome { Left, Unreadable, Undecodable, Decoded };
  struct Result {
    Outcome outcome = Outcome::Left;
    std::shared_ptr<Image> image;
  };
  // Each worker takes every n-th file; only the files, the content folder (read only) and the
  // device's decoder (which only reads) are touched off the main thread, which waits here.
  const size_t workers = std::min<size_t>(
      todo.size(), std::clamp(std::thread::hardware_concurrency(), 1u, kPreloadWorkers));
  // The jobs capture these and the locals by reference, which holds because the loop below waits
  // for every future before the function returns.
  const Resources& resources = *_resources;
  RenderDevice& device = *_device;
  std::vector<std::future<std::vector<Result>>> futures;
  for (size_t first = 0; first < workers; ++first)
    futures.push_back(_jobs->Run([&, first] {
      std::vector<Result> results;
      for (size_t i = first; i < todo.size(); i += workers) {
        // Each file gets a result before anything can skip it, so position k in the list still
        // matches the worker's k-th file.
        Result& r = results.emplace_back();
        std::string bytes, why;
        if (!resources.ReadFile(todo[i], bytes, kMaxArtFileBytes)) {
          r.outcome = Outcome::Unreadable;  // said by the read
          continue;
        }
        // Fresh copies for each file, since CheckAndSize may change them.
        int w = pixelWidth, h = pixelHeight;
        if (CheckAndSize(bytes, todo[i], w, h, why) != Prepared::Ready)
          continue;  // GetImage says why
        r.image = std::make_shared<Image>();
        r.outcome =
            device.DecodeImage(bytes, todo[i], *r.image) ? Outcome::Decoded : Outcome::Undecodable;
      }
      return results;
    }));
  for (size_t first = 0; first < workers; ++first) {
    std::vector<Result> results = futures[first].get();
    for (size_t k = 0; k < results.size(); ++k) {
      const std::string& path = todo[first + k * workers];
      Key key{path, pixelWidth, pixelHeight};
      switch (results[k].outcome) {
        case Outcome::Left:
          break;
        case Outcome::Unreadable:
          // Stored as the bare path, which DecodeInput looks up, so GetImage won't read the file
          // again.
          _refused.insert(path);
          break;
        case Outcome::Undecodable:
          ++_loads;
          _undecodable.insert(std::move(key));
          break;
        case Outcome::Decoded:
          ++_loads;
          _images.emplace(std::move(key), std::move(results[k].image));
          break;
      }
    }
  }
}

bool TextureCache::SvgPixelSize(std::string_view path, Vector2 worldSize, float pixelsPerUnit,
                                int& width, int& height) {
  // Falls back to the logical scale, not the window's; callers wanting window pixels pass
  // DisplayPixelsPerUnit() themselves.
  float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : _ppu;
  float dw = 0, dh = 0;
  if (!DocumentSize(path, dw, dh)) return false;
  float ww = worldSize.x, wh = worldSize.y;
  // With no world size the document's units become pixels, as ppu cancels out below. With {2, 0},
  // a 100 × 50 document and 192 pixels per unit, wh is 1 and the result is 384 × 192.
  if (ww <= 0 && wh <= 0) {
    ww = dw / ppu;
    wh = dh / ppu;
  } else if (ww <= 0) {
    ww = wh * dw / dh;
  } else if (wh <= 0) {
    wh = ww * dh / dw;
  }
  width = std::max(1, static_cast<int>(std::lround(ww * ppu)));
  height = std::max(1, static_cast<int>(std::lround(wh * ppu)));
  return true;
}

float TextureCache::DisplayPixelsPerUnit() const {
  // A scale of 0.5 turns 192 pixels per unit into 96; a scale that isn't positive leaves the
  // logical value.
  const float scale = _device->PixelScale();
  return scale > 0 ? _ppu * scale : _ppu;
}

Sprite TextureCache::SvgSprite(std::string_view path, Vector2 worldSize, float pixelsPerUnit,
                               Vector2 pivot) {
  float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : DisplayPixelsPerUnit();
  int w = 0, h = 0;
  if (!SvgPixelSize(path, worldSize, ppu, w, h)) return {};
  auto tex = Get(path, w, h);
  if (!tex) return {};
  // Fitted into the largest raster (FitRasterSize): fewer pixels per unit, the same world size.
  if (tex->Width() < w) ppu *= static_cast<float>(tex->Width()) / static_cast<float>(w);
  // If 1000 pixels were asked for at 192 per unit and the texture came out 500 wide, ppu is now
  // 96, and 500 / 96 is the same width in units as 1000 / 192.
  return Sprite(tex, {0, 0, tex->Width(), tex->Height()}, pivot, ppu);
}

size_t TextureCache::UnloadUnused() {
  // A count of 1 means the map holds the only reference. A texture that Prepare kept has a second
  // one in its preparation, so it stays.
  auto unused = [](const auto& entry) { return entry.second.use_count() == 1; };
  return std::erase_if(_textures, unused) + std::erase_if(_images, unused);
}

size_t TextureCache::UnloadUnused(std::string_view path) {
  auto unused = [path](const auto& entry) {
    return std::get<0>(entry.first) == path && entry.second.use_count() == 1;
  };
  return std::erase_if(_textures, unused) + std::erase_if(_images, unused);
}

}  // namespace eng
