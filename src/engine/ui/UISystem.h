#pragma once
// The UI pass: lays out, hit tests and draws every ScreenCanvas of the active scene.
//
//   app.AddSystem<eng::UISystem>(app);   // after PointerInput and RenderSystem (RunApp does it)
//
// Each frame:
//   BeginFrame — right after the pointer is read: routes it (see Button.h and PointerInput.h).
//                A press on a hit-testable UI element is claimed for the UI, so the play field
//                and the painting kit never see it; its release over the same interactable
//                button clicks the button (OnClick runs here). While the world holds a press
//                whose pointer — or whose painting point (the pointer plus the PaintSystem's
//                offset, when there is a PaintSystem) — is over a hit-testable UI element, the
//                world sees the pointer as not held that frame: a stroke passing over a button
//                neither paints under it nor clicks it.
//   Render     — after every camera (a ScreenOverlay of the RenderSystem): canvases by SortOrder
//                then scene order, each in hierarchy order (see ScreenCanvas.h). Then, until
//                none is left, one graphic on the canvases' hidden nodes (the screens not shown
//                yet) makes what its first draw would (UIGraphic::PrepareAhead: text rasterised,
//                art at its size): the frame a screen first shows finds it ready. Once a pass
//                finds nothing to make, it stops until the next scene.
// Layout runs before each use (hit testing, drawing) from the current state of the nodes, so a hit
// test sees the layout as it was last drawn unless something moved in between; Layout() runs it
// on demand (tests, tools).
//
// Screen: the RenderSystem's logical screen when there is one, else SetScreenSize (tests;
// default 1080 × 1920). Raster density: the canvas scale × the device's PixelScale.
//
// No heap allocation per frame once its lists have grown (reserved for 512 graphics and 256 hit
// targets), apart from what the graphics themselves do when their text or raster size changes.

#include <cstdint>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class Button;
class Node;
class PointerInput;
class ScreenCanvas;
class UIGraphic;
struct UIDrawArgs;

class UISystem : public AppSystem, public ScreenOverlay {
 public:
  explicit UISystem(App& app);
  ~UISystem() override;

  void SetScreenSize(int width, int height) {
    _screenW = width;
    _screenH = height;
  }
  int ScreenWidth() const;
  int ScreenHeight() const;

  // Lays out every canvas of the active scene now.
  void Layout();

  // The topmost hit-testable element under a screen point (logical pixels, y down), from the last
  // layout. `button` is the button that would take a press there (null when the element is not
  // on an interactable button).
  struct Hit {
    bool any = false;
    Button* button = nullptr;
  };
  Hit HitTest(Vector2 screenPoint) const;

  // Routes the pointer for this frame (what the BeginFrame phase does).
  void RoutePointer(PointerInput& input);

  void OnPhase(FramePhase phase, App& app) override;
  void DrawOverlay(RenderContext& context) override;

  // Graphics drawn by the last pass, and canvases laid out by the last layout.
  int DrawnCount() const { return _drawn; }
  int CanvasCount() const { return static_cast<int>(_canvases.size()); }

 private:
  struct DrawItem {
    UIGraphic* graphic;
    Rect rect;
    Affine2 toScreen;
    float alpha;
    float unitPixels;
  };
  struct HitItem {
    Rect rect;
    Affine2 toScreen;
    Button* button;  // the nearest button at or above the element (may be null)
    bool interactable;
  };
  struct WalkState {
    Rect rect;
    Affine2 toScreen;
    float alpha;
    float unitPixels;
    bool interactable;
    bool blocks;
    Button* button;
  };
  // The state a walk starts from at a canvas's root.
  static WalkState RootState(const ScreenCanvas& canvas, float pixelScale);
  void Walk(Node& node, WalkState state, bool isCanvasRoot);
  // Prepares the first graphic below `node` (hidden nodes included) that has something to make;
  // true once one did.
  bool PrepareAhead(Node& node, WalkState state, bool isCanvasRoot, UIDrawArgs& args);

  App& _app;
  int _screenW = 1080, _screenH = 1920;
  std::vector<ScreenCanvas*> _canvases;
  // Set once a pass over the canvases' hidden graphics found nothing to make: one of the
  // canvases then (gone with its scene, so a new scene is prepared again).
  Ref<ScreenCanvas> _prepared;
  std::vector<DrawItem> _draw;
  std::vector<HitItem> _hits;
  Ref<Button> _pressed;
  int _drawn = 0;
};

}  // namespace eng
