#pragma once
// The painting pass: an AppSystem working in the LateFrame phase (after every LateUpdate, so the
// brush and canvases are where this frame's logic put them).
//
//   auto& paint = app.AddSystem<eng::PaintSystem>();   // after PointerInput
//   paint.SetCamera(&paintCamera);
//   paint.SetPointerOffset({0, -200});                  // paint 200 screen pixels above the finger
//
// Each frame while the App's PointerInput is held and a camera is set:
//   1. the painting point is the pointer position plus PointerOffset() (logical screen pixels,
//      y down: a negative y is above the finger); the camera's ScreenPointToRay gives the ray;
//   2. for every Brush on an active node, enabled, with opacity > 0 and radius > 0, and every
//      enabled PaintSurface on an active node whose plane the ray meets at a point the brush's dab
//      reaches (the point may lie slightly outside the quad; the overlapping part is painted):
//      the brush paints there, with the surface's colour override if it has one. One brush thus
//      paints every surface under the point in the same frame;
//   3. a brush that painted a surface on the previous frame as well, without a press in between,
//      joins the two points with a line of dabs (PaintSurface::PaintLine) so a fast drag leaves no
//      gap; otherwise a fresh stroke starts with a single dab. Releasing the pointer, a new press,
//      a frame where the brush has opacity 0 (or is off) or where it does not reach the surface
//      breaks the line.
// Then, held or not, every surface's dirty rectangle is uploaded (PaintSurface::FlushUpload): at
// most one upload per surface per frame.
//
// The camera is held weakly: once destroyed, nothing is painted until another is set. A camera
// need not be enabled or render to serve for painting. Holding the pointer without a camera, or
// running without a PointerInput in the App, is logged once.
//
// Brushes (while active and enabled) and surfaces (from Awake to OnDestroy) register themselves
// with the App's PaintSystem; add the system before the scene is built. No heap allocation per
// frame once the registers and the stroke list have grown (they are reserved for 16 brushes, 64
// surfaces and 64 brush-surface strokes).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace eng {

class Brush;
class Camera;
class PaintSurface;

class PaintSystem : public AppSystem {
 public:
  PaintSystem();
  ~PaintSystem() override;
  PaintSystem(const PaintSystem&) = delete;
  PaintSystem& operator=(const PaintSystem&) = delete;

  void SetCamera(Camera* camera);
  Camera* GetCamera() const { return _camera.Get(); }
  // Screen pixels added to the pointer position (y down). Default (0, 0).
  void SetPointerOffset(Vector2 offset) { _offset = offset; }
  Vector2 PointerOffset() const { return _offset; }

  // One painting pass with the given pointer state (what the LateFrame phase does with the App's
  // PointerInput); benchmarks and tools without input drive it directly.
  void PaintPass(Log& log, bool held, bool pressed, Vector2 pointerPosition);
  void OnPhase(FramePhase phase, App& app) override;

  // Surfaces painted by the last pass (each counted once).
  int LastPaintedSurfaceCount() const { return _lastPainted; }

  // Registration (the components do it themselves).
  void Register(Brush& brush);
  void Unregister(Brush& brush);
  void Register(PaintSurface& surface);
  void Unregister(PaintSurface& surface);
  size_t BrushCount() const { return _brushes.size(); }
  size_t SurfaceCount() const { return _surfaces.size(); }

  // Canvases of surfaces torn down, kept for the next surfaces of the same size (see
  // PaintSurface.h, Reuse): a level built again takes the last one's instead of allocating and
  // creating them anew. `stale` is the part of the textures that may still show the last
  // surface's paint (the canvas itself is not cleared here). At most kMaxSpareCanvases are kept
  // (past that a canvas handed back is freed); housekeeping (DropSpareCanvases, which the game
  // adds to the App's housekeeping pass) frees those that sat unused through a whole pass.
  struct SpareCanvas {
    Image canvas;
    std::vector<uint8_t> strokeMask;
    std::shared_ptr<Texture> front, back;  // null: no texture kept with it
    IntRect stale;
    int passes = 0;  // housekeeping passes it sat through
  };
  static constexpr size_t kMaxSpareCanvases = 16;
  void KeepSpareCanvas(SpareCanvas spare);
  // A kept canvas of width × height (one with its textures first); false when none is kept.
  bool TakeSpareCanvas(int width, int height, SpareCanvas& out);
  size_t SpareCanvasCount() const { return _spares.size(); }
  // Frees the canvases kept since before the last pass; returns how many went.
  size_t DropSpareCanvases();

 private:
  struct Stroke {
    Brush* brush;
    PaintSurface* surface;
    Vector3 last;  // the point painted last, on the surface's plane
    int64_t pass;  // the pass that painted it
  };
  Stroke* FindStroke(const Brush* brush, const PaintSurface* surface);
  bool SurfaceHasStroke(const PaintSurface* surface) const;
  // Drops strokes not continued in this pass and ends the surfaces' strokes left without one.
  void DropStaleStrokes();
  void DropStrokesOf(const Brush* brush, const PaintSurface* surface);

  std::vector<Brush*> _brushes;
  std::vector<PaintSurface*> _surfaces;
  std::vector<Stroke> _strokes;
  std::vector<SpareCanvas> _spares;
  Ref<Camera> _camera;
  Vector2 _offset{};
  int64_t _pass = 0;
  int _lastPainted = 0;
  bool _warnedNoCamera = false;
  bool _warnedNoPointer = false;
};

}  // namespace eng
