/*
 * Paints brush dabs into a CPU canvas and sends the changed pixels to a texture. PrepareBrush
 * turns a brush into pixel radii, a colour and an alpha table, StampLine spaces dabs along a
 * clipped segment, and StampDab blends each one and reports the changed bounds to Grow.
 * FlushUpload later sends the dirty bounds to the texture. Storage comes from a spare or is
 * allocated on first need, and goes back to the PaintSystem on destruction. The dirty, stroke and
 * paint boxes are emptied at different moments, so each must be reset only by its own event.
 */
#include "engine/paint/PaintSurface.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/paint/PaintSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace eng {

namespace {

// An empty box has its minimum above its maximum, so the first min/max with a real pixel yields
// just that pixel and no separate flag is needed.
constexpr int kEmptyMin = INT_MAX;
constexpr int kEmptyMax = INT_MIN;

// Adding 0.5 before the truncating cast rounds to the nearest value: 127.5 becomes 128. The clamp
// keeps the cast within a byte.
uint8_t ToByte(float v) {
  return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

}  // namespace

PaintSurface::PaintSurface(Vector2 worldSize, int pixelWidth, int pixelHeight)
    : _worldSize(worldSize),
      _pixelW(std::max(pixelWidth, 0)),
      _pixelH(std::max(pixelHeight, 0)),
      _dirtyX0(kEmptyMin),
      _dirtyY0(kEmptyMin),
      _dirtyX1(kEmptyMax),
      _dirtyY1(kEmptyMax),
      _strokeX0(kEmptyMin),
      _strokeY0(kEmptyMin),
      _strokeX1(kEmptyMax),
      _strokeY1(kEmptyMax),
      _paintX0(kEmptyMin),
      _paintY0(kEmptyMin),
      _paintX1(kEmptyMax),
      _paintY1(kEmptyMax) {
  // A canvas without area gets both sizes zero, so other methods need to test only _pixelW.
  if (_pixelW == 0 || _pixelH == 0) _pixelW = _pixelH = 0;
  // A new texture's pixels are undefined: the first flush sends the whole (transparent) canvas.
  MarkDirty({0, 0, _pixelW, _pixelH});
}

PaintSurface::~PaintSurface() {
  if (_system) _system->Unregister(*this);
}

// Const because Canvas() calls it, which is why the storage members are mutable. Once the storage
// is handed back, _gaveBack stops a late call from allocating it again.
void PaintSurface::EnsureStorage() const {
  if (_hasStorage || _gaveBack) return;
  _canvas.Resize(_pixelW, _pixelH);
  _strokeMask.assign(static_cast<size_t>(_pixelW) * static_cast<size_t>(_pixelH), 0);
  _hasStorage = true;
}

// Refuses when storage or a texture already exists, since paint laid before the surface awoke, or
// a texture set by hand, must not be replaced.
bool PaintSurface::TakeSpare(PaintSystem& system) {
  if (_hasStorage || _texture || _pixelW == 0) return false;
  PaintSystem::SpareCanvas spare;
  if (!system.TakeSpareCanvas(_pixelW, _pixelH, spare)) return false;
  _canvas = std::move(spare.canvas);
  _strokeMask = std::move(spare.strokeMask);
  _hasStorage = true;
  // It holds the last surface's paint.
  std::memset(_canvas.Data(), 0, static_cast<size_t>(_canvas.Pitch()) * _pixelH);
  std::memset(_strokeMask.data(), 0, _strokeMask.size());
  // A spare may come without textures; Awake then creates them, as _texture is still null.
  if (!spare.front) return true;
  _texture = std::move(spare.front);
  _back = std::move(spare.back);
  _ownTextures = true;
  _texture->SetName("paint:" + GetNode().Name());
  if (_back) _back->SetName("paint:" + GetNode().Name());
  // The pair is transparent but where the last surface may have left paint: only that is sent,
  // into both textures (the front one first, as a fresh pair would get it).
  _dirtyX0 = _dirtyY0 = kEmptyMin;
  _dirtyX1 = _dirtyY1 = kEmptyMax;
  MarkDirty(spare.stale);
  _backStale = _back ? spare.stale : IntRect{};
  return true;
}

// Moves the pixel storage out and blocks its return through EnsureStorage. Textures are passed on
// only under stricter conditions, together with the rectangle where they may differ from a
// transparent canvas.
void PaintSurface::GiveBack(PaintSystem& system) {
  if (!_hasStorage) return;
  PaintSystem::SpareCanvas spare;
  spare.canvas = std::move(_canvas);
  spare.strokeMask = std::move(_strokeMask);
  _canvas = Image();
  _strokeMask.clear();
  _hasStorage = false;
  _gaveBack = true;
  // The textures go too only when the renderer drawing them goes with the node: a surface
  // destroyed on its own leaves its renderer showing the last paint.
  bool nodeGoes = false;
  // Destroying an ancestor takes this node with it, so the whole parent chain is searched.
  for (const Node* n = &GetNode(); n && !nodeGoes; n = n->Parent())
    nodeGoes = n->IsPendingDestroy();
  // Textures given from outside, no longer valid, or with a failed upload stay behind, because
  // their contents or ownership cannot be vouched for to the next surface.
  if (nodeGoes && _ownTextures && !_uploadFailed && _texture && _texture->Valid() &&
      (!_back || _back->Valid())) {
    // What either texture may show: the painted pixels, what was never flushed, and what the
    // pair's other texture still lacks.
    IntRect stale = DirtyRect();
    auto grow = [&stale](IntRect r) {
      // An empty rectangle sits at the origin and would stretch the union to the corner, so it is
      // skipped.
      if (r.Empty()) return;
      if (stale.Empty()) {
        stale = r;
        return;
      }
      // The union is built from corners, not sizes: x 2 with width 3 joined to x 10 with width 1
      // gives x 2 with width 9.
      const int x0 = std::min(stale.x, r.x), y0 = std::min(stale.y, r.y);
      const int x1 = std::max(stale.x + stale.w, r.x + r.w);
      const int y1 = std::max(stale.y + stale.h, r.y + r.h);
      stale = {x0, y0, x1 - x0, y1 - y0};
    };
    // The paint box is inclusive, hence the + 1 when it becomes a width and height.
    if (_paintX1 >= _paintX0 && _paintY1 >= _paintY0)
      grow({_paintX0, _paintY0, _paintX1 - _paintX0 + 1, _paintY1 - _paintY0 + 1});
    if (_back) grow(_backStale);
    spare.front = _texture;
    spare.back = _back;
    spare.stale = stale;
  }
  system.KeepSpareCanvas(std::move(spare));
}

// The spare is tried before EnsureStorage, because TakeSpare refuses once storage exists. The
// renderer is set up next, and textures are created only if neither a spare nor SetTexture
// supplied one.
void PaintSurface::Awake() {
  auto* system = GetApp().GetSystem<PaintSystem>();
  if (system && GetApp().GetSystem<RenderSystem>()) TakeSpare(*system);
  EnsureStorage();
  MeshRenderer* renderer = GetNode().GetComponent<MeshRenderer>();
  if (!renderer) renderer = &GetNode().AddComponent<MeshRenderer>();
  _renderer = renderer;
  renderer->SetSize(_worldSize);
  renderer->SetPivot({0.5f, 0.5f});
  renderer->SetUvRect({0, 0, 1, 1});
  // The surface may have been painted before it awoke, so the current flag is passed on rather
  // than assuming a blank canvas.
  renderer->SetTextureBlank(_blank);
  if (!_texture && _pixelW > 0) {
    if (auto* rs = GetApp().GetSystem<RenderSystem>()) {
      RenderDevice& device = rs->Device();
      auto texture = device.CreateTexture(_pixelW, _pixelH, TextureKind::Streaming);
      auto back =
          texture ? device.CreateTexture(_pixelW, _pixelH, TextureKind::Streaming) : nullptr;
      if (texture) {
        texture->SetName("paint:" + GetNode().Name());
        if (back) back->SetName("paint:" + GetNode().Name());
      } else {
        GetApp().GetLog().Error("PAINT: surface on '" + GetNode().Name() +
                                "' got no texture; it paints unseen");
      }
      _texture = std::move(texture);
      _back = std::move(back);  // without a second texture, one is used alone
      _ownTextures = _texture != nullptr;
      const IntRect whole{0, 0, _pixelW, _pixelH};
      MarkDirty(whole);
      // The first flush fills one texture and the second must still fill the other completely,
      // even if little was painted in between.
      _backStale = whole;  // both start undefined
    }
  }
  renderer->SetTexture(_texture);
  if (system) system->Register(*this);
}

void PaintSurface::OnDestroy() {
  // The pointer is copied first, so GiveBack does not depend on what Unregister leaves in _system.
  if (PaintSystem* system = _system) {
    system->Unregister(*this);
    GiveBack(*system);
  }
}

MeshRenderer* PaintSurface::GetRenderer() const {
  return _renderer.Get();
}

void PaintSurface::SetWorldSize(Vector2 size) {
  _worldSize = size;
  if (MeshRenderer* r = _renderer.Get()) r->SetSize(size);
}

// Leaves the double-buffered mode: the second texture is dropped, and clearing _ownTextures keeps
// GiveBack from handing the caller's texture to another surface.
void PaintSurface::SetTexture(std::shared_ptr<Texture> texture) {
  if (texture && (texture->Width() != _pixelW || texture->Height() != _pixelH))
    GetScene().GetLog().ErrorF(
        "PAINT: texture '{}' is {}x{} but the canvas is {}x{}; uploads are clipped",
        texture->Name(), texture->Width(), texture->Height(), _pixelW, _pixelH);
  _texture = std::move(texture);
  _back.reset();
  _backStale = {};
  _ownTextures = false;
  if (MeshRenderer* r = _renderer.Get()) r->SetTexture(_texture);
  MarkDirty({0, 0, _pixelW, _pixelH});
}

// Local space has its origin at the quad's centre and y up, so both axes shift by half and y is
// flipped. On a 2 by 2 quad with 512 by 512 pixels, local (0.5, 0.5) becomes pixel (384, 128). A
// zero size maps to the middle instead of dividing by zero.
Vector2 PaintSurface::WorldToPixel(Vector3 world) const {
  Vector3 local = GetNode().InverseTransformPoint(world);
  float u = _worldSize.x != 0 ? local.x / _worldSize.x + 0.5f : 0.5f;
  float v = _worldSize.y != 0 ? 0.5f - local.y / _worldSize.y : 0.5f;
  return {u * static_cast<float>(_pixelW), v * static_cast<float>(_pixelH)};
}

bool PaintSurface::IntersectPlane(const Ray& ray, Vector3& point) const {
  // A ray almost parallel to the plane would give a huge or undefined distance.
  if (std::fabs(ray.direction.z) < 1e-12f) return false;
  float t = (GetNode().Position().z - ray.origin.z) / ray.direction.z;
  // Written as a negation so that NaN is refused along with planes behind the origin.
  if (!(t >= 0)) return false;
  point = ray.GetPoint(t);
  return true;
}

bool PaintSurface::Reaches(Vector3 planePoint, float radius) const {
  Vector3 local = GetNode().InverseTransformPoint(planePoint);
  Vector3 scale = GetNode().LossyScale();
  float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
  if (sx < 1e-12f || sy < 1e-12f) return false;
  // The test runs in local space, so the world radius is divided by the scale: at scale 2 a radius
  // of 1 extends the half size by 0.5.
  return std::fabs(local.x) <= std::fabs(_worldSize.x) * 0.5f + radius / sx &&
         std::fabs(local.y) <= std::fabs(_worldSize.y) * 0.5f + radius / sy;
}

void PaintSurface::Clear() {
  EnsureStorage();
  // Storage that was handed back is not recreated, so there may be nothing to zero here.
  if (_hasStorage) {
    std::memset(_canvas.Data(), 0, static_cast<size_t>(_canvas.Pitch()) * _canvas.Height());
    std::memset(_strokeMask.data(), 0, _strokeMask.size());
  }
  // Forgetting the painted bounds is sound although the textures still show old paint: the whole
  // canvas is marked dirty below, and after a flush _backStale covers the other texture.
  _paintX0 = _paintY0 = kEmptyMin;
  _paintX1 = _paintY1 = kEmptyMax;
  _strokeX0 = _strokeY0 = kEmptyMin;
  _strokeX1 = _strokeY1 = kEmptyMax;
  _inStroke = false;
  MarkDirty({0, 0, _pixelW, _pixelH});
  SetBlank(true);
}

void PaintSurface::SetBlank(bool blank) {
  _blank = blank;
  if (MeshRenderer* renderer = _renderer.Get()) renderer->SetTextureBlank(blank);
}

void PaintSurface::BeginStroke() {
  EnsureStorage();
  // Only the last stroke's box can hold non-zero mask values, so clearing that part is enough and
  // a small stroke on a large canvas stays cheap. EndStroke leaves the mask alone; the cleanup
  // happens here.
  if (_hasStorage && _strokeX1 >= _strokeX0 && _strokeY1 >= _strokeY0) {
    const size_t w = static_cast<size_t>(_pixelW);
    const size_t len = static_cast<size_t>(_strokeX1 - _strokeX0 + 1);
    for (int y = _strokeY0; y <= _strokeY1; ++y)
      std::memset(&_strokeMask[static_cast<size_t>(y) * w + static_cast<size_t>(_strokeX0)], 0,
                  len);
  }
  _strokeX0 = _strokeY0 = kEmptyMin;
  _strokeX1 = _strokeY1 = kEmptyMax;
  _inStroke = true;
}

IntRect PaintSurface::DirtyRect() const {
  if (_dirtyX1 < _dirtyX0 || _dirtyY1 < _dirtyY0) return {};
  return {_dirtyX0, _dirtyY0, _dirtyX1 - _dirtyX0 + 1, _dirtyY1 - _dirtyY0 + 1};
}

void PaintSurface::MarkDirty(IntRect r) {
  // Clips a rectangle of position and size into inclusive bounds. One that misses the canvas
  // returns before it can disturb the box.
  int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  int x1 = std::min(r.x + r.w, _pixelW) - 1, y1 = std::min(r.y + r.h, _pixelH) - 1;
  if (x1 < x0 || y1 < y0) return;
  _dirtyX0 = std::min(_dirtyX0, x0);
  _dirtyY0 = std::min(_dirtyY0, y0);
  _dirtyX1 = std::max(_dirtyX1, x1);
  _dirtyY1 = std::max(_dirtyY1, y1);
}

// Expects bounds already inside the canvas, as StampDab produces them, and does not clip. The
// dirty box is emptied by a flush, the stroke box by BeginStroke and the paint box by Clear.
void PaintSurface::Grow(int x0, int y0, int x1, int y1) {
  if (_blank) SetBlank(false);
  _dirtyX0 = std::min(_dirtyX0, x0);
  _dirtyY0 = std::min(_dirtyY0, y0);
  _dirtyX1 = std::max(_dirtyX1, x1);
  _dirtyY1 = std::max(_dirtyY1, y1);
  _paintX0 = std::min(_paintX0, x0);
  _paintY0 = std::min(_paintY0, y0);
  _paintX1 = std::max(_paintX1, x1);
  _paintY1 = std::max(_paintY1, y1);
  _strokeX0 = std::min(_strokeX0, x0);
  _strokeY0 = std::min(_strokeY0, y0);
  _strokeX1 = std::max(_strokeX1, x1);
  _strokeY1 = std::max(_strokeY1, y1);
}

bool PaintSurface::FlushUpload() {
  IntRect dirty = DirtyRect();
  if (dirty.Empty()) return false;
  EnsureStorage();
  _lastFlushed = dirty;
  _dirtyX0 = _dirtyY0 = kEmptyMin;
  _dirtyX1 = _dirtyY1 = kEmptyMax;
  if (_back && _back->Valid()) {
    // Into the texture the last frame did not draw, then draw that one.
    IntRect rect = dirty;
    // Say flush 1 sends A into the second texture and shows it, so the first lacks A. Flush 2 with
    // B then sends the box around A and B into the first, after which the second lacks only B.
    if (!_backStale.Empty()) {
      int x0 = std::min(rect.x, _backStale.x), y0 = std::min(rect.y, _backStale.y);
      int x1 = std::max(rect.x + rect.w, _backStale.x + _backStale.w);
      int y1 = std::max(rect.y + rect.h, _backStale.y + _backStale.h);
      rect = {x0, y0, x1 - x0, y1 - y0};
    }
    if (!_back->Upload(_canvas, rect)) {  // logged; keep drawing the older texture
      _uploadFailed = true;
      return true;
    }
    ++_uploads;
    _lastUploaded = rect;
    std::swap(_texture, _back);
    // Stores the new dirty box, not the larger uploaded one, because the texture just swapped out
    // already holds the older change.
    _backStale = dirty;
    if (MeshRenderer* renderer = _renderer.Get()) renderer->SetTexture(_texture);
    return true;
  }
  if (_texture && _texture->Valid()) {
    if (_texture->Upload(_canvas, dirty)) {
      ++_uploads;
      _lastUploaded = dirty;
    } else {
      _uploadFailed = true;
    }
  }
  return true;
}

// Returns false when nothing would be painted, before any stroke is started. On success _dabAlpha
// belongs to this brush, so the dabs must be stamped before another brush is prepared.
bool PaintSurface::PrepareBrush(const Brush& brush, DabSetup& setup) {
  if (_pixelW == 0 || brush.Opacity() <= 0 || brush.Radius() <= 0) return false;
  EnsureStorage();
  if (!_hasStorage) return false;  // handed back: the surface is gone
  Color color = ColorFor(brush);
  float strength = brush.Opacity() * Clamp01(color.a);
  if (strength <= 0) return false;
  Vector3 scale = GetNode().LossyScale();
  float sx = std::fabs(scale.x * _worldSize.x), sy = std::fabs(scale.y * _worldSize.y);
  if (sx < 1e-12f || sy < 1e-12f) return false;
  // The two axes are converted separately, so uneven scaling or pixel density makes the dab an
  // ellipse on the canvas. A radius of 0.1 on a quad 1 unit wide with 512 pixels gives 51.2.
  setup.rx = std::max(brush.Radius() / sx * static_cast<float>(_pixelW), kMinPixelRadius);
  setup.ry = std::max(brush.Radius() / sy * static_cast<float>(_pixelH), kMinPixelRadius);
  setup.r = Clamp01(color.r) * 255.0f;
  setup.g = Clamp01(color.g) * 255.0f;
  setup.b = Clamp01(color.b) * 255.0f;
  const auto& table = brush.FalloffTable();
  const float scale255 = strength * 255.0f;
  // Bakes strength into the falloff once per call, so each pixel needs just a lookup. At strength
  // 0.5 the centre entry is 127.5, stored as 128.
  for (size_t i = 0; i < table.size(); ++i) _dabAlpha[i] = ToByte(table[i] * scale255);
  if (!_inStroke) BeginStroke();
  return true;
}

void PaintSurface::PaintDab(Vector3 world, const Brush& brush) {
  DabSetup setup;
  if (!PrepareBrush(brush, setup)) return;
  Vector2 p = WorldToPixel(world);
  StampDab(p.x, p.y, setup);
}

void PaintSurface::PaintLine(Vector3 from, Vector3 to, const Brush& brush) {
  StampLine(from, to, brush, true);
}

void PaintSurface::StampLine(Vector3 from, Vector3 to, const Brush& brush, bool includeStart) {
  DabSetup setup;
  if (!PrepareBrush(brush, setup)) return;
  Vector2 a = WorldToPixel(from), b = WorldToPixel(to);
  // A NaN or infinite end would break the clipping and the step count below.
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
    return;
  Vector2 d = b - a;
  // Clip the segment to the canvas grown by the dab radii: dabs beyond that paint nothing, and a
  // far-away end must not cost millions of empty dabs (Liang–Barsky).
  float t0 = 0, t1 = 1;
  const float lo[2] = {-setup.rx, -setup.ry};
  const float hi[2] = {static_cast<float>(_pixelW) + setup.rx,
                       static_cast<float>(_pixelH) + setup.ry};
  const float p0[2] = {a.x, a.y}, dp[2] = {d.x, d.y};
  for (int axis = 0; axis < 2; ++axis) {
    // The segment does not move along this axis, so dividing by its delta is impossible; it lies
    // wholly inside the band or misses it.
    if (std::fabs(dp[axis]) < 1e-12f) {
      if (p0[axis] < lo[axis] || p0[axis] > hi[axis]) return;
      continue;
    }
    // These are the fractions of the segment where it enters and leaves the band. With a width of
    // 100, rx 10 and x running from -90 to 110, they are 0.4 and 1, so the first 40% is skipped.
    float u0 = (lo[axis] - p0[axis]) / dp[axis], u1 = (hi[axis] - p0[axis]) / dp[axis];
    if (u0 > u1) std::swap(u0, u1);
    t0 = std::max(t0, u0);
    t1 = std::min(t1, u1);
    if (t0 > t1) return;
  }
  if (t0 > 0) includeStart = true;  // the clipped start was never painted
  Vector2 start = a + d * t0;
  Vector2 span = d * (t1 - t0);
  float length = span.Length();
  // The smaller radius decides, so dabs overlap enough in the narrow direction too. Radii 8 and 4
  // give a spacing of 1, and a length of 10.5 then takes 11 steps.
  float spacing = std::min(setup.rx, setup.ry) * kDabSpacing;
  int steps = std::max(1, static_cast<int>(std::ceil(length / spacing)));
  if (length < 1e-6f) steps = 1;
  // Starting at 1 skips a start point that is already painted. There is always at least one step,
  // so even a line without length stamps its end.
  for (int i = includeStart ? 0 : 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    StampDab(start.x + span.x * t, start.y + span.y * t, setup);
  }
}

// Needs the alpha table and storage that PrepareBrush sets up. It visits the rows the ellipse can
// touch, narrows the columns on each, and blends only where this dab is stronger than the stroke
// so far.
void PaintSurface::StampDab(float cx, float cy, const DabSetup& s) {
  const int w = _pixelW, h = _pixelH;
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // Entirely off the canvas (NaN included): nothing to do. Past this, every float converted to
  // int is first clamped to the canvas.
  if (!(cx + s.rx >= 0 && cx - s.rx <= fw && cy + s.ry >= 0 && cy - s.ry <= fh)) return;
  int y0 = static_cast<int>(std::max(0.0f, std::floor(cy - s.ry)));
  int y1 = static_cast<int>(std::min(fh - 1, std::ceil(cy + s.ry)));
  const float invRx2 = 1.0f / (s.rx * s.rx), invRy2 = 1.0f / (s.ry * s.ry);
  const float tableScale = static_cast<float>(Brush::kFalloffSize - 1);
  uint8_t* pixels = _canvas.Data();
  int minX = kEmptyMin, maxX = kEmptyMax, minY = kEmptyMin, maxY = kEmptyMax;
  for (int y = y0; y <= y1; ++y) {
    // Distances are measured from the pixel's centre, half a pixel in from its corner.
    float dy = static_cast<float>(y) + 0.5f - cy;
    float dy2 = dy * dy * invRy2;
    if (dy2 >= 1.0f) continue;
    // Only the columns inside the ellipse on this row.
    float half = s.rx * std::sqrt(1.0f - dy2);
    int x0 = static_cast<int>(std::max(0.0f, std::floor(cx - half - 0.5f)));
    int x1 = static_cast<int>(std::min(fw - 1, std::ceil(cx + half - 0.5f)));
    uint8_t* mask = &_strokeMask[static_cast<size_t>(y) * static_cast<size_t>(w)];
    uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
    int rowMin = kEmptyMin, rowMax = kEmptyMax;
    for (int x = x0; x <= x1; ++x) {
      float dx = static_cast<float>(x) + 0.5f - cx;
      float d2 = dx * dx * invRx2 + dy2;
      // The column range is rounded outwards, so pixels just outside the ellipse still reach this
      // test.
      if (d2 >= 1.0f) continue;
      // d2 is below 1 here, so the rounded index is at most 1023, the last entry. Indexing by the
      // squared distance avoids a square root per pixel.
      uint8_t alpha = _dabAlpha[static_cast<size_t>(d2 * tableScale + 0.5f)];
      uint8_t before = mask[x];
      if (alpha <= before) continue;  // the stroke already laid this much here
      mask[x] = alpha;
      // Raise this pixel from the stroke's old alpha to its new one: one src-over of the paint
      // colour with k, where (1 - new) = (1 - old)(1 - k).
      float k = static_cast<float>(alpha - before) / static_cast<float>(255 - before);
      uint8_t* p = row + static_cast<size_t>(x) * 4;
      float dstA = static_cast<float>(p[3]) * (1.0f / 255.0f);
      float keep = dstA * (1.0f - k);  // destination's share
      // k is above zero here, so outA can be inverted. On a transparent pixel keep is 0, and the
      // result is the plain paint colour with alpha k.
      float outA = k + keep;
      float inv = 1.0f / outA;
      p[0] = ToByte((s.r * k + static_cast<float>(p[0]) * keep) * inv);
      p[1] = ToByte((s.g * k + static_cast<float>(p[1]) * keep) * inv);
      p[2] = ToByte((s.b * k + static_cast<float>(p[2]) * keep) * inv);
      p[3] = ToByte(outA * 255.0f);
      rowMin = std::min(rowMin, x);
      // Columns are visited left to right, so the latest changed one is the row's maximum.
      rowMax = x;
    }
    if (rowMax >= rowMin) {
      minX = std::min(minX, rowMin);
      maxX = std::max(maxX, rowMax);
      if (minY == kEmptyMin) minY = y;
      maxY = y;
    }
  }
  // Called once per dab and only if a pixel changed, so a dab that adds nothing causes no upload
  // and leaves the blank flag as it was.
  if (maxX >= minX) Grow(minX, minY, maxX, maxY);
}

}  // namespace eng
