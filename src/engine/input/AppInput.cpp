/*
 * Once per frame, turns the queued platform events and then the script's due ones into flags that
 * last one frame, plus a focus state that carries over.
 */
#include "engine/input/AppInput.h"

#include "engine/input/PointerInput.h"

namespace eng {

void AppInput::OnPhase(FramePhase phase, App& app) {
  if (phase != FramePhase::BeginFrame) return;
  _backPressed = _fullscreenPressed = _focusLost = _focusGained = false;
  _frameEvents.clear();
  _frameEvents.swap(_queued);  // keeps both buffers' capacity
  if (auto* pointer = app.GetSystem<PointerInput>())
    pointer->Script().TakeAppEvents(app.FrameCount(), _frameEvents);
  for (const AppEvent& e : _frameEvents) {
    switch (e.kind) {
      case AppEventKind::KeyDown:
        if (e.key == Key::Back) _backPressed = true;
        if (e.key == Key::Fullscreen) _fullscreenPressed = true;
        break;
      case AppEventKind::FocusLost:
        // Tested before _focused changes, so from a focused start a loss then a gain in one frame
        // sets both flags and ends focused.
        if (_focused) _focusLost = true;
        _focused = false;
        break;
      case AppEventKind::FocusGained:
        if (!_focused) _focusGained = true;
        _focused = true;
        break;
    }
  }
}

}  // namespace eng
