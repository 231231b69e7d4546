/*
 * Turns a toolkit button click into feedback followed by the authored OnClick actions. The first
 * enabling records the resting scale or colour, and each accepted click animates away from that
 * state and back to it. Control passes through a chain of tween callbacks, or a timed routine when
 * there is nothing to animate, and both end in OnClickBehaviour.
 */
#include "game/ui/framework/UIButton.h"

#include "engine/app/App.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Node.h"
#include "engine/haptics/Haptics.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UITweens.h"
#include "game/core/GameSettings.h"
#include "game/ui/framework/UIMasterCanvas.h"

namespace game {

void UIButton::Awake() {
  if (!GetNode().GetComponent<eng::Button>()) GetNode().AddComponent<eng::Button>();
}

void UIButton::OnElementEnable() {
  UIElement::OnElementEnable();
  // A second subscription would run the handler twice for each click, and a scale read again in
  // mid-animation would become the new resting scale.
  if (_subscribed) return;
  _subscribed = true;
  eng::Node& node = GetNode();
  _button = node.GetComponent<eng::Button>();
  _startScale = node.LocalScale();
  if (eng::Button* button = _button.Get()) {
    eng::Ref<UIButton> self(this);
    button->OnClick().Add([self] {
      if (UIButton* b = self.Get()) b->HandleButtonClick();
    });
  }
  // Read only at the first enabling: a button switched to Tint later has no image and takes the
  // timed wait instead.
  if (OnClickAnimation == OnClickAnimationType::Tint) {
    OnClickAnimationTint._image = node.GetComponent<eng::UIImage>();
    if (eng::UIImage* image = OnClickAnimationTint.Image()) _startColor = image->GetColor();
  }
}

void UIButton::HandleButtonClick() {
  UIMasterCanvas* master = MasterCanvas();
  if (master && !master->AllowInput()) return;
  if (master) {
    master->SetAllowInput(false);
    master->PlayAudioClip(OnClickAudioClip);
  }
  if (!GameSettings::MuteVibrations(GetApp()))
    if (auto* haptics = GetApp().GetSystem<eng::Haptics>()) haptics->LightImpact();

  if (OnClickAnimation == OnClickAnimationType::None) {
    // Opened before the actions run, so an action that closes the gate itself is not overruled
    // afterwards.
    if (master) master->SetAllowInput(true);
    OnClick.Invoke();
    return;
  }
  StopIdleAnimation();
  eng::Ref<UIButton> self(this);
  eng::TweenManager& tweens = GetApp().Tweens();
  if (OnClickAnimation == OnClickAnimationType::Scale) {
    eng::RectTransform* rect = Rect();
    if (!rect) {
      StartRoutine(WaitThenBehave(self, OnClickAnimationScale.Duration));
      return;
    }
    const OnClickAnimationScaleInfo& s = OnClickAnimationScale;
    // A tween still running on the rectangle would compete with the click animation for the same
    // scale.
    tweens.Kill(*rect);
    eng::Ref<eng::RectTransform> r(rect);
    // Works from the recorded scale, not the current one, so repeated clicks cannot shrink the
    // button further. With the defaults, a scale of 1 goes to 0.8 in 0.15 s and back in another
    // 0.15 s.
    eng::DoScale(*rect, _startScale * s.ScaleMultiplier, s.Duration * 0.5f)
        .SetEase(s.Easing)
        .OnComplete([self, r] {
          UIButton* b = self.Get();
          eng::RectTransform* rt = r.Get();
          // With the button or its rectangle gone, the return half never starts and OnClick is not
          // run.
          if (!b || !rt) return;
          const OnClickAnimationScaleInfo& info = b->OnClickAnimationScale;
          eng::DoScale(*rt, b->_startScale, info.Duration * 0.5f)
              .SetEase(info.Easing)
              .OnComplete([self] {
                if (UIButton* bb = self.Get()) bb->OnClickBehaviour();
              });
        });
    return;
  }
  eng::UIImage* image = OnClickAnimationTint.Image();
  if (!image) {
    StartRoutine(WaitThenBehave(self, OnClickAnimationTint.Duration));
    return;
  }
  const OnClickAnimationTintInfo& t = OnClickAnimationTint;
  tweens.Kill(*image);
  eng::Ref<eng::UIImage> img(image);
  eng::DoColor(*image, t.Color, t.Duration * 0.5f).SetEase(t.Easing).OnComplete([self, img] {
    UIButton* b = self.Get();
    eng::UIImage* im = img.Get();
    if (!b || !im) return;
    const OnClickAnimationTintInfo& info = b->OnClickAnimationTint;
    eng::DoColor(*im, b->_startColor, info.Duration * 0.5f).SetEase(info.Easing).OnComplete([self] {
      if (UIButton* bb = self.Get()) bb->OnClickBehaviour();
    });
  });
}

// Static, with the reference held by value, so the button is looked up again after the wait rather
// than used through a stale `this`.
eng::Routine UIButton::WaitThenBehave(eng::Ref<UIButton> self, float seconds) {
  co_await eng::WaitSeconds(seconds);
  if (UIButton* b = self.Get()) b->OnClickBehaviour();
}

void UIButton::OnClickBehaviour() {
  if (UIMasterCanvas* master = MasterCanvas()) master->SetAllowInput(false);
  StartIdleAnimation();
  OnClick.Invoke();
}

}  // namespace game
