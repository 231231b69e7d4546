#pragma once
// One stage of a level: one shape for the player to fill.
//
// Every stage exists twice: the visible half (outline, perfect shape, visible canvas) that the
// main camera shows, and the invisible half (near-white target area, invisible canvas) that only
// the scoring camera sees. One brush paints both canvases; the stage only switches its surfaces.
//
// Looks: waiting (node inactive, or with ShowWaiting its outline faded to kWaitingAlpha over the
// finished part greyed out, so the player sees the whole picture and which part comes later), in
// play (Init: everything shown, the outline at full strength with a short pulse, surfaces on,
// perfect shape transparent), done (Deactive(false): outline and hidden half gone, canvas fading
// out, perfect shape fading in over 0.3 s) and lost (Deactive(true): as done, but the perfect shape
// fades out).

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Image;
class MeshRenderer;
class PaintSurface;
class SpriteRenderer;
}  // namespace eng

namespace game {

class LevelStage : public eng::Component {
 public:
  int Index = 0;

  struct Parts {
    eng::SpriteRenderer* perfectVisibleShape = nullptr;
    eng::SpriteRenderer* visibleShape = nullptr;
    eng::MeshRenderer* visibleCanvas = nullptr;
    eng::Node* invisibleShape = nullptr;
    eng::Node* invisibleCanvas = nullptr;
    // The part's target area, opaque where it lies (over the whole canvas): what the strokes
    // are judged against.
    std::shared_ptr<const eng::Image> fill;
  };
  // Set by the content.
  void Setup(const Parts& parts);

  static constexpr float kWaitingAlpha = 0.25f;
  // The finished part shown greyed out under a waiting outline, so the part reads as one to come
  // even where its outline is also the edge of the part in play (the sun's middle inside its
  // rays).
  static constexpr eng::Color kWaitingFill{0.32f, 0.32f, 0.38f, 0.22f};
  // The waiting look with the outline faded in over the greyed part: nothing paints here, nothing
  // of it is counted.
  void ShowWaiting();
  // Puts the stage in play; `onComplete` runs once, one second later (if given).
  void Init(eng::Callback onComplete);
  // Takes the stage out of play: `brutal` when the level is lost.
  void Deactive(bool brutal);
  void ColorShape(eng::Color color);
  void FadePerfectShape();

  eng::SpriteRenderer* PerfectVisibleShape() const { return _perfectVisibleShape.Get(); }
  eng::SpriteRenderer* VisibleShape() const { return _visibleShape.Get(); }
  eng::MeshRenderer* VisibleCanvas() const { return _visibleCanvas.Get(); }
  eng::Node* InvisibleShape() const { return _invisibleShape.Get(); }
  eng::Node* InvisibleCanvas() const { return _invisibleCanvas.Get(); }
  size_t PaintableCount() const { return _paintables.size(); }
  // The surface of the invisible canvas (null when the stage has none).
  eng::PaintSurface* InvisibleSurface() const;
  const eng::Image* Fill() const { return _fill.get(); }

 private:
  void EnablePaintables(bool value);
  eng::Routine ScheduledAction(float delay, eng::Callback action);

  std::vector<eng::Ref<eng::PaintSurface>> _paintables;
  eng::Ref<eng::SpriteRenderer> _perfectVisibleShape;
  eng::Ref<eng::SpriteRenderer> _visibleShape;
  eng::Ref<eng::MeshRenderer> _visibleCanvas;
  eng::Ref<eng::Node> _invisibleShape;
  eng::Ref<eng::Node> _invisibleCanvas;
  std::shared_ptr<const eng::Image> _fill;
};

}  // namespace game
