#pragma once
// An orthographic camera on a node. It looks along +z from its node's position; world y is up,
// screen y grows downwards.
//
// Output: the screen (logical pixels) unless SetTargetTexture gives a render target, then the
// target's pixels. OrthographicSize is half the visible height in world units, so
// PixelsPerUnit = PixelHeight / (2 × size) and the visible width follows the output's aspect.
// With a minimum visible width (SetMinimumWidth), an output too narrow to show that width at the
// set size sees more height instead: the size grows to width / (2 × aspect).
//
// Drawing: the RenderSystem renders every enabled camera with RenderAutomatically() (the default)
// on an active node to the screen each frame, by Depth ascending — cameras with a target texture
// draw into their target instead, before the screen cameras. A camera with
// SetRenderAutomatically(false) draws only when Render() is called (the hidden scoring camera).
// Each camera draws the renderers whose node layer is in CullingMask and whose z lies within
// [camera z + NearClip, camera z + FarClip].
//
// Without a RenderSystem in the App (pure maths tests) the screen is taken as 1080 × 1920.

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Ray.h"
#include "engine/render/Texture.h"

namespace eng {

enum class CameraClear { SolidColor, Nothing };

class Camera : public Component {
 public:
  static constexpr int kDefaultScreenWidth = 1080;
  static constexpr int kDefaultScreenHeight = 1920;

  // The half height in use: the set size, grown when the output is too narrow for the minimum
  // width.
  float OrthographicSize() const;
  // The half height as set (what the camera shows on outputs wide enough for the minimum width).
  float BaseOrthographicSize() const { return _size; }
  void SetOrthographicSize(float halfHeight) {
    if (halfHeight > 0) _size = halfHeight;
  }
  // The least width in world units that the camera shows on any output shape (0: none, the
  // default). Negative values count as 0.
  float MinimumWidth() const { return _minWidth; }
  void SetMinimumWidth(float width) { _minWidth = width > 0 ? width : 0.0f; }

  // Output size in pixels and its aspect (width / height).
  int PixelWidth() const;
  int PixelHeight() const;
  float Aspect() const;
  float PixelsPerUnit() const;

  // Bit n set: nodes on layer n are drawn. Default every layer.
  uint32_t CullingMask() const { return _mask; }
  void SetCullingMask(uint32_t mask) { _mask = mask; }
  bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (_mask >> layer) & 1u; }

  float Depth() const { return _depth; }
  void SetDepth(float depth) { _depth = depth; }

  Color BackgroundColor() const { return _background; }
  void SetBackgroundColor(Color c) { _background = c; }
  CameraClear ClearFlags() const { return _clear; }
  void SetClearFlags(CameraClear c) { _clear = c; }

  float NearClip() const { return _near; }
  float FarClip() const { return _far; }
  void SetClipPlanes(float nearClip, float farClip) {
    _near = nearClip;
    _far = farClip;
  }

  const std::shared_ptr<Texture>& TargetTexture() const { return _target; }
  // A render target texture, or nullptr for the screen. Anything but a Target texture is refused
  // with a log line.
  void SetTargetTexture(std::shared_ptr<Texture> target);

  bool RenderAutomatically() const { return _auto; }
  void SetRenderAutomatically(bool on) { _auto = on; }

  // Renders the camera once, now, into its current output (its target, or the screen's back
  // buffer). Needs a RenderSystem in the App; logs and does nothing otherwise.
  void Render();

  // Screen/target pixel (y down) to a ray: origin on the camera plane under the point, direction
  // the camera's forward (+z).
  Ray ScreenPointToRay(Vector2 screenPixel) const;
  // World point to pixels: x, y in output pixels (y down), z the distance in front of the camera.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // Inverse of WorldToScreenPoint: z is the distance in front of the camera.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // The world rectangle the camera sees (x, y = bottom-left corner).
  Rect VisibleWorldRect() const;

 private:
  float _size = 5.0f;
  float _minWidth = 0;
  uint32_t _mask = 0xFFFFFFFFu;
  float _depth = 0;
  Color _background{0.19f, 0.30f, 0.47f, 1.0f};
  CameraClear _clear = CameraClear::SolidColor;
  float _near = 0.3f;
  float _far = 1000.0f;
  std::shared_ptr<Texture> _target;
  bool _auto = true;
};

}  // namespace eng
