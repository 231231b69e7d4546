#pragma once
// Text drawn at its node through the bundled TTF font.
//
// Size: FontSize() is in world units (the font's pixel size / PixelsPerUnit()); the text is
// rasterised at FontSize × PixelsPerUnit pixels, so set PixelsPerUnit to the main camera's for
// crisp glyphs (Camera::PixelsPerUnit). SetPixelSize sets the size in raster pixels instead.
// Alignment anchors the text block horizontally on the node (Left: the node is the left edge);
// vertically the block is centred on the node. Lines break at '\n'.
// Outline: OutlineWidth() in raster pixels (0 = none) drawn in OutlineColor() under the text.
// The text is re-rasterised only when text, size, font or outline width change; colours tint.
// Font: the RenderSystem's default font unless SetFontPath gives another file.

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"

namespace eng {

class TextRenderer : public Renderer {
 public:
  TextRenderer() = default;
  explicit TextRenderer(std::string text, float fontSize = 0.5f)
      : _text(std::move(text)), _fontSize(fontSize) {}

  const std::string& Text() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }

  float FontSize() const { return _fontSize; }
  void SetFontSize(float worldUnits) { _fontSize = worldUnits; }
  float PixelsPerUnit() const { return _ppu; }
  void SetPixelsPerUnit(float ppu) {
    if (ppu > 0) _ppu = ppu;
  }
  int PixelSize() const;
  void SetPixelSize(int pixels) { _fontSize = static_cast<float>(pixels) / _ppu; }

  Color GetColor() const { return _color; }
  void SetColor(Color c) { _color = c; }
  int OutlineWidth() const { return _outline; }
  void SetOutlineWidth(int pixels) { _outline = pixels < 0 ? 0 : pixels; }
  Color OutlineColor() const { return _outlineColor; }
  void SetOutlineColor(Color c) { _outlineColor = c; }
  TextAlign Alignment() const { return _align; }
  void SetAlignment(TextAlign a) { _align = a; }

  const std::string& FontPath() const { return _fontPath; }
  void SetFontPath(std::string path) { _fontPath = std::move(path); }

  // World size of the text block at scale 1 (rasterises if needed; zero without a device).
  Vector2 WorldSize();
  // Number of times the text was rasterised (tests check that colour changes do not).
  int RasterCount() const { return _rasterCount; }

  void Draw(RenderContext& context) override;

 private:
  void Refresh(RenderDevice& device, const std::string& font);
  RenderDevice* FindDevice() const;
  const std::string& ResolveFont() const;

  std::string _text;
  float _fontSize = 0.5f;
  float _ppu = 100.0f;
  Color _color = Color::White();
  int _outline = 0;
  Color _outlineColor = Color::Black();
  TextAlign _align = TextAlign::Center;
  std::string _fontPath;

  // What the textures were made from.
  std::shared_ptr<Texture> _fill, _ring;
  std::string _madeText, _madeFont;
  int _madePx = -1, _madeOutline = -1;
  TextAlign _madeAlign = TextAlign::Center;
  int _rasterCount = 0;
};

}  // namespace eng
