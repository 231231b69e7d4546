#pragma once
// A paintable surface: a CPU RGBA canvas mapped onto a world quad, drawn through a MeshRenderer
// whose texture is the canvas's streaming texture.
//
// Geometry. The quad is WorldSize() (world units at scale 1) centred on the node, in the plane
// z = the node's world z, turned by the node's z rotation and scaled by its scale (as the
// MeshRenderer draws it). Canvas pixel (0, 0) is the quad's top-left corner; pixel centres sit at
// +0.5. The canvas starts fully transparent.
//
// Drawing. When the surface awakes it uses the node's MeshRenderer, or adds one if the node has
// none, and sets that renderer's size (WorldSize), pivot (centre), UV rectangle (whole texture) and
// texture. If the App has a RenderSystem the surface creates its own streaming texture of the
// canvas size then; SetTexture gives one explicitly (benchmarks, tests with a fake device). The
// renderer stays a separate component: disabling painting does not hide the paint, and hiding the
// renderer (or putting the node on a layer only a hidden camera sees) does not stop painting.
//
// The enabled switch (Component::SetEnabled) decides whether the PaintSystem paints the surface;
// only enabled surfaces on active-in-hierarchy nodes are painted by it. The manual calls below
// (PaintDab, PaintLine, Clear) work regardless of the switch.
//
// Colour override. SetPaintColorOverride(c) makes every brush paint colour c (alpha included) on
// this surface instead of the brush's own colour; opacity, radius and the soft edge still come
// from the brush. One brush thus paints the stage colour on a visible canvas and opaque black on
// an invisible scoring canvas under the same point.
//
// Compositing. Paint goes over the canvas with straight (non-premultiplied) src-over alpha. Within
// one stroke the paint does not build up: the surface keeps a per-pixel stroke mask holding the
// strongest paint alpha the stroke has laid on that pixel, and a dab only adds the difference
// between its alpha and the mask (exactly what one src-over of the stroke's maximum alpha would
// give). Overlapping dabs of a line, or the same spot painted again and again, therefore leave an
// even soft edge instead of blotches, and a half-opacity brush stays half-opaque within a stroke.
// A new stroke paints over the previous ones as a fresh layer. Brushes painting one surface at
// the same time share its stroke (per pixel the strongest wins).
//
// Strokes. BeginStroke starts a fresh stroke; PaintDab/PaintLine start one themselves when none
// is running; EndStroke ends it (Clear does too). The PaintSystem begins and ends strokes as the
// pointer is pressed and released.
//
// Dirty rectangle. Every pixel a dab paints (raises above the stroke's alpha there) grows
// DirtyRect(), the bounding box of the pixels painted since the last flush; pixels a dab covers
// but leaves as they were do not. FlushUpload() sends that rectangle, and only that, to the texture
// and empties it; the PaintSystem calls it once per frame for every surface, after painting.
//
// Double buffering. The texture the surface makes itself is a pair: each flush uploads into the
// one the last frame did not draw (the GPU may still be drawing that frame, and an upload into a
// texture in use would wait for it), then draws that one. The pair's other texture lags one flush
// behind, so each upload also carries the rectangle of the flush before (LastUploadedRect()). A
// texture given with SetTexture is used alone.
//
// No heap allocation happens while painting: the canvas, the stroke mask and the dab table are
// sized when the surface awakes (or at its first use before that).
//
// Reuse. A surface torn down with its node hands its canvas, stroke mask and (when it made them
// itself) its texture pair to the App's PaintSystem, which keeps them for the next surface of the
// same size (PaintSystem::TakeSpareCanvas): a level built again takes the last one's canvases
// instead of allocating, zeroing and creating them anew. The taken canvas is cleared; of the
// textures only the part the last surface may have left paint in is sent again (its painted
// bounds and whatever it had not flushed yet), so the new surface starts exactly as a fresh one.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/paint/Brush.h"
#include "engine/render/Image.h"
#include "engine/render/Ray.h"
#include "engine/render/Texture.h"

namespace eng {

class MeshRenderer;
class PaintSystem;

class PaintSurface : public Component {
 public:
  static constexpr int kDefaultResolution = 512;
  // Dabs along a line are at most this fraction of the radius apart.
  static constexpr float kDabSpacing = 0.25f;
  // A dab smaller than this (in canvas pixels) is painted at this radius, so it always covers the
  // pixel under its centre.
  static constexpr float kMinPixelRadius = 0.75f;

  explicit PaintSurface(Vector2 worldSize = {1, 1}, int pixelWidth = kDefaultResolution,
                        int pixelHeight = kDefaultResolution);
  ~PaintSurface() override;

  // Geometry.
  Vector2 WorldSize() const { return _worldSize; }
  // Resizes the quad (and the renderer's quad); the canvas keeps its pixels.
  void SetWorldSize(Vector2 size);
  int PixelWidth() const { return _pixelW; }
  int PixelHeight() const { return _pixelH; }
  // World point to canvas pixel coordinates (x right, y down, (0, 0) the top-left corner of the
  // canvas), projected onto the quad's plane along z. Outside the quad gives coordinates outside
  // 0..width / 0..height.
  Vector2 WorldToPixel(Vector3 world) const;
  // Where `ray` meets the quad's plane at a distance >= 0 (the quad's bounds are not tested).
  bool IntersectPlane(const Ray& ray, Vector3& point) const;
  // True when a dab of `radius` world units centred at `planePoint` reaches the quad (the quad
  // grown by the radius on every side contains the point).
  bool Reaches(Vector3 planePoint, float radius) const;

