#pragma once
// A UI text label: TTF text (the bundled Comfortaa unless another font is named) drawn into its
// node's rectangle.
//
//   Text        — UTF-8; '\n' breaks lines. SetText with the text already shown does nothing
//                 (and allocates nothing), so a label fed the same text every frame costs nothing.
//   FontSize    — canvas units (the height of a line of text on the 1080 × 1920 reference).
//   Alignment   — horizontal (Left, Center, Right) and vertical (Top, Middle, Bottom) in the
//                 rectangle; lines are aligned among themselves the same way horizontally.
//   Outline     — a ring OutlineWidth canvas units wide in OutlineColor, under the text.
//   Shadow      — a copy of the text (and ring) in ShadowColor, moved by ShadowOffset canvas units
//                 (x right, y up), under everything else. Offset (0, 0) means no shadow.
//   ShrinkToFit — a text block wider or taller than the rectangle is drawn smaller to fit it,
//                 keeping its shape (on by default), so a long word never spills off a button.
// Colours tint the white raster: changing them costs nothing.
//
// Rasterising: the text is rasterised at FontSize × the drawn density (real pixels per canvas
// unit, see UIGraphic.h), when it is next drawn after its text, font, size, outline or alignment
// changed, or the window's density changed. Nothing else re-rasterises it; local scales
// (animations) scale the texture. Not a raycast target by default.

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/RenderDevice.h"
#include "engine/ui/UIGraphic.h"

namespace eng {

class Texture;

enum class VerticalAlign { Top, Middle, Bottom };

class UILabel : public UIGraphic {
 public:
  UILabel() : UIGraphic(false) {}
  explicit UILabel(std::string_view text, float fontSize = 60)
      : UIGraphic(false), _text(text), _fontSize(fontSize) {}

  const std::string& Text() const { return _text; }
  void SetText(std::string_view text) {
    if (text == _text) return;
    _text.assign(text.data(), text.size());
  }

  float FontSize() const { return _fontSize; }
  void SetFontSize(float units) {
    if (units > 0) _fontSize = units;
  }
  const std::string& FontPath() const { return _fontPath; }
  void SetFontPath(std::string path) { _fontPath = std::move(path); }

  TextAlign Alignment() const { return _align; }
  void SetAlignment(TextAlign a) { _align = a; }
  VerticalAlign GetVerticalAlign() const { return _valign; }
  void SetVerticalAlign(VerticalAlign v) { _valign = v; }

  float OutlineWidth() const { return _outline; }
  void SetOutlineWidth(float units) { _outline = units < 0 ? 0 : units; }
  Color OutlineColor() const { return _outlineColor; }
  void SetOutlineColor(Color c) { _outlineColor = c; }
  Vector2 ShadowOffset() const { return _shadowOffset; }
  void SetShadowOffset(Vector2 o) { _shadowOffset = o; }
  Color ShadowColor() const { return _shadowColor; }
  void SetShadowColor(Color c) { _shadowColor = c; }
  bool ShrinkToFit() const { return _shrink; }
  void SetShrinkToFit(bool on) { _shrink = on; }

  // Times the text was rasterised (tests check what does and does not re-rasterise).
  int RasterCount() const { return _rasterCount; }
  // Size of the text block in canvas units at the last raster (0 × 0 before, or for "").
  Vector2 TextSize() const { return _blockSize; }

  void DrawUI(UIDrawArgs& args, const Rect& rect, const Affine2& toScreen) override;
  bool PrepareAhead(UIDrawArgs& args, const Rect& rect) override;

 private:
  void Refresh(UIDrawArgs& args);

  std::string _text;
  float _fontSize = 60;
  std::string _fontPath;
  TextAlign _align = TextAlign::Center;
  VerticalAlign _valign = VerticalAlign::Middle;
  float _outline = 0;
  Color _outlineColor = Color::Black();
  Vector2 _shadowOffset{};
  Color _shadowColor{0, 0, 0, 0.35f};
  bool _shrink = true;

  std::shared_ptr<Texture> _fill, _ring;
  std::string _madeText, _madeFont;
  int _madePx = -1, _madeOutline = -1;
  TextAlign _madeAlign = TextAlign::Center;
  Vector2 _blockSize{};
  int _rasterCount = 0;
};

}  // namespace eng
