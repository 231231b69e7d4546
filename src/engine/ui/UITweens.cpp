/*
 * Wraps TweenManager calls for common UI properties. Each function supplies a getter, a setter and
 * an end value, and passes the component as the target that governs the tween's life. The lambdas
 * hold plain references, so they rely on the tween ending when that component is destroyed.
 */
#include "engine/ui/UITweens.h"

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"

namespace eng {

// The position travels as a Vector3 with z fixed at 0, and the setter drops z again: {0, -300} is
// tweened as {0, -300, 0}.
TweenHandle DoAnchorPos(RectTransform& rect, Vector2 to, float duration) {
  return rect.GetApp().Tweens().To<Vector3>(
      rect,
      [&rect] {
        Vector2 p = rect.AnchoredPosition();
        return Vector3{p.x, p.y, 0};
      },
      [&rect](Vector3 p) {
        rect.SetAnchoredPosition({p.x, p.y});
      },
      Vector3{to.x, to.y, 0}, duration);
}

// The values live on the node, but the target is the RectTransform, so killing the rectangle's
// tweens stops this one too.
TweenHandle DoScale(RectTransform& rect, Vector3 to, float duration) {
  Node& node = rect.GetNode();
  return rect.GetApp().Tweens().To<Vector3>(
      rect, [&node] { return node.LocalScale(); }, [&node](Vector3 s) { node.SetLocalScale(s); },
      to, duration);
}

TweenHandle DoPunchScale(RectTransform& rect, Vector3 punch, float duration, int vibrato,
                         float elasticity) {
  Node& node = rect.GetNode();
  return rect.GetApp().Tweens().Punch(
      rect, [&node] { return node.LocalScale(); }, [&node](Vector3 s) { node.SetLocalScale(s); },
      punch, duration, vibrato, elasticity);
}

TweenHandle DoFade(CanvasGroup& group, float to, float duration) {
  return group.GetApp().Tweens().To<float>(
      group, [&group] { return group.Alpha(); }, [&group](float a) { group.SetAlpha(a); }, to,
      duration);
}

TweenHandle DoColor(UIGraphic& graphic, Color to, float duration) {
  return graphic.GetApp().Tweens().To<Color>(
      graphic, [&graphic] { return graphic.GetColor(); },
      [&graphic](Color c) { graphic.SetColor(c); }, to, duration);
}

TweenHandle DoFillAmount(UIImage& image, float to, float duration) {
  return image.GetApp().Tweens().To<float>(
      image, [&image] { return image.FillAmount(); }, [&image](float f) { image.SetFillAmount(f); },
      to, duration);
}

}  // namespace eng
