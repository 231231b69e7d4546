#pragma once
// A UI image: a sprite (from SVG or PNG art) or a flat colour, drawn into its node's rectangle.
//
// Source:
//   SetSource("art/ui/panel.svg") — content art through the App's TextureCache. SVG art is
//       rasterised at the pixel size it is drawn at on the real window (rectangle size × the
//       canvas scale × real pixels per logical pixel), so it stays sharp on every window; it is
//       rasterised again only when that size changes (a window resize, a layout change). Local
//       scales of the node and its parents (animations) do not change the raster size: they
//       scale the texture. The cache keeps one texture per file and pixel size. PNG art loads at
//       its own size.
//   SetSprite(sprite) — a texture rectangle given directly.
//   Neither — a flat rectangle in Color().
//   Art that cannot be loaded draws nothing; the cache logs it once per size.
//
// Types:
//   Simple — the sprite stretched over the rectangle (PreserveAspect: fitted inside it, centred).
//   Sliced — nine-slice: the Border (left, bottom, right, top) of the art stays its size, the
//            edges stretch along one axis and the centre along both. The border is in the art's
//            own units: document units for SVG, pixels for PNG and sprites; one art unit is drawn
//            as BorderScale canvas units. SVG is rasterised at its document size × BorderScale ×
//            the drawn density, so corners are sharp. A rectangle smaller than the two borders
//            shrinks them proportionally.
//   Filled — only FillAmount (0..1) of the image shows:
//            Horizontal — from the left (origin 0) or the right (origin 1)
//            Vertical   — from the bottom (origin 0) or the top (origin 1)
//            Radial360  — a pie sweeping from the bottom (0), right (1), top (2) or left (3) edge's
//                         middle, clockwise unless FillClockwise is false.
//            FillAmount 0 draws nothing, 1 the whole image.
// Colour multiplies the art (white shows it as it is); groups' alpha multiplies in.
// Raycast target by default.

#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/ui/UIGraphic.h"

namespace eng {

class Texture;

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

struct Border {
  float left = 0, bottom = 0, right = 0, top = 0;
};

class UIImage : public UIGraphic {
 public:
  UIImage() : UIGraphic(true) {}
  explicit UIImage(std::string source) : UIGraphic(true), _source(std::move(source)) {}

  const std::string& Source() const { return _source; }
  void SetSource(std::string path);
  const Sprite& GetSprite() const { return _sprite; }
  void SetSprite(Sprite sprite);

  ImageType Type() const { return _type; }
  void SetType(ImageType t) { _type = t; }
  bool PreserveAspect() const { return _preserveAspect; }
  void SetPreserveAspect(bool on) { _preserveAspect = on; }

  Border GetBorder() const { return _border; }
  void SetBorder(Border b) { _border = b; }
  void SetBorder(float all) { _border = {all, all, all, all}; }
  float BorderScale() const { return _borderScale; }
  void SetBorderScale(float s) {
    if (s > 0) _borderScale = s;
  }

  FillMethod GetFillMethod() const { return _fillMethod; }
  void SetFillMethod(FillMethod m) { _fillMethod = m; }
  int FillOrigin() const { return _fillOrigin; }
  void SetFillOrigin(int origin) { _fillOrigin = origin; }
  bool FillClockwise() const { return _clockwise; }
  void SetFillClockwise(bool on) { _clockwise = on; }
  float FillAmount() const { return _fill; }
  void SetFillAmount(float f) { _fill = f < 0 ? 0 : f > 1 ? 1 : f; }

  // The texture drawn last (tests look at its size), and how often art was fetched for a new size.
  const std::shared_ptr<Texture>& CurrentTexture() const { return _texture; }
  int RasterRequests() const { return _requests; }

  void DrawUI(UIDrawArgs& args, const Rect& rect, const Affine2& toScreen) override;
  bool PrepareAhead(UIDrawArgs& args, const Rect& rect) override;

 private:
  bool Prepare(UIDrawArgs& args, const Rect& rect);
  void DrawQuadPart(UIDrawArgs& args, const Affine2& m, Rect part, Rect uv, Color color);
  void DrawSliced(UIDrawArgs& args, const Rect& rect, const Affine2& m, Color color);
  void DrawRadial(UIDrawArgs& args, const Rect& rect, const Affine2& m, Color color);
  Rect FittedRect(const Rect& rect) const;
  float ArtAspect() const;

  std::string _source;
  Sprite _sprite;
  ImageType _type = ImageType::Simple;
  bool _preserveAspect = false;
  Border _border;
  float _borderScale = 1;
  FillMethod _fillMethod = FillMethod::Horizontal;
  int _fillOrigin = 0;
  bool _clockwise = true;
  float _fill = 1;

  // The texture and what it was made for.
  std::shared_ptr<Texture> _texture;
  Rect _uv{0, 0, 1, 1};
  int _madeW = -1, _madeH = -1;
  bool _madeFailed = false;
  float _docW = 0, _docH = 0;  // SVG document size (0: unknown yet)
  bool _docKnown = false;
  int _requests = 0;
};

}  // namespace eng