  // The canvas.
  const Image& Canvas() const {
    EnsureStorage();
    return _canvas;
  }
  // True while the canvas is fully transparent (nothing painted since it was made or cleared);
  // the renderer is told (MeshRenderer::SetTextureBlank), so a blank canvas costs no drawing.
  bool Blank() const { return _blank; }
  // Fully transparent again; the whole canvas becomes dirty and the stroke ends.
  void Clear();

  // Colour painted on this surface instead of the brushes' colours.
  bool HasPaintColorOverride() const { return _hasOverride; }
  Color PaintColorOverride() const { return _override; }
  void SetPaintColorOverride(Color color) {
    _override = color;
    _hasOverride = true;
  }
  void ClearPaintColorOverride() { _hasOverride = false; }
  // The colour `brush` paints here.
  Color ColorFor(const Brush& brush) const { return _hasOverride ? _override : brush.GetColor(); }

  // The renderer drawing the canvas (null before the surface awakes or once it is destroyed).
  MeshRenderer* GetRenderer() const;
  // The texture drawn now (of the pair, the one the last flush filled).
  const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
  // Uses `texture` (same size as the canvas) alone from now on; the whole canvas becomes dirty so
  // the next flush fills it. A size mismatch is logged; uploads are clipped to both.
  void SetTexture(std::shared_ptr<Texture> texture);

  // Painting with a brush's radius, opacity, hardness and colour (or the override). Points are
  // world points (projected onto the plane along z). Parts of a dab outside the canvas are
  // clipped. A brush with opacity 0 or radius 0 paints nothing.
  void PaintDab(Vector3 world, const Brush& brush);
  // Dabs from `from` to `to`, both ends included, at most kDabSpacing × radius apart.
  void PaintLine(Vector3 from, Vector3 to, const Brush& brush);
  void BeginStroke();
  void EndStroke() { _inStroke = false; }
  bool InStroke() const { return _inStroke; }

  // Dirty rectangle and uploads.
  IntRect DirtyRect() const;
  // Adds a rectangle (clipped to the canvas) to the dirty rectangle.
  void MarkDirty(IntRect rect);
  // Uploads the dirty rectangle to the texture (when there is a valid one) and empties it.
  // Returns whether anything was dirty. LastFlushedRect() is the rectangle of the last flush
  // that had one; UploadCount() counts actual texture uploads.
  bool FlushUpload();
  IntRect LastFlushedRect() const { return _lastFlushed; }
  // The rectangle the last upload sent: the flushed one, grown by the one before it when the
  // texture is a pair.
  IntRect LastUploadedRect() const { return _lastUploaded; }
  int UploadCount() const { return _uploads; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  friend class PaintSystem;
  struct DabSetup {
    float rx = 0, ry = 0;       // pixel radii
    float r = 0, g = 0, b = 0;  // paint colour, 0..255
  };
  bool PrepareBrush(const Brush& brush, DabSetup& setup);
  // Allocates the canvas and the stroke mask (transparent, empty) when the surface has none yet.
  void EnsureStorage() const;
  // Takes a spare canvas (and texture pair) of this size from `system`; false when none is kept.
  bool TakeSpare(PaintSystem& system);
  // Hands the canvas (and the texture pair, when nothing else can still draw it) to the system.
  void GiveBack(PaintSystem& system);
  // `includeStart`: false when `from` was painted already (a line continuing last frame's).
  void StampLine(Vector3 from, Vector3 to, const Brush& brush, bool includeStart);
  void StampDab(float cx, float cy, const DabSetup& setup);
  void Grow(int x0, int y0, int x1, int y1);  // inclusive pixel bounds of changed pixels

  Vector2 _worldSize;
  int _pixelW, _pixelH;
  // Made on first need (EnsureStorage); gone once handed back.
  mutable Image _canvas;
  mutable std::vector<uint8_t> _strokeMask;  // strongest alpha of the running stroke, per pixel
  mutable bool _hasStorage = false;
  bool _gaveBack = false;
  std::array<uint8_t, Brush::kFalloffSize> _dabAlpha{};  // the brush table × strength × 255
  bool _inStroke = false;
  bool _blank = true;
  void SetBlank(bool blank);
  // Changed-pixel bounds (inclusive; empty when max < min): since the last flush, and of the
  // running stroke (what BeginStroke must clear of the mask).
  int _dirtyX0, _dirtyY0, _dirtyX1, _dirtyY1;
  int _strokeX0, _strokeY0, _strokeX1, _strokeY1;
  // Bounds of every pixel painted since the canvas was last all transparent (made or cleared).
  int _paintX0, _paintY0, _paintX1, _paintY1;
  IntRect _lastFlushed{};
  IntRect _lastUploaded{};
  IntRect _backStale{};  // what the pair's other texture lacks: the rectangle of the last flush
  int _uploads = 0;
  bool _uploadFailed = false;  // a texture may hold pixels the bookkeeping does not know of
  bool _ownTextures = false;   // the pair is the surface's own (made or taken), not given
  bool _hasOverride = false;
  Color _override = Color::Black();
  std::shared_ptr<Texture> _texture;
  std::shared_ptr<Texture> _back;  // the pair's other texture (null: one texture)
  Ref<MeshRenderer> _renderer;
  PaintSystem* _system = nullptr;
};

}  // namespace eng
