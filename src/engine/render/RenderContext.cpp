/*
 * Collects quads and triangles as pixel-space vertices and hands them to the device in batches.
 * The sprite and quad calls all end in DrawQuadPixelsUv, which, like DrawVertices, grows the drawn
 * bounds, picks the batch through Target and appends. Only consecutive draws with the same texture
 * share a batch, so the drawing order is kept. Begin or BeginScreen starts a pass, and Flush must
 * follow the last draw, or its geometry never reaches the device.
 */
#include "engine/render/RenderContext.h"

#include <cmath>

#include "engine/render/Renderer.h"

namespace eng {

void RenderContext::Begin(const Camera& camera, Vector3 cameraPosition, float pixelsPerUnit,
                          int outputWidth, int outputHeight) {
  _camera = &camera;
  _camPos = cameraPosition;
  _ppu = pixelsPerUnit;
  _outW = outputWidth;
  _outH = outputHeight;
  // A zero count also resets the bounds, since the next draw seeds them from its first corner.
  _draws = 0;
  // Pending geometry is dropped here, not drawn, so the previous pass has to be flushed before
  // this call.
  _vertices.clear();
  _indices.clear();
  _batchOpen = false;
  _batchTexture = nullptr;
}

// Starts a pass with no camera: at scale 1 around the origin, VisibleWorldRect is as many units
// across as the output has pixels.
void RenderContext::BeginScreen(int outputWidth, int outputHeight) {
  _camera = nullptr;
  _camPos = {};
  _ppu = 1;
  _outW = outputWidth;
  _outH = outputHeight;
  _draws = 0;
  _vertices.clear();
  _indices.clear();
  _batchOpen = false;
  _batchTexture = nullptr;
}

IntRect RenderContext::DrawnBounds() const {
  if (_draws == 0) return {};
  // Not a number anywhere: anything may have been touched.
  if (!(_minX <= _maxX) || !(_minY <= _maxY)) return {0, 0, _outW, _outH};
  auto clampTo = [](float v, int hi) {
    // Clamping while still a float keeps huge coordinates from overflowing the conversion to int.
    return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(hi)));
  };
  // Rounds outwards and adds a pixel on each side: x from 10.4 to 20.2 becomes 9 to 22, a width of
  // 13.
  int x0 = clampTo(std::floor(_minX) - 1, _outW), y0 = clampTo(std::floor(_minY) - 1, _outH);
  int x1 = clampTo(std::ceil(_maxX) + 1, _outW), y1 = clampTo(std::ceil(_maxY) + 1, _outH);
  // Drawing wholly off one side clamps both ends to the same edge, which leaves nothing touched.
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect RenderContext::VisibleWorldRect() const {
  float w = _outW / _ppu, h = _outH / _ppu;
  return {_camPos.x - w * 0.5f, _camPos.y - h * 0.5f, w, h};
}

// Leaves the draw count and bounds alone, so DrawnBounds still covers the whole pass after several
// batches.
void RenderContext::Flush() {
  if (!_vertices.empty())
    _device->DrawGeometry(_batchTexture, _vertices.data(), static_cast<int>(_vertices.size()),
                          _indices.data(), static_cast<int>(_indices.size()));
  _vertices.clear();
  _indices.clear();
  _batchOpen = false;
  _batchTexture = nullptr;
}

void RenderContext::Target(const Texture* texture) {
  // Null is a real batch key, for flat colour, so the open flag and not the pointer tells whether
  // a batch exists.
  if (_batchOpen && texture != _batchTexture) Flush();
  _batchTexture = texture;
  _batchOpen = true;
}

// Null textures and empty source rectangles select the full 0..1 range. On a 256 × 128 texture, a
// source at (64, 32) sized 64 × 32 gives 0.25 for all four values.
Rect RenderContext::SrcToUv(const Texture* texture, IntRect src) {
  if (!texture || src.Empty() || texture->Width() <= 0 || texture->Height() <= 0)
    return {0, 0, 1, 1};
  float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
  return {src.x / w, src.y / h, src.w / w, src.h / h};
}

