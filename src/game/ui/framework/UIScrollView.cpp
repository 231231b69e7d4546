#include "game/ui/framework/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {
// How fast a glide slows down (per second), and the speed under which it stops.
constexpr float kGlideDamping = 4.0f;
constexpr float kGlideStop = 30.0f;
// Rows this far outside the viewport stay active, so a row coming in is drawn at once.
constexpr float kCullMargin = 200.0f;
}  // namespace

void UIScrollView::SetContent(eng::RectTransform* content, eng::CanvasGroup* group) {
  _content = eng::Ref<eng::RectTransform>(content);
  _group = eng::Ref<eng::CanvasGroup>(group);
  Apply();
}

void UIScrollView::SetContentHeight(float height) {
  _contentHeight = std::max(0.0f, height);
  _offset = std::clamp(_offset, 0.0f, MaxOffset());
  Apply();
}

void UIScrollView::SetOffset(float offset) {
  _velocity = 0;
  _offset = std::clamp(offset, 0.0f, MaxOffset());
  Apply();
}

float UIScrollView::ViewportHeight() const {
  auto* rect = GetNode().GetComponent<eng::RectTransform>();
  return rect ? rect->Size().y : 0.0f;
}

float UIScrollView::MaxOffset() const {
  return std::max(0.0f, _contentHeight - ViewportHeight());
}

void UIScrollView::Awake() {
  _input = GetApp().GetSystem<eng::PointerInput>();
}

void UIScrollView::Update() {
  eng::PointerInput* input = _input;
  auto* viewport = GetNode().GetComponent<eng::RectTransform>();
  const float dt = GetApp().GetTime().UnscaledDeltaTime();
  if (_restoreInput) {
    _restoreInput = false;
    if (auto* group = _group.Get()) group->SetInteractable(true);
  }
  if (input && viewport) {
    const float y = input->Position().y;
    const float scale = std::max(1e-6f, viewport->ScreenScale().y);  // pixels per canvas unit
    if (input->RawPressed() && viewport->ContainsScreenPoint(input->Position())) {
      _tracking = true;
      _dragging = false;
      _velocity = 0;
      _startY = _lastY = y;
    }
    if (_tracking && input->RawHeld()) {
      if (!_dragging && std::abs(y - _startY) > kDragThreshold) {
        _dragging = true;
        if (auto* group = _group.Get()) group->SetInteractable(false);
      }
      if (_dragging) {
        // Screen y grows downwards; the offset grows as the finger moves the content up.
        const float moved = (_lastY - y) / scale;
        _offset = std::clamp(_offset + moved, 0.0f, MaxOffset());
        if (dt > 0) _velocity = moved / dt;
      }
      _lastY = y;
    } else if (_tracking) {
      _tracking = false;
      if (_dragging) {
        _dragging = false;
        _restoreInput = true;
      }
    }
  }
  if (!_dragging && _velocity != 0) {
    _offset += _velocity * dt;
    _velocity *= std::exp(-kGlideDamping * dt);
    if (std::abs(_velocity) < kGlideStop || _offset <= 0 || _offset >= MaxOffset()) _velocity = 0;
    _offset = std::clamp(_offset, 0.0f, MaxOffset());
  }
  Apply();
}

void UIScrollView::Apply() {
  eng::RectTransform* content = _content.Get();
  if (!content) return;
  content->SetAnchoredPosition({content->AnchoredPosition().x, _offset});
  // Children lie below the content's top: a child at y (its top, negative, in content units) is
  // seen while it overlaps offset .. offset + viewport height below the top.
  const float view = ViewportHeight();
  eng::Node& node = content->GetNode();
  for (size_t i = 0; i < node.ChildCount(); ++i) {
    eng::Node* child = node.GetChild(i);
    auto* rt = child ? child->GetComponent<eng::RectTransform>() : nullptr;
    if (!rt) continue;
    const float top = -rt->AnchoredPosition().y;  // pivoted at its top
    const float bottom = top + rt->SizeDelta().y;
    const bool seen = bottom >= _offset - kCullMargin && top <= _offset + view + kCullMargin;
    if (child->ActiveSelf() != seen) child->SetActive(seen);
  }
}

}  // namespace game
