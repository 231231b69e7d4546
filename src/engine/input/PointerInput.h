#pragma once
// The one pointer (mouse, or the first touch), read at the start of every frame (an AppSystem,
// BeginFrame phase).
//
// Sources: events the runner feeds from the platform (Feed), and a ScriptedPointer (tests,
// --input-script). Both merge in the order they arrive; script events for frame F apply at the
// start of frame F.
//
// Per frame, after applying that frame's events in order:
//   Held()     — the button is down after the frame's last event
//   Pressed()  — a down happened this frame
//   Released() — an up happened this frame
//   Position() — logical screen pixels (y down) of the last event; kept between events
// A down and an up in the same frame give Pressed and Released true and Held false, so a quick tap
// still clicks (buttons act on Released) while nothing thinks the button is still down. A down
// while already held, or an up while not held, only moves the pointer.
//
// The UI comes first. Held, Pressed and Released are the world's view of the pointer (the play
// field, the painting kit); the Raw ones are the pointer itself, which the UI reads. Right after
// the pointer is read, the UISystem (see ui/UISystem.h) may
//   - SetClaimedByUI(true) on a press frame: the press of this frame began on the UI. Until it is
//     released the world sees nothing of it: Held, Pressed and Released stay false, including on
//     its release frame;
//   - SetOverUI(true): this frame the world's press is over the UI (a stroke passing over a
//     button). Held is false for that frame, so nothing paints or samples under the UI; Pressed
//     and Released are unchanged, so the stroke is not ended by passing over a button.
// Without a UISystem both views are the same.

#include <cstdint>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Math.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/platform/Platform.h"

namespace eng {

class PointerInput : public AppSystem {
 public:
  bool Held() const { return _held && !_claimed && !_overUI; }
  bool Pressed() const { return _pressed && !_claimed; }
  bool Released() const { return _released && !_claimed; }
  bool RawHeld() const { return _held; }
  bool RawPressed() const { return _pressed; }
  bool RawReleased() const { return _released; }

  // UI routing (see above). The claim ends by itself at the first frame after the release.
  void SetClaimedByUI(bool claimed) { _claimed = claimed; }
  bool ClaimedByUI() const { return _claimed; }
  void SetOverUI(bool over) { _overUI = over; }
  bool OverUI() const { return _overUI; }
  Vector2 Position() const { return _position; }
  // Moved since the previous frame.
  Vector2 Delta() const { return _delta; }

  // Platform events for the coming frame (the runner feeds them before stepping).
  void Feed(const PointerEvent& e) { _queued.push_back(e); }
  void Feed(const std::vector<PointerEvent>& events) {
    _queued.insert(_queued.end(), events.begin(), events.end());
  }

  ScriptedPointer& Script() { return _script; }

  // Applies the queued and scripted events of `frame`. OnPhase(BeginFrame) calls it with the
  // App's frame count; tests without an App call it directly.
  void BeginFrame(int64_t frame);
  void OnPhase(FramePhase phase, App& app) override;

 private:
  ScriptedPointer _script;
  std::vector<PointerEvent> _queued;
  std::vector<PointerEvent> _frameEvents;
  bool _held = false;
  bool _pressed = false;
  bool _released = false;
  bool _claimed = false;
  bool _overUI = false;
  Vector2 _position{};
  Vector2 _delta{};
};

}  // namespace eng
