#pragma once
// The keys and the window focus, read at the start of every frame (an AppSystem, BeginFrame
// phase), next to PointerInput.
//
// Sources: events the runner feeds from the platform (Feed), and the key and focus lines of the
// input script (PointerInput's ScriptedPointer, "FRAME key back", "FRAME focus lost|gained").
//
// Per frame, after applying that frame's events in order:
//   BackPressed()  — the back key (Escape, a phone's back key) went down this frame
//   FullscreenPressed() — the fullscreen key (F11, Alt+Enter) went down this frame
//   FocusLost()    — the app lost the focus this frame (it was focused before)
//   FocusGained()  — the app got the focus back this frame (it was unfocused before)
//   Focused()      — the app has the focus; true at start. Repeated losses or gains count once.

#include <cstdint>
#include <vector>

#include "engine/app/App.h"
#include "engine/platform/Platform.h"

namespace eng {

class AppInput : public AppSystem {
 public:
  bool BackPressed() const { return _backPressed; }
  bool FullscreenPressed() const { return _fullscreenPressed; }
  bool FocusLost() const { return _focusLost; }
  bool FocusGained() const { return _focusGained; }
  bool Focused() const { return _focused; }

  // Platform events for the coming frame (the runner feeds them before stepping; tests too).
  void Feed(const AppEvent& e) { _queued.push_back(e); }
  void Feed(const std::vector<AppEvent>& events) {
    _queued.insert(_queued.end(), events.begin(), events.end());
  }

  void OnPhase(FramePhase phase, App& app) override;

 private:
  std::vector<AppEvent> _queued;
  std::vector<AppEvent> _frameEvents;
  bool _backPressed = false;
  bool _fullscreenPressed = false;
  bool _focusLost = false;
  bool _focusGained = false;
  bool _focused = true;
};

}  // namespace eng
