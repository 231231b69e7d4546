#pragma once
// The render system (an AppSystem, Render phase): each frame renders the automatic cameras of the
// active scene — first those with a target texture, then those drawing to the screen by Depth —
// takes the screenshots asked for, and presents.
//
// Also the one place the rest of the engine reaches the render device and the default font:
//   auto* rs = app.GetSystem<eng::RenderSystem>();
//   auto canvas = rs->Device().CreateTexture(512, 512, eng::TextureKind::Streaming);
//
// No heap allocation per frame while the scene does not change: the renderer and camera lists
// are scratch vectors reused frame after frame.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderDevice.h"

namespace eng {

class Camera;
class CameraPostProcess;
class Renderer;
class Scene;

// A pass drawn over every camera, in logical screen pixels (the UI). It registers itself with
// AddOverlay and may be destroyed at any time: the RenderSystem then drops it.
class ScreenOverlay {
 public:
  ScreenOverlay() : _life(std::make_shared<char>()) {}
  virtual ~ScreenOverlay() = default;
  ScreenOverlay(const ScreenOverlay&) = delete;
  ScreenOverlay& operator=(const ScreenOverlay&) = delete;
  virtual void DrawOverlay(RenderContext& context) = 0;
  std::weak_ptr<const void> OverlayLife() const { return _life; }

 private:
  std::shared_ptr<char> _life;
};

class RenderSystem : public AppSystem {
 public:
  explicit RenderSystem(RenderDevice& device);
  ~RenderSystem() override;

  RenderDevice& Device() { return *_device; }
  int ScreenWidth() const { return _device->ScreenWidth(); }
  int ScreenHeight() const { return _device->ScreenHeight(); }

  // The TTF file TextRenderers use when they name none.
  const std::string& DefaultFont() const { return _defaultFont; }
  void SetDefaultFont(std::string path) { _defaultFont = std::move(path); }

  // Overlays draw after the cameras, before screenshots and presenting, in the order added.
  void AddOverlay(ScreenOverlay& overlay);

  // Renders one camera of `scene` now into the camera's output (Camera::Render calls this).
  void RenderCamera(Camera& camera);

  // Saves the screen to `path` (PNG) at the end of this frame's drawing, before presenting.
  void RequestScreenshot(std::string path);
  // Requested screenshots that could not be saved (each logged by the device).
  int FailedScreenshots() const { return _failedScreenshots; }
  // Captures the screen at the end of this frame's drawing, before presenting, and hands the
  // image to `done` (nullptr when the capture failed; the failure is logged).
  void RequestScreenCapture(std::function<void(const Image*)> done);
  // Runs `fn` once, at the end of this frame's rendering, after presenting (collecting a read-back
  // requested in this frame, when the GPU has caught up with the frame before). Dropped
  // uncalled once `life` has expired.
  void CallAfterFrame(std::function<void()> fn, std::weak_ptr<const void> life);
  // A render target of width × height kept under `key` for the system's life: made on the first
  // ask and again when the size asked for changes. Users that come and go (one for each level)
  // share it instead of each making theirs, which costs a frame a hitch. nullptr (logged by the
  // device) when it can't be made.
  std::shared_ptr<Texture> KeptTarget(const std::string& key, int width, int height);
  // Turn presenting off (benchmarks that draw only into targets).
  void SetPresentEnabled(bool on) { _present = on; }
  // Screen frames rendered by this system.
  int64_t FramesRendered() const { return _frames; }
  // Renderers drawn by the last RenderCamera (tests check culling with it).
  int LastDrawnCount() const { return _lastDrawn; }
  // The output pixels the last RenderCamera may have drawn over (RenderContext::DrawnBounds; the
  // whole output when a post-process pass ran; everything when the camera could not render).
  // Outside it the output holds what the camera's
  // clear left, so a read-back of a cleared target needs only this part.
  IntRect LastDrawnBounds() const { return _lastBounds; }

  void OnPhase(FramePhase phase, App& app) override;

  // Renders all automatic cameras and presents: what OnPhase(Render) does.
  void RenderFrame(Scene* scene);

 private:
  RenderDevice* _device;
  RenderContext _context;
  std::string _defaultFont;
  int _failedScreenshots = 0;
  std::vector<Camera*> _cameras;
  std::vector<Renderer*> _renderers;
  struct DrawItem {
    Renderer* renderer;
    int order;
    float z;
    long serial;
  };
  std::vector<DrawItem> _visible;
  std::vector<CameraPostProcess*> _passes;
  std::vector<std::string> _screenshots;
  std::vector<std::pair<ScreenOverlay*, std::weak_ptr<const void>>> _overlays;
  std::vector<std::function<void(const Image*)>> _captures;
  std::vector<std::pair<std::function<void()>, std::weak_ptr<const void>>> _afterFrame;
  std::vector<std::pair<std::function<void()>, std::weak_ptr<const void>>> _afterFrameRunning;
  Image _capture;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> _keptTargets;
  bool _present = true;
  bool _rendering = false;
  int64_t _frames = 0;
  int _lastDrawn = 0;
  IntRect _lastBounds;
};

}  // namespace eng
