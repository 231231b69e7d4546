#include "engine/input/PointerInput.h"

namespace eng {

void PointerInput::BeginFrame(int64_t frame) {
  _pressed = _released = false;
  _overUI = false;
  if (!_held) _claimed = false;  // the UI's press ended last frame
  Vector2 before = _position;
  _frameEvents.clear();
  _frameEvents.swap(_queued);  // keeps both buffers' capacity
  _script.TakeEvents(frame, _frameEvents);
  for (const PointerEvent& e : _frameEvents) {
    _position = e.position;
    // A down while already held, or an up while not held, only moves the pointer.
    if (e.action == PointerAction::Down && !_held) {
      _held = true;
      _pressed = true;
    } else if (e.action == PointerAction::Up && _held) {
      _held = false;
      _released = true;
    }
  }
  _delta = _position - before;
}

void PointerInput::OnPhase(FramePhase phase, App& app) {
  if (phase == FramePhase::BeginFrame) BeginFrame(app.FrameCount());
}

}  // namespace eng
