/*
 * Draws a frame by rendering the scene's cameras one by one into their own outputs, laying the
 * overlays over the screen, serving screenshots and captures, and presenting. Each camera render
 * culls and sorts the scene's renderers, lets them draw into one shared context, flushes it, then
 * runs the post-process passes on the camera's node. Screen reads come before presenting and
 * after-frame calls follow it. The context and scratch lists are shared by all camera renders, so
 * one can't start inside another.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraPostProcess.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {

std::string PickDefaultFont() {
  std::error_code ec;
  std::string bundled = std::string(BRUSHLINE_CONTENT_DIR) + "/fonts/Comfortaa-Bold.ttf";
  // With the error code passed in, a failed check doesn't throw but falls through to the system
  // font.
  if (std::filesystem::exists(bundled, ec)) return bundled;
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

}  // namespace

RenderSystem::RenderSystem(RenderDevice& device)
    : _device(&device), _context(device), _defaultFont(PickDefaultFont()) {
  _cameras.reserve(8);
  _renderers.reserve(256);
  _visible.reserve(256);
  _passes.reserve(4);
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::RequestScreenshot(std::string path) {
  _screenshots.push_back(std::move(path));
}

void RenderSystem::AddOverlay(ScreenOverlay& overlay) {
  _overlays.emplace_back(&overlay, overlay.OverlayLife());
}

void RenderSystem::RequestScreenCapture(std::function<void(const Image*)> done) {
  if (done) _captures.push_back(std::move(done));
}

void RenderSystem::OnPhase(FramePhase phase, App& app) {
  if (phase == FramePhase::Render) RenderFrame(app.ActiveScene());
}

void RenderSystem::RenderCamera(Camera& camera) {
  _lastBounds = {0, 0, 1 << 30, 1 << 30};  // until the render says otherwise: anything
  if (_rendering) {
    camera.GetScene().GetLog().Error(
        "RENDER: a camera can't render while another camera is drawing");
    return;
  }
  _rendering = true;
  RenderDevice& dev = *_device;
  Texture* previous = dev.Output();
  Texture* target = camera.TargetTexture().get();
  dev.SetOutput(target);
  // A refused target leaves the output unchanged, so going on would clear and draw over whatever
  // was bound before.
  if (dev.Output() != target) {
    _rendering = false;
    return;
  }
  if (camera.ClearFlags() == CameraClear::SolidColor) dev.Clear(camera.BackgroundColor());

  Vector3 camPos = camera.GetNode().Position();
  int outW = dev.OutputWidth(), outH = dev.OutputHeight();
  // The orthographic size is half the visible height: 1920 pixels at size 5 give 1920 / 10 = 192
  // pixels per unit.
  float ppu = static_cast<float>(outH) / (2.0f * camera.OrthographicSize());

  _renderers.clear();
  camera.GetScene().FindComponents(_renderers);
  _visible.clear();
  for (Renderer* r : _renderers) {
    if (!r->Enabled() || r->IsPendingDestroy()) continue;
    if (!camera.SeesLayer(r->GetNode().Layer())) continue;
    float z = r->SortDepth();
    // Depth is relative to the camera: seen from z -10, a renderer at z 0 has dz 10, while one at
    // z -12 has dz -2.
    float dz = z - camPos.z;
    if (dz < camera.NearClip() || dz > camera.FarClip()) continue;
    _visible.push_back({r, r->SortingOrder(), z, r->CreationSerial()});
  }
  std::sort(_visible.begin(), _visible.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;  // farther first
    // std::sort isn't stable, so the serial settles ties and keeps equal items from swapping
    // between frames.
    return a.serial < b.serial;
  });

  _context.Begin(camera, camPos, ppu, outW, outH);
  for (const DrawItem& item : _visible) item.renderer->Draw(_context);
  // The last batch must reach this camera's output before the passes run and the output is
  // switched back.
  _context.Flush();
  _lastBounds = _context.DrawnBounds();
  _passes.clear();
  camera.GetNode().GetComponents(_passes);
  for (CameraPostProcess* pass : _passes) {
    if (!pass->IsActiveAndEnabled()) continue;
    pass->OnRenderImage(camera, dev);
    // A pass may touch any pixel, so the geometry's box no longer holds.
    _lastBounds = {0, 0, outW, outH};
  }
  _lastDrawn = static_cast<int>(_visible.size());
  dev.SetOutput(previous);
  _rendering = false;
}

void RenderSystem::RenderFrame(Scene* scene) {
  _device->ResetStats();
  _cameras.clear();
  if (scene) scene->FindComponents(_cameras);
  // True for the cameras to drop: disabled ones and those that don't render automatically.
  auto automatic = [](const Camera* c) { return !c->Enabled() || !c->RenderAutomatically(); };
  _cameras.erase(std::remove_if(_cameras.begin(), _cameras.end(), automatic), _cameras.end());
  std::sort(_cameras.begin(), _cameras.end(), [](const Camera* a, const Camera* b) {
    bool ta = a->TargetTexture() != nullptr, tb = b->TargetTexture() != nullptr;
    if (ta != tb) return ta;  // cameras with targets first
    if (a->Depth() != b->Depth()) return a->Depth() < b->Depth();
    return a->CreationSerial() < b->CreationSerial();
  });

  _device->SetOutput(nullptr);
  _device->Clear(Color::Black());
  for (Camera* c : _cameras) RenderCamera(*c);
  _device->SetOutput(nullptr);
  // Expired entries go first because their raw overlay pointers may dangle.
  std::erase_if(_overlays, [](const auto& o) { return o.second.expired(); });
  for (auto& [overlay, life] : _overlays) {
    _context.BeginScreen(_device->ScreenWidth(), _device->ScreenHeight());
    overlay->DrawOverlay(_context);
    _context.Flush();
  }
  for (const std::string& path : _screenshots)
    if (!_device->SaveScreenshot(path)) ++_failedScreenshots;
  _screenshots.clear();
  if (!_captures.empty()) {
    std::vector<std::function<void(const Image*)>> captures;
    // Emptying the member first lets a callback ask for another capture, which waits for the next
    // frame.
    captures.swap(_captures);
    const bool ok = _device->CaptureScreen(_capture);
    // The callbacks share one reused image, which the next capture overwrites.
    for (auto& done : captures) done(ok ? &_capture : nullptr);
  }
  if (_present) _device->Present();
  ++_frames;
  // Swapped out first: a call may ask for another one, which then runs after the next frame.
  _afterFrameRunning.swap(_afterFrame);
  // Life is checked just before each call, so an earlier call can still cancel a later one.
  for (auto& [fn, life] : _afterFrameRunning)
    if (!life.expired()) fn();
  _afterFrameRunning.clear();
}

std::shared_ptr<Texture> RenderSystem::KeptTarget(const std::string& key, int width, int height) {
  std::shared_ptr<Texture>& kept = _keptTargets[key];
  // A failed creation stores null, so the next ask tries again.
  if (!kept || !kept->Valid() || kept->Width() != width || kept->Height() != height)
    kept = _device->CreateTexture(width, height, TextureKind::Target);
  return kept;
}

void RenderSystem::CallAfterFrame(std::function<void()> fn, std::weak_ptr<const void> life) {
  if (fn) _afterFrame.emplace_back(std::move(fn), std::move(life));
}

}  // namespace eng
