/*
 * Moves an element between its in, idle and out states, using the place and scale recorded at
 * first enabling as the base for its tweens. The in and out routines share a counter, and a
 * routine that wakes to find it changed leaves the state to the newer one. Enabling has to come
 * before the first animation, because the recorded scale is zero until then.
 */
#include "game/ui/framework/UIElement.h"

#include <vector>

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "game/ui/framework/UIConditionalInitialTransform.h"
#include "game/ui/framework/UIMasterCanvas.h"

namespace game {

UIMasterCanvas* UIElement::MasterCanvas() const {
  return _masterCanvas.Get();
}

void UIElement::SetMasterCanvas(UIMasterCanvas* master) {
  _masterCanvas = master;
}

eng::RectTransform* UIElement::Rect() {
  if (!_rectLooked) {
    // A failed lookup is remembered as well, so a RectTransform added later is not found.
    _rectLooked = true;
    _rectTransform = GetNode().GetComponent<eng::RectTransform>();
  }
  return _rectTransform.Get();
}

void UIElement::OnElementEnable() {
  // Recording again on a later enabling could take a half-animated place or scale as the initial
  // one.
  if (_initialTransformInitialized) return;
  eng::Node& node = GetNode();
  eng::RectTransform* rect = Rect();
  std::vector<UIConditionalInitialTransform*> conditions;
  node.GetComponents(conditions);
  for (UIConditionalInitialTransform* c : conditions) {
    if (!c->MeetsTheRequirements()) continue;
    _initialAnchoredPosition = c->InitialAnchoredPosition;
    _initialScale = c->InitialScale;
    if (rect) rect->SetAnchoredPosition(_initialAnchoredPosition);
    node.SetLocalScale(_initialScale);
    _initialTransformInitialized = true;
    return;
  }
  _initialAnchoredPosition = rect ? rect->AnchoredPosition() : eng::Vector2{};
  _initialScale = node.LocalScale();
  _initialTransformInitialized = true;
}

eng::Routine UIElement::AnimateIn() {
  return AnimateInRoutine(this);
}

eng::Routine UIElement::AnimateOut() {
  return AnimateOutRoutine(this);
}

eng::Routine UIElement::AnimateInRoutine(eng::Ref<UIElement> self) {
  // If AnimateIn takes 1 and an AnimateOut then takes 2, the first wakes to find 2 against its own
  // 1 and quits before it can set Idle.
  const int mine = ++self->_transition;
  if (self->EnableAnimationsIn) {
    self->_elementState = State::AnimatingIn;
    float t = 0;
    if (eng::RectTransform* rect = self->Rect())
      t = self->AnimationsIn.Animate(*rect, self->_initialAnchoredPosition, self->_initialScale,
                                     true);
    co_await eng::WaitSeconds(t);
    // An AnimateOut (or another AnimateIn) began meanwhile: its end decides the state.
    if (!self || self->_transition != mine) co_return;
  }
  self->StartIdleAnimation();
  co_await eng::NextFrame();
}

eng::Routine UIElement::AnimateOutRoutine(eng::Ref<UIElement> self) {
  const int mine = ++self->_transition;
  // Has to precede the state change: StopIdleAnimation resets the element only while it is still
  // Idle.
  self->StopIdleAnimation();
  if (self->EnableAnimationsOut) {
    self->_elementState = State::AnimatingOut;
    float t = 0;
    if (eng::RectTransform* rect = self->Rect())
      t = self->AnimationsOut.Animate(*rect, self->_initialAnchoredPosition, self->_initialScale,
                                      false);
    co_await eng::WaitSeconds(t);
    if (!self || self->_transition != mine) co_return;
  }
  self->_elementState = State::Hidden;
  co_await eng::NextFrame();
}

void UIElement::StartIdleAnimation() {
  _elementState = State::Idle;
  // The running flag stays false here, so a later call on an active node can still start the
  // tween.
  if (!GetNode().ActiveInHierarchy()) return;
  if (IdleAnimation == IdleAnimationType::None || _animatingIdle) return;
  eng::RectTransform* rect = Rect();
  if (!rect) return;
  _animatingIdle = true;
  if (IdleAnimation == IdleAnimationType::Pulsing) {
    const IdlePulsingInfo& p = IdlePulsing;
    // One tween covers half a pulse: with Duration 2 it scales to MaxScale in 1 second and, by
    // Yoyo, back in 1 more.
    eng::DoScale(*rect, {p.MaxScale, p.MaxScale, p.MaxScale}, p.Duration * 0.5f)
        .SetEase(p.Ease)
        .SetDelay(p.Delay)
        .SetLoops(-1, eng::LoopType::Yoyo);
  } else {
    const IdlePunchScaleInfo& p = IdlePunchScale;
    eng::DoPunchScale(*rect, {p.Power, p.Power, p.Power}, p.Duration, p.Vibrato, p.Elasticy)
        .SetEase(p.Ease)
        .SetDelay(p.Delay)
        .SetLoops(-1, eng::LoopType::Restart);
  }
}

void UIElement::StopIdleAnimation() {
  if (IdleAnimation != IdleAnimationType::None && _elementState == State::Idle) {
    StopAllRoutines();
    if (eng::RectTransform* rect = Rect()) {
      // Killing a tween leaves the rectangle wherever the loop had brought it, hence the reset
      // that follows.
      GetApp().Tweens().Kill(*rect);
      rect->SetAnchoredPosition(_initialAnchoredPosition);
      GetNode().SetLocalScale(_initialScale);
    }
  }
  _animatingIdle = false;
}

}  // namespace game
