#pragma once
// A vertical list the finger drags: a viewport node (this component's, with a RectTransform) and
// a content node below it, anchored to the viewport's top, that moves up and down inside it.
//
// Dragging: a press inside the viewport (as laid out) starts following the pointer. Once it has
// travelled more than kDragThreshold logical pixels up or down it is a drag: the content follows
// the finger, and the content's CanvasGroup turns not interactable, so the release (even over the
// card the press began on) clicks nothing; it turns interactable again the frame after the
// release. A press that never travels that far stays a tap: the button under it clicks as usual.
// After a drag the content glides on with the finger's last speed, slowing down, and stops at the
// ends. The offset is kept within 0 (the top of the content at the top of the viewport) and
// MaxOffset() (its bottom at the viewport's bottom; 0 when it fits).
//
// Only the direct children of the content whose rectangle lies in or near the viewport are
// active, so a long list draws (and rasterises) only what can be seen.
//
// Reads the raw pointer (its App's PointerInput, taken at Awake), which the UI has already routed
// this frame.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class CanvasGroup;
class PointerInput;
class RectTransform;
}  // namespace eng

namespace game {

class UIScrollView : public eng::Component {
 public:
  static constexpr float kDragThreshold = 24.0f;

  // Set by the content: the moving node (a RectTransform anchored and pivoted at its top, with a
  // CanvasGroup) and its height in canvas units.
  void SetContent(eng::RectTransform* content, eng::CanvasGroup* group);
  void SetContentHeight(float height);
  float ContentHeight() const { return _contentHeight; }

  float Offset() const { return _offset; }
  // Scrolls to `offset` (clamped) at once, stopping any glide.
  void SetOffset(float offset);
  float MaxOffset() const;
  bool Dragging() const { return _dragging; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Apply();
  float ViewportHeight() const;

  eng::Ref<eng::RectTransform> _content;
  eng::Ref<eng::CanvasGroup> _group;
  eng::PointerInput* _input = nullptr;  // the App's, taken at Awake
  float _contentHeight = 0;
  float _offset = 0;
  float _velocity = 0;  // canvas units per second, while gliding
  bool _tracking = false;
  bool _dragging = false;
  bool _restoreInput = false;
  float _startY = 0, _lastY = 0;
};

}  // namespace game
