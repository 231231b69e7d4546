/*
 * Text becomes up to two cached textures, a fill and an optional outline, drawn as quads that the
 * node transforms. Draw and WorldSize both call Refresh first, so either can cause the
 * rasterising, and both divide texture pixels by the pixel density to get world units.
 */
#include "engine/render/TextRenderer.h"

#include <cmath>

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderSystem.h"

namespace eng {

int TextRenderer::PixelSize() const {
  // A size of 0.5 at 100 pixels per unit gives 50; tiny or negative sizes end up at 1.
  long px = std::lround(_fontSize * _ppu);
  return px < 1 ? 1 : static_cast<int>(px);
}

RenderDevice* TextRenderer::FindDevice() const {
  auto* rs = GetApp().GetSystem<RenderSystem>();
  return rs ? &rs->Device() : nullptr;
}

// Returns a reference, so the empty fallback is static to outlive the call.
const std::string& TextRenderer::ResolveFont() const {
  static const std::string kNone;
  if (!_fontPath.empty()) return _fontPath;
  auto* rs = GetApp().GetSystem<RenderSystem>();
  return rs ? rs->DefaultFont() : kNone;
}

void TextRenderer::Refresh(RenderDevice& device, const std::string& font) {
  int px = PixelSize();
  if (_madeText == _text && _madeFont == font && _madePx == px && _madeOutline == _outline &&
      _madeAlign == _align)
    return;
  // The inputs are recorded before rasterising, so a null result is not retried every frame but
  // only after an input changes.
  _madeText = _text;
  _madeFont = font;
  _madePx = px;
  _madeOutline = _outline;
  _madeAlign = _align;
  _fill.reset();
  _ring.reset();
  if (_text.empty() || font.empty()) return;
  _fill = device.RasterizeText(_text, font, px, 0, _align);
  if (_outline > 0) _ring = device.RasterizeText(_text, font, px, _outline, _align);
  ++_rasterCount;
}

Vector2 TextRenderer::WorldSize() {
  RenderDevice* dev = FindDevice();
  if (!dev) return {};
  Refresh(*dev, ResolveFont());
  if (!_fill) return {};
  return {_fill->Width() / _ppu, _fill->Height() / _ppu};
}

void TextRenderer::Draw(RenderContext& context) {
  Refresh(context.Device(), ResolveFont());
  if (!_fill) return;
  float fw = _fill->Width() / _ppu, fh = _fill->Height() / _ppu;
  // Shifts the block's centre by half its width: a left-aligned block 2 units wide gets 1 and
  // spans 0 to 2.
  float cx = _align == TextAlign::Left ? fw * 0.5f : _align == TextAlign::Right ? -fw * 0.5f : 0.0f;
  const Node& n = GetNode();
  auto quad = [&](float w, float h, Vector3(&out)[4]) {
    out[0] = n.TransformPoint({cx - w * 0.5f, -h * 0.5f, 0});
    out[1] = n.TransformPoint({cx + w * 0.5f, -h * 0.5f, 0});
    out[2] = n.TransformPoint({cx + w * 0.5f, h * 0.5f, 0});
    out[3] = n.TransformPoint({cx - w * 0.5f, h * 0.5f, 0});
  };
  Vector3 c[4];
  // Drawn first so the fill lies on top, and centred on the same point although its texture may
  // differ in size. Its alpha is multiplied by the text's, so both fade together.
  if (_ring) {
    Color oc = _outlineColor;
    oc.a *= _color.a;
    quad(_ring->Width() / _ppu, _ring->Height() / _ppu, c);
    context.DrawQuad(_ring.get(), {}, c, oc);
  }
  quad(fw, fh, c);
  context.DrawQuad(_fill.get(), {}, c, _color);
}

}  // namespace eng
