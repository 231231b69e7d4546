#pragma once
// A UI element that turns its button's clicks into the game's click: the master's input gate, a
// click sound, a light haptic tap, an optional click animation, then the authored actions.
//
// The node always carries the toolkit's eng::Button (added at creation when the content has not
// put one there); at the first enabling the UIButton takes the node's scale (after the element's
// conditional initial transform) and, for Tint, the node's image and its colour, and subscribes to
// the button's clicks once — disabling and enabling again changes none of that.
//
// HandleButtonClick (each click of the toolkit button):
//   1. The master's gate is closed: the click is dropped (no sound, no haptic, nothing queued).
//   2. The gate closes; the master plays OnClickAudioClip (none: its default clip); unless
//      GameSettings::MuteVibrations(app), a light haptic impact.
//   3. None: the gate opens again, then OnClick runs.
//      Scale: the idle animation stops; the rectangle's tweens are killed; it scales to
//      start × ScaleMultiplier in Duration/2 and back in Duration/2 (ease Easing); then
//      OnClickBehaviour: the gate closes, the idle animation restarts, OnClick runs.
//      Tint: the same with the image's colour going to Color and back to its first colour.
//   So an animated button's actions run Duration seconds after the click, and its master's gate
//   stays closed after them until a canvas of that master is shown or hidden: an animated
//   button's action should show or hide a canvas of its own master.
// Choices where nothing is prescribed: a button whose element has no master has no gate and no
// click sound (the haptic and the animation still happen); a Tint button without an image waits
// Duration seconds without a colour change and then behaves as above.

#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"
#include "game/ui/framework/UIElement.h"

namespace eng {
class AudioClip;
class Button;
class UIImage;
}  // namespace eng

namespace game {

enum class OnClickAnimationType { None = 0, Scale = 1, Tint = 2 };

struct BaseOnClickAnimation {
  float Duration = 0.3f;
  eng::Ease Easing = eng::Ease::InOutQuad;
};

struct OnClickAnimationScaleInfo : BaseOnClickAnimation {
  float ScaleMultiplier = 0.8f;
};

struct OnClickAnimationTintInfo : BaseOnClickAnimation {
  eng::Color Color{0.5f, 0.5f, 0.5f, 1};
  // The image on the button's node, found at the first enabling (not authored).
  eng::UIImage* Image() const { return _image.Get(); }

 private:
  friend class UIButton;
  eng::Ref<eng::UIImage> _image;
};

class UIButton : public UIElement {
 public:
  // Authored.
  eng::Event<> OnClick;
  std::shared_ptr<const eng::AudioClip> OnClickAudioClip;
  OnClickAnimationType OnClickAnimation = OnClickAnimationType::None;
  OnClickAnimationScaleInfo OnClickAnimationScale;
  OnClickAnimationTintInfo OnClickAnimationTint;

  eng::Button* ToolkitButton() const { return _button.Get(); }
  eng::Vector3 StartScale() const { return _startScale; }
  eng::Color StartColor() const { return _startColor; }

  // The click handler, subscribed to the toolkit button's click event.
  void HandleButtonClick();

 protected:
  void Awake() override;
  void OnElementEnable() override;

 private:
  void OnClickBehaviour();
  static eng::Routine WaitThenBehave(eng::Ref<UIButton> self, float seconds);

  eng::Ref<eng::Button> _button;
  bool _subscribed = false;
  eng::Vector3 _startScale{0, 0, 0};
  eng::Color _startColor{0, 0, 0, 0};
};

}  // namespace game
