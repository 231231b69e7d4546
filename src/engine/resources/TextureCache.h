#pragma once
// Textures from content files, cached by path and pixel size.
//
// Every file is checked before it is decoded (ArtCheck.h: file size, picture size, SVG features
// the rasteriser can't finish in bounded time); a refused or unreadable file logs one line, the
// first time, and every later request for it gives nothing.
//
// PNG files load at their own size. SVG files rasterise at the pixel size asked (0 × 0 = the
// document's size; one side 0 = keep the document's aspect), fitted within kMaxArtPixels a side
// (aspect kept): on a window big enough to ask for more, the art is drawn stretched from the
// largest raster rather than refused, so art that passes its checks draws on every window. Entries
// are shared_ptr; UnloadUnused (the housekeeping pass) drops every entry nothing outside the cache
// holds.
//
// Sprites from SVG art at a world size: rasterise at the pixels the art covers on the logical
// 1080-wide screen through the main camera, i.e. worldSize × pixelsPerUnit, where pixelsPerUnit is
// the main camera's Camera::PixelsPerUnit(). Set it once with SetPixelsPerUnit or pass it per call.
//   auto& cache = *app.GetSystem<eng::TextureCache>();
//   cache.SetPixelsPerUnit(mainCamera.PixelsPerUnit());
//   eng::Sprite apple = cache.SvgSprite("art/apple.svg", {2.0f, 0});  // 2 units wide, aspect kept
//   node.AddComponent<eng::SpriteRenderer>(apple);                      // shows 2 units wide

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/app/App.h"
#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"

namespace eng {

class TextureCache : public AppSystem {
 public:
  TextureCache(RenderDevice& device, Resources& resources)
      : _device(&device), _resources(&resources) {}

  // The texture of a content file; nullptr (logged) when it cannot be read or decoded.
  std::shared_ptr<Texture> Get(std::string_view path, int pixelWidth = 0, int pixelHeight = 0);
  // A CPU image of a content file (shape masks for the painting kit), cached like textures.
  std::shared_ptr<const Image> GetImage(std::string_view path, int pixelWidth = 0,
                                        int pixelHeight = 0);

  // Main-camera pixels per world unit (on the logical screen).
  float PixelsPerUnit() const { return _ppu; }
  // What SvgSprite rasterises at when the call gives no pixels per unit: PixelsPerUnit() in the
  // window's real pixels when the window is smaller than the logical screen (a 540 × 960 window
  // gets art of half the size: one texel per window pixel, a quarter of the memory, and a quarter
  // of the texels to filter per frame), PixelsPerUnit() otherwise (larger windows scale the art
  // up, as before). Art that must look the same on every window (what a scoring camera counts)
  // passes PixelsPerUnit() explicitly.
  float DisplayPixelsPerUnit() const;
  void SetPixelsPerUnit(float ppu) {
    if (ppu > 0) _ppu = ppu;
  }

  // A sprite from SVG art that is `worldSize` units big (one side 0 = keep the document's
  // aspect), rasterised at worldSize × pixelsPerUnit pixels (pixelsPerUnit <= 0: the cache's).
  // An invalid sprite (logged) when the art cannot be loaded.
  Sprite SvgSprite(std::string_view path, Vector2 worldSize, float pixelsPerUnit = 0,
                   Vector2 pivot = {0.5f, 0.5f});
  // The pixel size SvgSprite would rasterise at (false when the document has no size).
  bool SvgPixelSize(std::string_view path, Vector2 worldSize, float pixelsPerUnit, int& width,
                    int& height);

  // The SVG document's size in its own units (width/height, else viewBox); false (logged) when the
  // file cannot be read or has no usable size. Remembered per file.
  bool ArtDocumentSize(std::string_view path, float& width, float& height) {
    return DocumentSize(path, width, height);
  }

  // Drops entries nothing else holds; returns how many were dropped.
  size_t UnloadUnused();
  // The same for the entries of one file only (every pixel size of it).
  size_t UnloadUnused(std::string_view path);
  RenderDevice& Device() const { return *_device; }
  size_t Count() const { return _textures.size() + _images.size(); }
  size_t Loads() const { return _loads; }  // decodes done (cache misses)

 private:
  using Key = std::tuple<std::string, int, int>;
  bool Decode(std::string_view path, int w, int h, Image& out);
  bool DocumentSize(std::string_view path, float& w, float& h);
  bool Refuse(std::string_view path, const std::string& why);
  // Scales w × h down, aspect kept, until neither side is over kMaxArtPixels.
  static void FitRasterSize(int& w, int& h);

  RenderDevice* _device;
  Resources* _resources;
  float _ppu = 192.0f;  // 1920 px tall / (2 × 5 units): the default camera on a 1080 × 1920 screen
  std::map<Key, std::shared_ptr<Texture>> _textures;
  std::map<Key, std::shared_ptr<const Image>> _images;
  std::map<std::string, std::pair<float, float>, std::less<>> _docSizes;
  size_t _loads = 0;
  // Art refused by its checks (ArtCheck.h) or unreadable: logged once, then drawn as nothing.
  std::set<std::string, std::less<>> _refused;
};

}  // namespace eng
