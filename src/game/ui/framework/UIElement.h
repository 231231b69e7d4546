#pragma once
// A piece of a screen that animates in when its canvas is shown and out when it is hidden.
//
// The element remembers its initial place (anchored position) and local scale at its first
// enabling — from the first UIConditionalInitialTransform on its node that fits the screen
// (moving the node there at once), else from where the node is — and every animation starts from
// or returns to them.
//
//   AnimateIn()  — routine: with EnableAnimationsIn, AnimatingIn while AnimationsIn plays (its
//                  longest Duration + Delay), then the idle animation starts (Idle); one more
//                  frame, then it ends. Without, Idle at once.
//   AnimateOut() — routine: the idle animation stops; with EnableAnimationsOut, AnimatingOut while
//                  AnimationsOut plays; then Hidden; one more frame, then it ends.
//   Both only create the routine: the owning canvas starts them on itself, so the element's own
//   routine stops (on disabling, in StopIdleAnimation) never stop them. They end quietly if the
//   element is destroyed meanwhile.
//   StartIdleAnimation() — Idle, always; then, when the node is active in the scene and no idle
//                  tween runs yet: Pulsing (scale to MaxScale and back, endlessly, one pulse per
//                  Duration) or PunchScale (a punch of Power, Vibrato, Elasticy every Duration,
//                  endlessly). The idle tweens end only through StopIdleAnimation.
//   StopIdleAnimation() — when an idle animation is chosen and the element is Idle: stops the
//                  element's own routines, kills the rectangle's tweens (no completion) and puts
//                  it back at its initial place and scale. Always clears the running-idle flag.
// ElementState is set only by the element. An AnimateIn or AnimateOut begun while another still
// plays supersedes it: the earlier one's end changes nothing, so a screen hidden while it is still
// coming in ends Hidden (not Idle, which would leave its hide waiting for ever), and one shown
// again while going out ends Idle.
// An element needs a RectTransform on its node (Rect()); without one it animates nothing but
// still goes through its states.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/ui/framework/UIAnimations.h"

namespace eng {
class RectTransform;
}

namespace game {

class UIMasterCanvas;

enum class State { Unknown = 0, Idle = 1, Hidden = 2, AnimatingIn = 3, AnimatingOut = 4 };
enum class IdleAnimationType { None = 0, PunchScale = 1, Pulsing = 2 };

class UIElement : public eng::Component {
 public:
  // Set by the canvas that owns the element; buttons use its input gate and click sound.
  UIMasterCanvas* MasterCanvas() const;
  void SetMasterCanvas(UIMasterCanvas* master);

  State ElementState() const { return _elementState; }
  eng::Vector2 InitialAnchoredPosition() const { return _initialAnchoredPosition; }
  eng::Vector3 InitialScale() const { return _initialScale; }
  bool InitialTransformInitialized() const { return _initialTransformInitialized; }

  // Authored.
  bool EnableAnimationsIn = false;
  AnimationsSet AnimationsIn;
  bool EnableAnimationsOut = false;
  AnimationsSet AnimationsOut;
  IdleAnimationType IdleAnimation = IdleAnimationType::None;
  // True: the canvas keeps its master's input gate closed until this element is in (Idle). False
  // for a decoration (a logo sliding in): the gate may open while it still animates in.
  bool HoldsInputWhileAnimatingIn = true;
  IdlePunchScaleInfo IdlePunchScale;
  IdlePulsingInfo IdlePulsing;

  bool EnableIdleAnimation() const { return IdleAnimation != IdleAnimationType::None; }
  bool AnimatingIdle() const { return _animatingIdle; }

  eng::Routine AnimateIn();
  eng::Routine AnimateOut();
  void StartIdleAnimation();
  void StopIdleAnimation();

 protected:
  // The enable-time step; UIButton extends it (running this one first).
  virtual void OnElementEnable();
  // The node's RectTransform, looked up on first use and kept (null without one).
  eng::RectTransform* Rect();

  void OnEnable() final { OnElementEnable(); }
  void OnDisable() override { StopAllRoutines(); }

 private:
  static eng::Routine AnimateInRoutine(eng::Ref<UIElement> self);
  static eng::Routine AnimateOutRoutine(eng::Ref<UIElement> self);

  eng::Ref<UIMasterCanvas> _masterCanvas;
  State _elementState = State::Unknown;
  eng::Ref<eng::RectTransform> _rectTransform;
  bool _rectLooked = false;
  bool _initialTransformInitialized = false;
  eng::Vector2 _initialAnchoredPosition{0, 0};
  eng::Vector3 _initialScale{0, 0, 0};
  bool _animatingIdle = false;
  int _transition = 0;  // counts AnimateIn/AnimateOut starts: the latest one decides the state
};

}  // namespace game
