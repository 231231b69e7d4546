#pragma once
// Base of the UI components that draw (UIImage, UILabel).
//
// A graphic draws into its node's rectangle (the node's RectTransform, or the nearest one above
// it, or the canvas), in the UISystem's pass over the world. It is drawn when its node is active in
// the scene and the component is enabled; its colour's alpha is multiplied by every CanvasGroup
// above it.
//
// RaycastTarget: whether the graphic's rectangle takes part in hit testing (see Button.h). A press
// on a raycast target belongs to the UI, whether or not a button is there.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class RenderContext;
class RenderDevice;
class TextureCache;

// What a graphic gets when it draws.
struct UIDrawArgs {
  RenderContext& context;
  RenderDevice* device = nullptr;  // null in tests without rendering
  TextureCache* cache = nullptr;   // null when the App has no TextureCache
  const std::string* defaultFont = nullptr;
  float unitPixels = 1;  // real screen pixels per canvas unit at scale 1 (the raster density)
  float alpha = 1;       // product of the CanvasGroups above the graphic
};

class UIGraphic : public Component {
 public:
  Color GetColor() const { return _color; }
  void SetColor(Color c) { _color = c; }
  bool RaycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool on) { _raycastTarget = on; }

  // Draws into `rect` (own units, pivot at the origin), mapped to the screen by `toScreen`.
  virtual void DrawUI(UIDrawArgs& args, const Rect& rect, const Affine2& toScreen) = 0;
  // Makes now what a first draw into `rect` would make (rasterised text, art at its size), for a
  // graphic not shown yet; true when there was something to make. Nothing is drawn.
  virtual bool PrepareAhead(UIDrawArgs&, const Rect&) { return false; }

 protected:
  explicit UIGraphic(bool raycastTarget) : _raycastTarget(raycastTarget) {}
  // Colour with the groups' alpha applied.
  Color Tinted(const UIDrawArgs& args) const {
    Color c = _color;
    c.a *= args.alpha;
    return c;
  }

 private:
  Color _color = Color::White();
  bool _raycastTarget;
};

}  // namespace eng
