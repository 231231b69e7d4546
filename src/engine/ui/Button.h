#pragma once
// A clickable UI node.
//
// The UISystem routes the pointer (mouse or first touch alike):
// - A press goes to the topmost hit-testable thing under the pointer as drawn: graphics with
//   RaycastTarget set, and button nodes themselves (their rectangle counts even without a
//   graphic). The press belongs to the nearest Button on that node or above it, if it is
//   interactable (its own flag and every CanvasGroup above it); a press on any other UI (a panel,
//   a disabled button) is taken by the UI but clicks nothing. Either way the play field never
//   sees it.
// - A click is that press released over the same button, still interactable. OnClick then runs,
//   during the input step at the start of the frame (before the components' Updates). A press
//   that slides off the button and is released elsewhere clicks nothing; a press that began
//   elsewhere (on the play field or another button) never clicks this one, even when released
//   over it.
// - A disabled Button component counts as absent.
// The button's rectangle is its node's RectTransform (or the nearest one above it).

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace eng {

class Button : public Component {
 public:
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool on) { _interactable = on; }

  // Handlers run in the order added, on every click.
  Event<>& OnClick() { return _onClick; }
  // True while a press that began on this button is held.
  bool IsPressed() const { return _pressed; }
  // Clicks as the pointer would (when interactable and enabled); returns whether it clicked.
  bool Click() {
    if (!_interactable || !Enabled()) return false;
    ++_clicks;
    _onClick.Invoke();
    return true;
  }
  int ClickCount() const { return _clicks; }

 private:
  friend class UISystem;
  Event<> _onClick;
  bool _interactable = true;
  bool _pressed = false;
  int _clicks = 0;
};

}  // namespace eng