void RenderContext::DrawSprite(const Texture* texture, IntRect src, Vector3 center, Vector2 size,
                               float rotationDeg, Color color, bool flipX, bool flipY) {
  float hx = size.x * 0.5f, hy = size.y * 0.5f;
  float c = 1, s = 0;
  if (rotationDeg != 0) {
    float rad = rotationDeg * kDeg2Rad;
    c = std::cos(rad);
    s = std::sin(rad);
  }
  // Rotates the offset about the centre in world units, before the conversion to pixels; positive
  // angles turn counter-clockwise with y up.
  auto at = [&](float x, float y) {
    return WorldToPixel({center.x + x * c - y * s, center.y + x * s + y * c, center.z});
  };
  Vector2 px[4] = {at(-hx, -hy), at(hx, -hy), at(hx, hy), at(-hx, hy)};
  FlipQuadCorners(px, flipX, flipY);
  DrawQuadPixelsUv(texture, SrcToUv(texture, src), px, color);
}

void RenderContext::DrawQuad(const Texture* texture, IntRect src, const Vector3 (&corners)[4],
                             Color color) {
  DrawQuadUv(texture, SrcToUv(texture, src), corners, color);
}

void RenderContext::DrawQuadUv(const Texture* texture, Rect uv, const Vector3 (&corners)[4],
                               Color color) {
  Vector2 px[4] = {WorldToPixel(corners[0]), WorldToPixel(corners[1]), WorldToPixel(corners[2]),
                   WorldToPixel(corners[3])};
  DrawQuadPixelsUv(texture, uv, px, color);
}

void RenderContext::DrawQuadPixels(const Texture* texture, IntRect src, const Vector2 (&corners)[4],
                                   Color color) {
  DrawQuadPixelsUv(texture, SrcToUv(texture, src), corners, color);
}

void RenderContext::DrawQuadPixelsUv(const Texture* texture, Rect uv, const Vector2 (&corners)[4],
                                     Color color) {
  Color32 c = Color32::From(color);
  // Tested after the conversion to 8 bits. An invisible quad neither grows the bounds nor breaks
  // the current batch.
  if (c.a == 0) return;
  // Seeding from a real corner keeps the output's origin out of the bounds when nothing was drawn
  // there.
  if (_draws == 0) {
    _minX = _maxX = corners[0].x;
    _minY = _maxY = corners[0].y;
  }
  for (const Vector2& p : corners) Grow(p);
  ++_draws;
  Target(texture);
  int base = static_cast<int>(_vertices.size());
  float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
  // Corners run bottom-left, bottom-right, top-right, top-left, while v grows downwards in the
  // texture, so the bottom corners take v1.
  _vertices.push_back({corners[0], c, {u0, v1}});
  _vertices.push_back({corners[1], c, {u1, v1}});
  _vertices.push_back({corners[2], c, {u1, v0}});
  _vertices.push_back({corners[3], c, {u0, v0}});
  // Indices count from the start of the batch: a second quad has base 4 and adds 4, 5, 6, 4, 6, 7.
  for (int i : {0, 1, 2, 0, 2, 3}) _indices.push_back(base + i);
}

void RenderContext::DrawVertices(const Texture* texture, const RenderVertex* vertices,
                                 int vertexCount, const int* indices, int indexCount) {
  if (vertexCount <= 0) return;
  if (_draws == 0) {
    _minX = _maxX = vertices[0].position.x;
    _minY = _maxY = vertices[0].position.y;
  }
  for (int i = 0; i < vertexCount; ++i) Grow(vertices[i].position);
  ++_draws;
  Target(texture);
  int base = static_cast<int>(_vertices.size());
  _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
  if (indices) {
    // The caller's indices are relative to its own vertex array, so they shift by what the batch
    // already holds.
    for (int i = 0; i < indexCount; ++i) _indices.push_back(base + indices[i]);
  } else {
    // Without indices, each three vertices form a triangle and leftovers go unused: 7 vertices
    // give two triangles.
    for (int i = 0; i + 2 < vertexCount; i += 3)
      for (int k = 0; k < 3; ++k) _indices.push_back(base + i + k);
  }
}

}  // namespace eng
