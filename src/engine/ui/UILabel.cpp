/*
 * Rasterises a label's text into a fill texture and, with an outline, a ring texture, then draws
 * them as tinted quads from back to front: shadow, ring, text. Both DrawUI and PrepareAhead go
 * through Refresh, which compares the values behind the last raster with the current ones and does
 * nothing when they match.
 */
#include "engine/ui/UILabel.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"

namespace eng {

void UILabel::Refresh(UIDrawArgs& args) {
  if (!args.device) return;
  const std::string& font = !_fontPath.empty() ? _fontPath
                            : args.defaultFont ? *args.defaultFont
                                               : _fontPath;
  long pxl = std::lround(_fontSize * args.unitPixels);
  int px = pxl < 1 ? 1 : pxl > 2048 ? 2048 : static_cast<int>(pxl);
  int outline =
      _outline > 0 ? std::max(1, static_cast<int>(std::lround(_outline * args.unitPixels))) : 0;
  if (_madeText == _text && _madeFont == font && _madePx == px && _madeOutline == outline &&
      _madeAlign == _align)
    return;
  // Recorded before rasterising, so text that yields no texture is not tried again on every draw.
  _madeText = _text;
  _madeFont = font;
  _madePx = px;
  _madeOutline = outline;
  _madeAlign = _align;
  _fill.reset();
  _ring.reset();
  _blockSize = {};
  if (_text.empty() || font.empty()) return;
  _fill = args.device->RasterizeText(_text, font, px, 0, _align);
  if (_fill && outline > 0) _ring = args.device->RasterizeText(_text, font, px, outline, _align);
  ++_rasterCount;
  if (_fill)
    _blockSize = {static_cast<float>(_fill->Width()) / args.unitPixels,
                  static_cast<float>(_fill->Height()) / args.unitPixels};
}

// The rectangle is ignored because fitting scales the finished texture and does not affect the
// raster.
bool UILabel::PrepareAhead(UIDrawArgs& args, const Rect&) {
  const int before = _rasterCount;
  Refresh(args);
  return _rasterCount != before;
}

void UILabel::DrawUI(UIDrawArgs& args, const Rect& rect, const Affine2& m) {
  Refresh(args);
  if (!_fill) return;
  Color color = Tinted(args);
  if (color.a <= 0) return;
  // Uses the rounded pixel size, so rounding does not alter the drawn size: 60 units made at 91
  // pixels are still drawn as 60.
  float up = static_cast<float>(_madePx) / _fontSize;  // raster pixels per canvas unit
  float bw = static_cast<float>(_fill->Width()) / up, bh = static_cast<float>(_fill->Height()) / up;
  float k = 1;
  if (_shrink) {
    if (rect.width > 0 && bw > rect.width) k = rect.width / bw;
    // Tests the height left after the width's shrink. A 400 × 100 block in 200 × 40 gets 0.5, is
    // still 50 high, and ends at 0.4, or 160 × 40.
    if (rect.height > 0 && bh * k > rect.height) k = rect.height / bh;
  }
  bw *= k;
  bh *= k;
  // The block's centre in the rectangle.
  float cx = _align == TextAlign::Left    ? rect.x + bw * 0.5f
             : _align == TextAlign::Right ? rect.x + rect.width - bw * 0.5f
                                          : rect.x + rect.width * 0.5f;
  float cy = _valign == VerticalAlign::Top      ? rect.y + rect.height - bh * 0.5f
             : _valign == VerticalAlign::Bottom ? rect.y + bh * 0.5f
                                                : rect.y + rect.height * 0.5f;
  // Each texture keeps its own size around the shared centre, so ring and fill line up even when
  // their sizes differ.
  auto quad = [&](const Texture& tex, Vector2 offset, Color c) {
    float w = static_cast<float>(tex.Width()) / up * k,
          h = static_cast<float>(tex.Height()) / up * k;
    float x0 = cx + offset.x - w * 0.5f, y0 = cy + offset.y - h * 0.5f;
    Vector2 px[4] = {m.Apply({x0, y0}), m.Apply({x0 + w, y0}), m.Apply({x0 + w, y0 + h}),
                     m.Apply({x0, y0 + h})};
    args.context.DrawQuadPixelsUv(&tex, {0, 0, 1, 1}, px, c);
  };
  if (_shadowOffset.x != 0 || _shadowOffset.y != 0) {
    Color sc = _shadowColor;
    // The text's alpha, groups included, fades the shadow along with it.
    sc.a *= color.a;
    if (_ring) quad(*_ring, _shadowOffset, sc);
    quad(*_fill, _shadowOffset, sc);
  }
  if (_ring) {
    Color oc = _outlineColor;
    oc.a *= color.a;
    quad(*_ring, {}, oc);
  }
  quad(*_fill, {}, color);
}

}  // namespace eng
