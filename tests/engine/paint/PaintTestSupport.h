#pragma once
// Shared fixture for painting tests: a world with pointer input, the painting system, a camera
// at z = -10 seeing 10 world units of height on a 1080 × 1920 screen (192 pixels per unit), and
// helpers to make canvases and brushes and to read their pixels.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/input/PointerInput.h"
#include "engine/paint/Brush.h"
#include "engine/paint/PaintSurface.h"
#include "engine/paint/PaintSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "support/TestApp.h"

namespace paint_test {

using eng::Color;
using eng::Color32;
using eng::IntRect;
using eng::Vector2;
using eng::Vector3;

inline constexpr Color kStageColor{1.0f, 0.42f, 0.42f, 1};  // tomato
inline constexpr float kPixelsPerUnit = 192;                // the camera: 1920 px over 10 units
inline constexpr Vector2 kFingerOffset{0, -200};

// A texture that only records what is uploaded to it.
class RecordingTexture : public eng::Texture {
 public:
  RecordingTexture(int w, int h) : eng::Texture(w, h, eng::TextureKind::Streaming, false) {}
  bool Upload(const eng::Image&, IntRect dirty) override {
    uploads.push_back(dirty);
    return true;
  }
  bool Valid() const override { return true; }
  std::vector<IntRect> uploads;
};

// Bounding box of the pixels whose alpha is above 0 (empty when none).
inline IntRect PaintedBounds(const eng::Image& img) {
  int x0 = img.Width(), y0 = img.Height(), x1 = -1, y1 = -1;
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x)
      if (img.GetPixel32(x, y).a > 0) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

inline int PaintedCount(const eng::Image& img) {
  int n = 0;
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x) n += img.GetPixel32(x, y).a > 0;
  return n;
}

// Plain, so table-driven tests can make a fresh one per case; fixtures derive from it.
struct PaintRig {
  PaintRig()
      : pointer(world.app.AddSystem<eng::PointerInput>()),
        paint(world.app.AddSystem<eng::PaintSystem>()) {
    eng::Node& camNode = world.scene().CreateNode("PaintCamera");
    camNode.SetLocalPosition({0, 0, -10});
    camera = &camNode.AddComponent<eng::Camera>();
    camera->SetOrthographicSize(5);
    paint.SetCamera(camera);
    paint.SetPointerOffset(kFingerOffset);
  }

  // A 2 × 2 world-unit canvas of 64 × 64 pixels (32 pixels per unit) centred at `center`.
  eng::PaintSurface& Canvas(const std::string& name, Vector3 center = {}, int pixels = 64) {
    eng::Node& n = world.scene().CreateNode(name);
    n.SetLocalPosition(center);
    return n.AddComponent<eng::PaintSurface>(Vector2{2, 2}, pixels, pixels);
  }
  // A brush of radius 0.25 world units (8 canvas pixels).
  eng::Brush& MakeBrush(Color color = kStageColor, float radius = 0.25f) {
    eng::Node& n = world.scene().CreateNode("brush");
    return n.AddComponent<eng::Brush>(color, radius);
  }

  // The finger position that paints world point (x, y).
  static Vector2 FingerFor(float x, float y) {
    return {540 + x * kPixelsPerUnit - kFingerOffset.x, 960 - y * kPixelsPerUnit - kFingerOffset.y};
  }
  // Script: the finger goes down at the first point, moves through the rest one per frame, and
  // lifts after the last, starting at the next frame. Returns the frame after the lift.
  int64_t Drag(const std::vector<Vector2>& worldPoints) {
    int64_t frame = world.app.FrameCount() + 1;
    for (size_t i = 0; i < worldPoints.size(); ++i) {
      Vector2 p = FingerFor(worldPoints[i].x, worldPoints[i].y);
      if (i == 0)
        pointer.Script().Down(frame + static_cast<int64_t>(i), p);
      else
        pointer.Script().Move(frame + static_cast<int64_t>(i), p);
    }
    int64_t end = frame + static_cast<int64_t>(worldPoints.size());
    pointer.Script().Up(end, FingerFor(worldPoints.back().x, worldPoints.back().y));
    return end;
  }
  void RunUntil(int64_t frame) {
    while (world.app.FrameCount() < frame) world.Frames(1);
  }

  testing_support::TestWorld world;
  eng::PointerInput& pointer;
  eng::PaintSystem& paint;
  eng::Camera* camera = nullptr;
};

// The canvas pixel under world point (x, y) (clamped to the canvas).
inline Color32 PixelAt(const eng::PaintSurface& s, float x, float y) {
  Vector2 p = s.WorldToPixel({x, y, 0});
  int px = std::clamp(static_cast<int>(p.x), 0, s.PixelWidth() - 1);
  int py = std::clamp(static_cast<int>(p.y), 0, s.PixelHeight() - 1);
  return s.Canvas().GetPixel32(px, py);
}

}  // namespace paint_test
