#pragma once
// What a Renderer draws into: one camera's render into one output, with the camera's world-to-
// pixel mapping and a batch that merges consecutive draws of the same texture into one call.
//
// World space: x right, y up; the camera looks along +z. Output pixels: x right, y down.
// Rotations are degrees counter-clockwise in world space (the node's z rotation).
//
// Textures passed to the Draw calls must stay alive until the camera's render ends (renderers
// hold theirs by shared_ptr). Nothing is allocated per draw once the batch buffers have grown.

#include <algorithm>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"

namespace eng {

class Camera;

class RenderContext {
 public:
  explicit RenderContext(RenderDevice& device) : _device(&device) {}

  // Called by the RenderSystem before a camera's renderers draw: maps the camera's view onto an
  // output of outputWidth × outputHeight pixels.
  void Begin(const Camera& camera, Vector3 cameraPosition, float pixelsPerUnit, int outputWidth,
             int outputHeight);
  // Starts a pass without a camera that draws in output pixels only (the UI over the world).
  void BeginScreen(int outputWidth, int outputHeight);
  // Sends what is batched to the device. Called before anything else touches the device (the
  // context does it itself between a batch and a DrawTexture/DrawVertices of another texture).
  void Flush();

  RenderDevice& Device() const { return *_device; }
  const Camera* GetCamera() const { return _camera; }
  int OutputWidth() const { return _outW; }
  int OutputHeight() const { return _outH; }
  float PixelsPerUnit() const { return _ppu; }
  Vector3 CameraPosition() const { return _camPos; }

  // World point to output pixels (y down).
  Vector2 WorldToPixel(Vector3 world) const {
    return {(world.x - _camPos.x) * _ppu + _outW * 0.5f,
            _outH * 0.5f - (world.y - _camPos.y) * _ppu};
  }
  // The world rectangle the camera sees (x, y = bottom-left corner).
  Rect VisibleWorldRect() const;

  // A rectangle of `size` world units centred on `center`, rotated by `rotationDeg`, showing the
  // `src` pixels of `texture` (empty src = whole texture; texture null = flat colour).
  void DrawSprite(const Texture* texture, IntRect src, Vector3 center, Vector2 size,
                  float rotationDeg, Color color, bool flipX = false, bool flipY = false);
  // Any quad: corners in world space in the order bottom-left, bottom-right, top-right, top-left
  // of the texture's `src` rectangle (so corner 0 shows the src rectangle's bottom-left pixel).
  void DrawQuad(const Texture* texture, IntRect src, const Vector3 (&corners)[4], Color color);
  // Same with the shown part in 0..1 texture coordinates ((0, 0) the texture's top-left corner).
  void DrawQuadUv(const Texture* texture, Rect uv, const Vector3 (&corners)[4], Color color);
  // Same as DrawQuad with the corners already in output pixels.
  void DrawQuadPixels(const Texture* texture, IntRect src, const Vector2 (&corners)[4],
                      Color color);
  void DrawQuadPixelsUv(const Texture* texture, Rect uv, const Vector2 (&corners)[4], Color color);
  // Raw triangles in output pixels (indices may be null: vertices three by three).
  void DrawVertices(const Texture* texture, const RenderVertex* vertices, int vertexCount,
                    const int* indices, int indexCount);

  int DrawCount() const { return _draws; }
  // The output pixels the draws since Begin may have touched: the bounding box of their
  // geometry, widened by a pixel each way and clipped to the output (empty when nothing was
  // drawn). Every pixel outside it keeps what the output held before (the camera's clear).
  IntRect DrawnBounds() const;

 private:
  void Target(const Texture* texture);
  static Rect SrcToUv(const Texture* texture, IntRect src);
  RenderDevice* _device;
  const Camera* _camera = nullptr;
  Vector3 _camPos{};
  float _ppu = 100.0f;
  int _outW = 0, _outH = 0;
  int _draws = 0;
  float _minX = 0, _minY = 0, _maxX = 0, _maxY = 0;  // the draws' bounding box (when _draws > 0)
  void Grow(Vector2 p) {
    _minX = std::min(_minX, p.x);
    _minY = std::min(_minY, p.y);
    _maxX = std::max(_maxX, p.x);
    _maxY = std::max(_maxY, p.y);
  }
  const Texture* _batchTexture = nullptr;
  bool _batchOpen = false;
  std::vector<RenderVertex> _vertices;
  std::vector<int> _indices;
};

}  // namespace eng
