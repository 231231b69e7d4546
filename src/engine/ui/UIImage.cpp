/*
 * Draws an image node as textured triangles in its rectangle's own units, mapped to the screen by
 * the given affine map. DrawUI first has Prepare settle the texture and its UV rectangle, then
 * hands over to the quad, nine-slice or radial path; PrepareAhead runs the same Prepare without
 * drawing. The size last asked of the cache is remembered, so art is fetched again only when that
 * size or the source changes. Rectangle y runs up while texture v runs down, which is why the
 * paths below pair the top edge with the smallest v.
 */
#include "engine/ui/UIImage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"
#include "engine/resources/TextureCache.h"

namespace eng {

namespace {

// Setting bit 0x20 turns ASCII capitals into small letters, so ".SVG" matches as well.
bool EndsWithSvg(const std::string& path) {
  if (path.size() < 4) return false;
  const char* e = path.c_str() + path.size() - 4;
  return e[0] == '.' && (e[1] | 0x20) == 's' && (e[2] | 0x20) == 'v' && (e[3] | 0x20) == 'g';
}

// Whole pixels for a length: 100 units at 1.5 pixels per unit give 150. Even a sliver gets one
// pixel, and each side is capped on its own.
int RasterSide(float units, float unitPixels) {
  long px = std::lround(units * unitPixels);
  return static_cast<int>(std::clamp(px, 1L, 4096L));
}

}  // namespace

void UIImage::SetSource(std::string path) {
  if (path == _source) return;
  _source = std::move(path);
  _sprite = {};
  _texture.reset();
  _madeW = _madeH = -1;
  _madeFailed = false;
  _docKnown = false;
  _docW = _docH = 0;
}

// Clearing the source also lets a later SetSource with the earlier path count as a change.
void UIImage::SetSprite(Sprite sprite) {
  _sprite = std::move(sprite);
  _source.clear();
  _texture.reset();
  _madeW = _madeH = -1;
  _madeFailed = false;
}

// Width over height of the art, or 0 while it is unknown.
float UIImage::ArtAspect() const {
  if (_sprite.Valid()) {
    IntRect r = _sprite.GetRect();
    return r.h > 0 ? static_cast<float>(r.w) / static_cast<float>(r.h) : 1.0f;
  }
  // The document size comes before the texture's, because an SVG raster takes the shape of the
  // rectangle it was made for, not that of the art.
  if (_docKnown && _docH > 0) return _docW / _docH;
  if (_texture && _texture->Height() > 0)
    return static_cast<float>(_texture->Width()) / static_cast<float>(_texture->Height());
  return 0;
}

// The largest centred rectangle with the art's aspect. Square art in 200 × 100 becomes 100 × 100,
// moved 50 to the right. With an unknown aspect the rectangle is returned unchanged.
Rect UIImage::FittedRect(const Rect& rect) const {
  float aspect = ArtAspect();
  if (aspect <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
  if (rect.width / rect.height > aspect) {
    float w = rect.height * aspect;
    return {rect.x + (rect.width - w) * 0.5f, rect.y, w, rect.height};
  }
  float h = rect.width / aspect;
  return {rect.x, rect.y + (rect.height - h) * 0.5f, rect.width, h};
}

// Returns false when there is nothing to draw. True with a null texture means a flat colour, so
// callers must not take null for failure.
bool UIImage::Prepare(UIDrawArgs& args, const Rect& rect) {
  if (_sprite.Valid()) {
    _texture = _sprite.GetTexture();
    IntRect r = _sprite.GetRect();
    float tw = static_cast<float>(_texture->Width()), th = static_cast<float>(_texture->Height());
    // The sprite's pixel rectangle as fractions of its texture: x 32, width 64 in a texture 128
    // wide gives 0.25 and 0.5.
    _uv = {r.x / tw, r.y / th, r.w / tw, r.h / th};
    return true;
  }
  if (_source.empty()) {
    _texture.reset();
    return true;  // a flat colour
  }
  if (!args.cache) return false;
  _uv = {0, 0, 1, 1};
  if (!EndsWithSvg(_source)) {
    // Here the made size serves only as a flag: -1 is not asked yet, 0 is asked. A failed load is
    // therefore not repeated every frame.
    if (_madeW < 0) {
      _texture = args.cache->Get(_source);
      _madeW = _madeH = 0;
      ++_requests;
    }
    return _texture != nullptr;
  }
  if (!_docKnown) {
    // Set before the query, so a document that cannot be read stays at 0 × 0 and is not queried
    // again until the source changes.
    _docKnown = true;
    if (!args.cache->ArtDocumentSize(_source, _docW, _docH)) _docW = _docH = 0;
  }
  if (_docW <= 0 || _docH <= 0) return false;
  int w, h;
  if (_type == ImageType::Sliced) {
    // The rectangle plays no part here, so a resized panel keeps its raster. A document 64 wide at
    // border scale 2 and 1.5 pixels per unit gives 192 pixels.
    w = RasterSide(_docW * _borderScale, args.unitPixels);
    h = RasterSide(_docH * _borderScale, args.unitPixels);
  } else {
    Rect r = _preserveAspect ? FittedRect(rect) : rect;
    w = RasterSide(r.width, args.unitPixels);
    h = RasterSide(r.height, args.unitPixels);
  }
  if (w != _madeW || h != _madeH) {
    _madeW = w;
    _madeH = h;
    ++_requests;
    _texture = args.cache->Get(_source, w, h);
  }
  return _texture != nullptr;
}

void UIImage::DrawQuadPart(UIDrawArgs& args, const Affine2& m, Rect part, Rect uv, Color color) {
  if (part.width <= 0 || part.height <= 0) return;
  Vector2 px[4] = {m.Apply({part.x, part.y}), m.Apply({part.x + part.width, part.y}),
                   m.Apply({part.x + part.width, part.y + part.height}),
                   m.Apply({part.x, part.y + part.height})};
  args.context.DrawQuadPixelsUv(_texture.get(), uv, px, color);
}

void UIImage::DrawSliced(UIDrawArgs& args, const Rect& rect, const Affine2& m, Color color) {
  float artW, artH;
  if (_sprite.Valid()) {
    artW = static_cast<float>(_sprite.GetRect().w);
    artH = static_cast<float>(_sprite.GetRect().h);
  } else if (_docKnown && _docW > 0) {
    artW = _docW;
    artH = _docH;
  } else if (_texture) {
    artW = static_cast<float>(_texture->Width());
    artH = static_cast<float>(_texture->Height());
  } else {
    artW = artH = 1;
  }
  float L = _border.left * _borderScale, R = _border.right * _borderScale;
  float B = _border.bottom * _borderScale, T = _border.top * _borderScale;
  // Borders of 40 + 40 in a width of 60 are scaled by 0.75 to 30 + 30, leaving no centre. The UV
  // fractions below keep the full border, so corners are squeezed, not cropped.
  if (L + R > rect.width && L + R > 0) {
    float k = rect.width / (L + R);
    L *= k;
    R *= k;
  }
  if (B + T > rect.height && B + T > 0) {
    float k = rect.height / (B + T);
    B *= k;
    T *= k;
  }
  float xs[4] = {rect.x, rect.x + L, rect.x + rect.width - R, rect.x + rect.width};
  float ys[4] = {rect.y + rect.height, rect.y + rect.height - T, rect.y + B, rect.y};  // top down
  float fl = std::min(_border.left / artW, 1.0f), fr = std::min(_border.right / artW, 1.0f);
  float ft = std::min(_border.top / artH, 1.0f), fb = std::min(_border.bottom / artH, 1.0f);
  float us[4] = {_uv.x, _uv.x + _uv.width * fl, _uv.x + _uv.width * (1 - fr), _uv.x + _uv.width};
  float vs[4] = {_uv.y, _uv.y + _uv.height * ft, _uv.y + _uv.height * (1 - fb), _uv.y + _uv.height};
  Color32 c = Color32::From(color);
  RenderVertex v[16];
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      v[row * 4 + col] = {m.Apply({xs[col], ys[row]}), c, {us[col], vs[row]}};
  int idx[54];
  int n = 0;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      int tl = row * 4 + col;
      // Rows run top down, so tl + 4 is the cell's bottom-left corner. Neighbouring cells share
      // vertices: 16 serve all nine.
      int quad[6] = {tl + 4, tl + 5, tl + 1, tl + 4, tl + 1, tl};
      for (int q : quad) idx[n++] = q;
    }
  args.context.DrawVertices(_texture.get(), v, 16, idx, n);
}

void UIImage::DrawRadial(UIDrawArgs& args, const Rect& rect, const Affine2& m, Color color) {
  constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
  constexpr float kQuarter = kTau / 4.0f;
  float cx = rect.x + rect.width * 0.5f, cy = rect.y + rect.height * 0.5f;
  // Angles clockwise from straight up; the start is the middle of the origin edge.
  static constexpr float kStart[4] = {kTau / 2, kTau / 4, 0, kTau * 3 / 4};
  // The setter stores any integer, so the index is clamped here.
  float start = kStart[std::clamp(_fillOrigin, 0, 3)];
  float sweep = _fill * kTau;
  float dir = _clockwise ? 1.0f : -1.0f;
  Color32 c = Color32::From(color);
  auto vertexAt = [&](float phi) {
    float dx = std::sin(phi), dy = std::cos(phi);
    // Pushes the direction out to the edge of a square, which is then stretched to the rectangle.
    // The 45° directions thus meet the real corners whatever the aspect. The larger of the two
    // parts is never near zero.
    float k = 1.0f / std::max(std::fabs(dx), std::fabs(dy));
    float px = cx + dx * k * rect.width * 0.5f, py = cy + dy * k * rect.height * 0.5f;
    float u = _uv.x + (px - rect.x) / rect.width * _uv.width;
    float v = _uv.y + (1.0f - (py - rect.y) / rect.height) * _uv.height;
    return RenderVertex{m.Apply({px, py}), c, {u, v}};
  };
  RenderVertex v[8];
  int n = 0;
  v[n++] = {m.Apply({cx, cy}), c, {_uv.x + _uv.width * 0.5f, _uv.y + _uv.height * 0.5f}};
  v[n++] = vertexAt(start);
  // Corners of the square lie at 45° + k·90°; the first one past the start, in the sweep's
  // direction.
  float rel = std::fmod(dir * (kQuarter * 0.5f - start), kQuarter);
  // fmod keeps the sign of its first argument, so a negative remainder is moved on by a quarter
  // turn to the first corner ahead.
  if (rel <= 1e-6f) rel += kQuarter;
  // A quarter fill clockwise from the top passes one corner at 45° and ends at 90°, giving two
  // triangles. The limit of 7 keeps a slot for the end point.
  for (; rel < sweep && n < 7; rel += kQuarter) v[n++] = vertexAt(start + dir * rel);
  v[n++] = vertexAt(start + dir * sweep);
  int idx[18];
  int ni = 0;
  for (int i = 1; i + 1 < n; ++i) {
    idx[ni++] = 0;
    idx[ni++] = i;
    idx[ni++] = i + 1;
  }
  args.context.DrawVertices(_texture.get(), v, n, idx, ni);
}

bool UIImage::PrepareAhead(UIDrawArgs& args, const Rect& rect) {
  if (rect.width <= 0 || rect.height <= 0) return false;
  // The counter rises with each request for art, so one that yields no texture also returns true.
  const int before = _requests;
  Prepare(args, rect);
  return _requests != before;
}

void UIImage::DrawUI(UIDrawArgs& args, const Rect& rect, const Affine2& m) {
  if (rect.width <= 0 || rect.height <= 0) return;
  Color color = Tinted(args);
  // Leaving before Prepare means a fully transparent image fetches no art.
  if (color.a <= 0) return;
  if (!Prepare(args, rect)) return;
  switch (_type) {
    case ImageType::Simple:
      DrawQuadPart(args, m, _preserveAspect ? FittedRect(rect) : rect, _uv, color);
      return;
    case ImageType::Sliced:
      DrawSliced(args, rect, m, color);
      return;
    case ImageType::Filled:
      break;
  }
  // Tested after Prepare, so an empty bar already has its art when it starts to fill.
  if (_fill <= 0) return;
  Rect r = _preserveAspect ? FittedRect(rect) : rect;
  float f = _fill;
  Rect uv = _uv;
  switch (_fillMethod) {
    case FillMethod::Horizontal:
      if (_fillOrigin == 1) {
        // The UV rectangle is cut like the part, so the image is revealed, not squeezed: at 0.25
        // of a width of 200, the last 50 units show the last quarter of the art.
        DrawQuadPart(args, m, {r.x + r.width * (1 - f), r.y, r.width * f, r.height},
                     {uv.x + uv.width * (1 - f), uv.y, uv.width * f, uv.height}, color);
      } else {
        DrawQuadPart(args, m, {r.x, r.y, r.width * f, r.height},
                     {uv.x, uv.y, uv.width * f, uv.height}, color);
      }
      return;
    case FillMethod::Vertical:
      if (_fillOrigin == 1) {
        DrawQuadPart(args, m, {r.x, r.y + r.height * (1 - f), r.width, r.height * f},
                     {uv.x, uv.y, uv.width, uv.height * f}, color);
      } else {
        // Filling from the bottom skips the upper 1 - f of the art, since v starts at the top.
        DrawQuadPart(args, m, {r.x, r.y, r.width, r.height * f},
                     {uv.x, uv.y + uv.height * (1 - f), uv.width, uv.height * f}, color);
      }
      return;
    case FillMethod::Radial360:
      // DrawRadial thus gets only sweeps short of a full turn, which pass at most four corners.
      if (f >= 1) {
        DrawQuadPart(args, m, r, uv, color);
      } else {
        DrawRadial(args, r, m, color);
      }
      return;
  }
}

}  // namespace eng
