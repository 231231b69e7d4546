/*
 * Switches one part of the picture between waiting, in play and finished. ShowWaiting leaves a
 * faint outline, Init turns on the canvases and reports ready after a delay, and Deactive stops
 * the painting and fades the part to its finished look or away. FadePerfectShape clears the
 * finished look when the level is won.
 */
#include "game/levels/LevelStage.h"

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/paint/PaintSurface.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/CallAfter.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/TweenManager.h"

namespace game {

namespace {
constexpr float kFade = 0.3f;

// The tween's callbacks hold the sprite by reference, so the sprite must outlive the tween or the
// tween must be killed first.
void FadeSprite(eng::App& app, eng::SpriteRenderer& sprite, float alpha, float duration) {
  app.Tweens().ToAlpha(
      sprite, [&sprite] { return sprite.GetColor(); },
      [&sprite](eng::Color c) { sprite.SetColor(c); }, alpha, duration);
}
}  // namespace

void LevelStage::Setup(const Parts& parts) {
  _perfectVisibleShape = parts.perfectVisibleShape;
  _visibleShape = parts.visibleShape;
  _visibleCanvas = parts.visibleCanvas;
  _invisibleShape = parts.invisibleShape;
  _invisibleCanvas = parts.invisibleCanvas;
  _fill = parts.fill;
}

eng::PaintSurface* LevelStage::InvisibleSurface() const {
  eng::Node* node = _invisibleCanvas.Get();
  // Null when the stage has no invisible canvas or its node carries no surface.
  return node ? node->GetComponent<eng::PaintSurface>() : nullptr;
}

void LevelStage::ShowWaiting() {
  // Only the outline: the canvases and the hidden half stay off until the stage's turn.
  for (eng::Node* n : {_invisibleShape.Get(), _invisibleCanvas.Get()})
    if (n) n->SetActive(false);
  if (auto* canvas = _visibleCanvas.Get()) canvas->GetNode().SetActive(false);
  if (auto* perfect = _perfectVisibleShape.Get()) {
    perfect->GetNode().SetActive(true);
    perfect->SetColor(kWaitingFill);
  }
  if (auto* outline = _visibleShape.Get()) {
    outline->GetNode().SetActive(true);
    outline->SetColor({1, 1, 1, kWaitingAlpha});
  }
  GetNode().SetActive(true);
}

void LevelStage::Init(eng::Callback onComplete) {
  // The search includes inactive nodes: the stage node (or parts of it, when it was waiting) is
  // still inactive here, and the surfaces must be found to be switched on.
  _paintables.clear();
  for (eng::PaintSurface* s : GetNode().GetComponentsInChildren<eng::PaintSurface>(true))
    _paintables.emplace_back(s);
  for (eng::Node* n : {_invisibleShape.Get(), _invisibleCanvas.Get()})
    if (n) n->SetActive(true);
  if (auto* canvas = _visibleCanvas.Get()) canvas->GetNode().SetActive(true);
  GetNode().SetActive(true);
  EnablePaintables(true);
  // Removes the waiting tint, so the perfect shape does not show through while the player paints.
  if (auto* perfect = _perfectVisibleShape.Get()) perfect->SetColor({1, 1, 1, 0});
  if (auto* outline = _visibleShape.Get()) {
    // The part in play stands out: its outline at full strength, with a short pulse.
    eng::Node& node = outline->GetNode();
    node.SetActive(true);
    outline->SetColor({1, 1, 1, 1});
    GetApp().Tweens().Kill(node);
    // A pulse cut short can leave the node at an odd scale; the reset makes the new one start from
    // 1.
    node.SetLocalScale({1, 1, 1});
    eng::DoPunchScale(node, {0.04f, 0.04f, 0}, 0.5f, 4, 0.5f);
  }
  StartRoutine(ScheduledAction(1.0f, std::move(onComplete)));
}

// The painted canvas fades out while the perfect shape fades in over the same 0.3 seconds, so neat
// artwork replaces the player's strokes. When brutal is true, the shape fades out too. The stage
// node itself stays active, or the fades would not be seen.
void LevelStage::Deactive(bool brutal) {
  EnablePaintables(false);
  if (auto* s = _visibleShape.Get()) s->GetNode().SetActive(false);
  if (auto* n = _invisibleShape.Get()) n->SetActive(false);
  if (auto* n = _invisibleCanvas.Get()) n->SetActive(false);
  eng::App& app = GetApp();
  if (auto* canvas = _visibleCanvas.Get()) {
    app.Tweens().ToAlpha(
        *canvas, [canvas] { return canvas->GetColor(); },
        [canvas](eng::Color c) { canvas->SetColor(c); }, 0.0f, kFade);
  }
  if (auto* perfect = _perfectVisibleShape.Get())
    FadeSprite(app, *perfect, brutal ? 0.0f : 1.0f, kFade);
}

void LevelStage::ColorShape(eng::Color color) {
  if (auto* s = _visibleShape.Get()) s->SetColor(color);
}

void LevelStage::FadePerfectShape() {
  if (auto* perfect = _perfectVisibleShape.Get()) {
    // On a win the last stage has just begun fading to full in Deactive; without the kill, two
    // tweens would pull the same alpha in opposite directions.
    GetApp().Tweens().Kill(*perfect);
    FadeSprite(GetApp(), *perfect, 0.0f, 0.2f);
  }
}

void LevelStage::EnablePaintables(bool value) {
  // The list is filled by Init, so for a stage that never started this does nothing; surfaces that
  // are gone are skipped.
  for (auto& p : _paintables)
    if (auto* s = p.Get()) s->SetEnabled(value);
}

eng::Routine LevelStage::ScheduledAction(float delay, eng::Callback action) {
  return eng::CallAfter(delay, std::move(action));
}

}  // namespace game
