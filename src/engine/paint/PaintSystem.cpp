/*
 * Turns pointer state into paint: a ray through the pointer is tested against the registered
 * surfaces for each usable brush, and hits become dabs or lines. The stroke list ties passes
 * together, as each entry holds a brush, a surface, the last point and the number of the pass that
 * painted it; an entry not renewed in a pass is dropped at its end. Brushes and surfaces are raw
 * pointers, so they must unregister before they die. A separate store hands canvases on to new
 * surfaces of equal size.
 */
#include "engine/paint/PaintSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/PointerInput.h"
#include "engine/paint/Brush.h"
#include "engine/paint/PaintSurface.h"
#include "engine/render/Camera.h"

namespace eng {

PaintSystem::PaintSystem() {
  _brushes.reserve(16);
  _surfaces.reserve(64);
  _strokes.reserve(64);
  _spares.reserve(kMaxSpareCanvases);
}

PaintSystem::~PaintSystem() {
  // Clearing the back pointers keeps a brush or surface that outlives this system from calling
  // Unregister on it when it registers elsewhere.
  for (Brush* b : _brushes) b->_system = nullptr;
  for (PaintSurface* s : _surfaces) s->_system = nullptr;
}

void PaintSystem::SetCamera(Camera* camera) {
  _camera = camera;
  _warnedNoCamera = false;
}

void PaintSystem::Register(Brush& brush) {
  if (brush._system == this) return;
  if (brush._system) brush._system->Unregister(brush);
  _brushes.push_back(&brush);
  brush._system = this;
}

void PaintSystem::Unregister(Brush& brush) {
  if (brush._system != this) return;
  // Strokes go first: they hold raw pointers to the brush, and surfaces that it alone was painting
  // must get their EndStroke.
  DropStrokesOf(&brush, nullptr);
  std::erase(_brushes, &brush);
  brush._system = nullptr;
}

void PaintSystem::Register(PaintSurface& surface) {
  if (surface._system == this) return;
  if (surface._system) surface._system->Unregister(surface);
  _surfaces.push_back(&surface);
  surface._system = this;
}

void PaintSystem::Unregister(PaintSurface& surface) {
  if (surface._system != this) return;
  DropStrokesOf(nullptr, &surface);
  std::erase(_surfaces, &surface);
  surface._system = nullptr;
}

void PaintSystem::KeepSpareCanvas(SpareCanvas spare) {
  if (spare.canvas.Empty() || _spares.size() >= kMaxSpareCanvases) return;  // freed here
  if (spare.front && !spare.front->Valid()) spare.front.reset();
  // A back texture is kept only together with a valid front one, so TakeSpareCanvas can judge by
  // front alone.
  if (!spare.front) spare.back.reset();
  spare.passes = 0;
  _spares.push_back(std::move(spare));
}

bool PaintSystem::TakeSpareCanvas(int width, int height, SpareCanvas& out) {
  auto best = _spares.end();
  for (auto it = _spares.begin(); it != _spares.end(); ++it) {
    if (it->canvas.Width() != width || it->canvas.Height() != height) continue;
    if (it->front && !it->front->Valid()) {  // its device is gone
      it->front.reset();
      it->back.reset();
    }
    // The first match wins unless a later one has a valid front texture and the best so far has
    // none.
    if (best == _spares.end() || (it->front && !best->front)) best = it;
  }
  if (best == _spares.end()) return false;
  out = std::move(*best);
  _spares.erase(best);
  return true;
}

size_t PaintSystem::DropSpareCanvases() {
  // Erasing comes before counting, so an unused canvas survives one call and goes at the second:
  // passes turns from 0 to 1, then the next call frees it.
  const size_t dropped = std::erase_if(_spares, [](const SpareCanvas& s) { return s.passes >= 1; });
  for (SpareCanvas& s : _spares) ++s.passes;
  return dropped;
}

PaintSystem::Stroke* PaintSystem::FindStroke(const Brush* brush, const PaintSurface* surface) {
  for (Stroke& s : _strokes)
    if (s.brush == brush && s.surface == surface) return &s;
  return nullptr;
}

bool PaintSystem::SurfaceHasStroke(const PaintSurface* surface) const {
  for (const Stroke& s : _strokes)
    if (s.surface == surface) return true;
  return false;
}

void PaintSystem::DropStrokesOf(const Brush* brush, const PaintSurface* surface) {
  auto gone = [&](const Stroke& s) {
    return (brush && s.brush == brush) || (surface && s.surface == surface);
  };
  for (const Stroke& s : _strokes) {
    if (!gone(s)) continue;
    bool kept = false;
    for (const Stroke& o : _strokes)
      if (o.surface == s.surface && !gone(o)) kept = true;
    // A surface still painted by another brush keeps its stroke open, and the surface that is
    // itself leaving gets no EndStroke.
    if (!kept && s.surface != surface) s.surface->EndStroke();
  }
  std::erase_if(_strokes, gone);
}

void PaintSystem::DropStaleStrokes() {
  // Surfaces whose every stroke ended finish their stroke; a surface painted by another brush
  // this pass keeps it.
  for (const Stroke& s : _strokes) {
    if (s.pass == _pass) continue;
    bool kept = false;
    for (const Stroke& o : _strokes)
      if (o.surface == s.surface && o.pass == _pass) kept = true;
    if (!kept) s.surface->EndStroke();
  }
  std::erase_if(_strokes, [this](const Stroke& s) { return s.pass != _pass; });
}

void PaintSystem::PaintPass(Log& log, bool held, bool pressed, Vector2 pointerPosition) {
  ++_pass;
  _lastPainted = 0;
  Camera* camera = _camera.Get();
  if (held && !camera && !_warnedNoCamera) {
    log.Error("PAINT: the pointer is held but no painting camera is set; nothing is painted");
    _warnedNoCamera = true;
  }
  if (held && camera) {
    if (pressed) {
      // A new press: no line joins the previous drag.
      for (Stroke& s : _strokes) s.pass = -1;
      // _pass is at least 1 here, so -1 marks every stroke stale: the list empties and each hit
      // below starts with a dab.
      DropStaleStrokes();
    }
    const Ray ray = camera->ScreenPointToRay(pointerPosition + _offset);
    for (Brush* brush : _brushes) {
      if (!brush->IsActiveAndEnabled() || brush->IsPendingDestroy()) continue;
      if (brush->Opacity() <= 0 || brush->Radius() <= 0) continue;
      for (PaintSurface* surface : _surfaces) {
        if (!surface->IsActiveAndEnabled() || surface->IsPendingDestroy()) continue;
        Vector3 point;
        if (!surface->IntersectPlane(ray, point) || !surface->Reaches(point, brush->Radius()))
          continue;
        Stroke* stroke = FindStroke(brush, surface);
        if (stroke && stroke->pass == _pass - 1) {
          surface->StampLine(stroke->last, point, *brush, false);
        } else {
          // Asked before the new entry is added, so a second brush reaching the surface in the
          // same pass joins its open stroke instead of beginning another.
          if (!SurfaceHasStroke(surface)) surface->BeginStroke();
          surface->PaintDab(point, *brush);
          if (!stroke) {
            _strokes.push_back({brush, surface, point, _pass});
            stroke = &_strokes.back();
          }
        }
        stroke->last = point;
        stroke->pass = _pass;
      }
    }
  }
  // Runs without a held pointer too: no stroke carries this pass's number then, so all of them
  // end. What remains is exactly what this pass painted, which the count below relies on.
  DropStaleStrokes();
  for (PaintSurface* surface : _surfaces) {
    bool painted = false;
    for (const Stroke& s : _strokes)
      if (s.surface == surface) painted = true;
    if (painted) ++_lastPainted;
    surface->FlushUpload();
  }
}

void PaintSystem::OnPhase(FramePhase phase, App& app) {
  if (phase != FramePhase::LateFrame) return;
  auto* pointer = app.GetSystem<PointerInput>();
  if (!pointer) {
    if (!_warnedNoPointer)
      app.GetLog().Error("PAINT: the App has no PointerInput; nothing is painted");
    _warnedNoPointer = true;
    // A pass with the pointer up still ends open strokes and lets the surfaces flush their
    // uploads.
    PaintPass(app.GetLog(), false, false, {});
    return;
  }
  PaintPass(app.GetLog(), pointer->Held(), pointer->Pressed(), pointer->Position());
}

}  // namespace eng
