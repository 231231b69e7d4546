/*
 * Collects a canvas's elements once and runs its show and hide as one coroutine. Enabling the node
 * fills the element list and gives each element the master; ShowOrHide then closes the master's
 * input gate, starts the animations on the canvas and polls the element states once a frame. The
 * node has to be enabled before the first Show: without a list the state check passes at once and
 * nothing animates.
 */
#include "game/ui/framework/UICanvas.h"

#include <functional>
#include <string_view>

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/framework/UIMasterCanvas.h"

namespace game {

UIMasterCanvas* UICanvas::MasterCanvas() const {
  return _masterCanvas.Get();
}

void UICanvas::SetMasterCanvas(UIMasterCanvas* master) {
  _masterCanvas = master;
}

int UICanvas::HashOf(const std::string& name) {
  // The cast narrows the hash to int, so two names can share a value; the master then takes the
  // first match in its list.
  return static_cast<int>(std::hash<std::string_view>{}(name));
}

int UICanvas::HashCode() {
  if (!_setHashKey) {
    _hashCode = HashOf(_canvasName);
    _setHashKey = true;
  }
  return _hashCode;
}

std::vector<UIElement*> UICanvas::Elements() const {
  std::vector<UIElement*> out;
  if (_elements)
    for (const auto& e : *_elements)
      if (UIElement* el = e.Get()) out.push_back(el);
  return out;
}

void UICanvas::ValidateUIElements(UIMasterCanvas* masterCanvas) {
  // An empty list also counts as collected, so children added later are not picked up by another
  // enabling.
  if (_elements) return;
  _elements.emplace();
  eng::Node& node = GetNode();
  if (_rootsOnly) {
    for (size_t i = 0; i < node.ChildCount(); ++i)
      if (auto* e = node.GetChild(i)->GetComponent<UIElement>()) _elements->emplace_back(e);
  } else {
    std::vector<UIElement*> found;
    node.GetComponentsInChildren(found);
    for (UIElement* e : found) _elements->emplace_back(e);
  }
  if (!masterCanvas) {
    GetApp().GetLog().Error("Master Canvas is not specified!");
    return;
  }
  for (auto& e : *_elements)
    if (UIElement* el = e.Get()) el->SetMasterCanvas(masterCanvas);
}

bool UICanvas::CheckAllElementsReachedDesiredState(State desiredState, bool holdersOnly) const {
  if (!_elements) return true;
  for (const auto& e : *_elements) {
    const UIElement* el = e.Get();
    // With a button Idle and a decoration still AnimatingIn, the holders-only check passes while
    // the full one fails. Destroyed elements count in neither.
    if (el && holdersOnly && !el->HoldsInputWhileAnimatingIn) continue;
    if (el && el->ElementState() != desiredState) return false;
  }
  return true;
}

eng::Routine UICanvas::Show() {
  return ShowOrHide(this, true);
}

eng::Routine UICanvas::Hide() {
  return ShowOrHide(this, false);
}

void UICanvas::SetLeaving(bool leaving) {
  // A second Hide must not get past here: it would store the already blocked value as the one to
  // restore.
  if (leaving == _leaving) return;
  eng::Node& node = GetNode();
  auto* group = node.GetComponent<eng::CanvasGroup>();
  if (leaving) {
    if (!group) group = &node.AddComponent<eng::CanvasGroup>();
    _blockedBeforeLeaving = group->BlocksRaycasts();
    group->SetBlocksRaycasts(false);
  } else if (group) {
    group->SetBlocksRaycasts(_blockedBeforeLeaving);
  }
  _leaving = leaving;
}

// Static with a Ref parameter, so the coroutine frame keeps a reference that turns null when the
// canvas is destroyed, not a raw this.
eng::Routine UICanvas::ShowOrHide(eng::Ref<UICanvas> self, bool show) {
  if (UIMasterCanvas* master = self->MasterCanvas()) master->SetAllowInput(false);
  self->SetLeaving(!show);
  (show ? self->OnInAnimationStart : self->OnOutAnimationStart).Invoke();
  if (!self) co_return;
  if (self->_elements) {
    // The list may change under a callback; walk a copy of the references.
    std::vector<eng::Ref<UIElement>> elements = *self->_elements;
    for (auto& e : elements)
      if (UIElement* el = e.Get()) self->StartRoutine(show ? el->AnimateIn() : el->AnimateOut());
  }
  const State desired = show ? State::Idle : State::Hidden;
  auto openInput = [show](UICanvas& canvas) {
    if (UIMasterCanvas* master = canvas.MasterCanvas()) master->SetAllowInput(true);
    if (show) canvas.OnInputOpen.Invoke();
  };
  bool openedEarly = false;
  if (show) {
    // The buttons are in: the decorations still coming in don't keep the screen closed.
    while (self && !self->CheckAllElementsReachedDesiredState(desired, true))
      co_await eng::NextFrame();
    if (!self) co_return;
    // With no decoration left moving, this is skipped and OnInputOpen comes after
    // OnInAnimationEnd; otherwise it comes before.
    if (!self->CheckAllElementsReachedDesiredState(desired)) {
      openedEarly = true;
      openInput(*self.Get());
      if (!self) co_return;
    }
  }
  while (self && !self->CheckAllElementsReachedDesiredState(desired)) co_await eng::NextFrame();
  if (!self) co_return;
  (show ? self->OnInAnimationEnd : self->OnOutAnimationEnd).Invoke();
  if (!self || openedEarly) co_return;
  openInput(*self.Get());
}

}  // namespace game
