#pragma once
// Tween shortcuts for UI components. Each starts a tween on the component's App (see
// tween/TweenManager.h for timing and the callback contract). The component is the target:
// Kill(component) stops its tweens without completing them, and destroying it ends them silently.
// The scale and anchored-position tweens of an element share one target, its RectTransform, so
// killing the RectTransform's tweens stops both.
//
//   DoAnchorPos(rect, {0, -300}, 0.5f).SetEase(Ease::OutBack);
//   DoFillAmount(bar, 0.8f, 0.2f);

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace eng {

class CanvasGroup;
class RectTransform;
class UIGraphic;
class UIImage;

// RectTransform::AnchoredPosition, unsnapped.
TweenHandle DoAnchorPos(RectTransform& rect, Vector2 to, float duration);
// The local scale of the rectangle's node.
TweenHandle DoScale(RectTransform& rect, Vector3 to, float duration);
// Shakes the local scale of the rectangle's node around its start value (TweenManager::Punch).
TweenHandle DoPunchScale(RectTransform& rect, Vector3 punch, float duration, int vibrato = 10,
                         float elasticity = 1);
// CanvasGroup::Alpha.
TweenHandle DoFade(CanvasGroup& group, float to, float duration);
// The graphic's colour (all four channels).
TweenHandle DoColor(UIGraphic& graphic, Color to, float duration);
// UIImage::FillAmount.
TweenHandle DoFillAmount(UIImage& image, float to, float duration);

}  // namespace eng
