/*
 * Every size and coordinate here derives from the output chosen in PixelWidth and PixelHeight:
 * target texture first, then the RenderSystem's screen, then the defaults. Aspect feeds
 * OrthographicSize, which feeds PixelsPerUnit, which the conversions use. Nothing is cached, so a
 * resized output or new target shows in the next call.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/RenderSystem.h"

namespace eng {

int Camera::PixelWidth() const {
  if (_target) return _target->Width();
  if (auto* rs = GetApp().GetSystem<RenderSystem>()) return rs->ScreenWidth();
  return kDefaultScreenWidth;
}

int Camera::PixelHeight() const {
  if (_target) return _target->Height();
  if (auto* rs = GetApp().GetSystem<RenderSystem>()) return rs->ScreenHeight();
  return kDefaultScreenHeight;
}

float Camera::Aspect() const {
  int h = PixelHeight();
  // An output with no height counts as square instead of dividing by zero.
  return h > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(h) : 1.0f;
}

float Camera::OrthographicSize() const {
  if (_minWidth <= 0) return _size;
  float aspect = Aspect();
  // For example, 1080 × 1920 has aspect 0.5625: size 5 shows 5.625 units across, so a minimum
  // width of 9 raises the size to 9 / 1.125 = 8.
  return aspect > 0 ? std::max(_size, _minWidth / (2.0f * aspect)) : _size;
}

float Camera::PixelsPerUnit() const {
  return static_cast<float>(PixelHeight()) / (2.0f * OrthographicSize());
}

void Camera::SetTargetTexture(std::shared_ptr<Texture> target) {
  // Null passes the check and returns the camera to the screen; a refused texture leaves the
  // previous target in place.
  if (target && target->Kind() != TextureKind::Target) {
    LogErrorF("RENDER: camera on '{}' can't draw into texture '{}': not a render target",
              GetNode().Name(), target->Name());
    return;
  }
  _target = std::move(target);
}

void Camera::Render() {
  auto* rs = GetApp().GetSystem<RenderSystem>();
  if (!rs) {
    LogErrorF("RENDER: camera on '{}' can't render: the App has no RenderSystem", GetNode().Name());
    return;
  }
  rs->RenderCamera(*this);
}

Ray Camera::ScreenPointToRay(Vector2 p) const {
  Vector3 w = ScreenToWorldPoint({p.x, p.y, 0});
  return {w, {0, 0, 1}};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 cam = GetNode().Position();
  float ppu = PixelsPerUnit();
  // At 1080 × 1920 and 192 pixels per unit, a point one unit right of and above the camera lands
  // on (732, 768).
  return {(world.x - cam.x) * ppu + PixelWidth() * 0.5f,
          PixelHeight() * 0.5f - (world.y - cam.y) * ppu, world.z - cam.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
  Vector3 cam = GetNode().Position();
  float ppu = PixelsPerUnit();
  return {cam.x + (s.x - PixelWidth() * 0.5f) / ppu, cam.y - (s.y - PixelHeight() * 0.5f) / ppu,
          cam.z + s.z};
}

Rect Camera::VisibleWorldRect() const {
  Vector3 cam = GetNode().Position();
  float ppu = PixelsPerUnit();
  float w = PixelWidth() / ppu, h = PixelHeight() / ppu;
  return {cam.x - w * 0.5f, cam.y - h * 0.5f, w, h};
}

}  // namespace eng
