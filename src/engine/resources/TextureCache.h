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
//
// Big art that a later frame shows all at once (the win rosette) can be rasterised ahead of time:
// Prepare reads and checks the file at once and rasterises it on a worker thread; each frame
// (Pump, at the start of the frame) then moves a finished raster into its texture a band of rows
// at a time (about kPrepareUploadBytes a frame, shared by all the preparations under way), so the
// frame that first draws the art finds it ready and pays nothing. A prepared texture is held until
// SvgSprite/Get asks for it (housekeeping leaves it alone until then), and from then on it is an
// ordinary entry: dropped once nothing holds it. Asked for before it is ready, what is left is
// finished there and then, as a cache miss would. A raster that fails ahead of time says so once
// and the art loads as usual when first asked for. Builds without threads rasterise in Prepare
// itself. Preparing art that is cached already keeps that texture for the next time it is asked for
// (nothing is rasterised again, and a screen that lets go of it meanwhile doesn't drop it).

#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/app/App.h"
#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"

namespace eng {

class TextureCache : public AppSystem {
 public:
  // Prepare rasterises on the jobs of the App the cache belongs to.
  TextureCache(RenderDevice& device, Resources& resources, Jobs& jobs)
      : _device(&device), _resources(&resources), _jobs(&jobs) {}

  // The texture of a content file; nullptr (logged) when it cannot be read or decoded.
  std::shared_ptr<Texture> Get(std::string_view path, int pixelWidth = 0, int pixelHeight = 0);
  // A CPU image of a content file (shape masks for the painting kit), cached like textures.
  std::shared_ptr<const Image> GetImage(std::string_view path, int pixelWidth = 0,
                                        int pixelHeight = 0);

  // Decodes, spread over a few of the App's jobs, the CPU images of the SVG files in `paths` at
  // pixelWidth × pixelHeight (both above 0) that are not cached yet, so that GetImage finds them
  // at once; for a check that decodes many files. A file the workers could not check or decode is
  // left for GetImage, which says why as it always does (once: what the workers' reads and decodes
  // logged is not logged again).
  void PreloadImages(const std::vector<std::string>& paths, int pixelWidth, int pixelHeight);
  static constexpr unsigned kPreloadWorkers = 8;

  // Main-camera pixels per world unit (on the logical screen).
  float PixelsPerUnit() const { return _ppu; }
  // What SvgSprite rasterises at when the call gives no pixels per unit: PixelsPerUnit() in the
  // window's real pixels (a 540 × 960 window gets art of half the size, a 1440 × 2560 one of 4/3:
  // one texel per window pixel, so the art lands texel for pixel and is drawn for the least on
  // every window). Art that must look the same on every window (what a scoring camera counts)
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

  // Starts rasterising the texture SvgSprite(path, worldSize, pixelsPerUnit) would give, ahead of
  // time (see above); when it is cached already, keeps it until it is asked for again. Nothing
  // happens when it is being prepared already, or when the file can't be read or is refused
  // (logged once, as SvgSprite would).
  void Prepare(std::string_view path, Vector2 worldSize, float pixelsPerUnit = 0);
  // One frame's share of the preparations: takes finished rasters and uploads a band of each.
  // The cache calls it at the start of every frame.
  void Pump();
  // Preparations not asked for yet (ready or not), and those of them not ready yet.
  size_t PreparedCount() const { return _preparing.size(); }
  size_t PreparingCount() const;
  static constexpr size_t kPrepareUploadBytes = size_t{1} << 20;

  void OnPhase(FramePhase phase, App&) override {
    if (phase == FramePhase::BeginFrame && !_preparing.empty()) Pump();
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
  // Art being rasterised ahead of time (Prepare).
  struct Preparation {
    std::shared_ptr<Image> image;  // written by the worker until `raster` is ready
    std::future<bool> raster;      // invalid once taken
    std::shared_ptr<Texture> texture;
    int uploadedRows = 0;
  };
  // The file's bytes ready for the device to decode (read, checked, sized); false (logged) when
  // it can't be read or is refused.
  bool DecodeInput(std::string_view path, int& w, int& h, std::string& bytes);
  bool Decode(std::string_view path, int w, int h, Image& out);
  // A file's bytes passed through its checks and, an SVG asked for at a size (both sides above 0),
  // fitted within kMaxArtPixels and given that size. Touches nothing of the cache (its workers
  // call it too); `why` says what the checks refused.
  enum class Prepared { Ready, Refused, NoSizedRoot };
  static Prepared CheckAndSize(std::string& bytes, std::string_view path, int& w, int& h,
                               std::string& why);
  // Moves up to `maxRows` more rows (all when <= 0) of a finished raster into its texture; false
  // when the raster failed (said once). `wait`: wait for the worker rather than come back later.
  bool Advance(const Key& key, Preparation& p, int maxRows, bool wait);
  // The prepared texture of `key` (finished at once if need be), now an ordinary entry; nullptr
  // when nothing was prepared for it or the preparation failed.
  std::shared_ptr<Texture> TakePrepared(const Key& key);
  bool DocumentSize(std::string_view path, float& w, float& h);
  bool Refuse(std::string_view path, const std::string& why);
  // Scales w × h down, aspect kept, until neither side is over kMaxArtPixels.
  static void FitRasterSize(int& w, int& h);

  RenderDevice* _device;
  Resources* _resources;
  Jobs* _jobs;
  float _ppu = 192.0f;  // 1920 px tall / (2 × 5 units): the default camera on a 1080 × 1920 screen
  std::map<Key, std::shared_ptr<Texture>> _textures;
  std::map<Key, std::shared_ptr<const Image>> _images;
  std::map<std::string, std::pair<float, float>, std::less<>> _docSizes;
  size_t _loads = 0;
  // Art refused by its checks (ArtCheck.h) or unreadable: logged once, then drawn as nothing.
  std::set<std::string, std::less<>> _refused;
  // Images a preload's decoder refused (and logged): GetImage gives nothing for them.
  std::set<Key> _undecodable;
  // Last: destroyed first, so a worker still rasterising is waited for while all else is intact.
  std::map<Key, Preparation> _preparing;
};

}  // namespace eng
