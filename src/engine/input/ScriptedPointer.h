#pragma once
// Scripted pointer input, for tests and `--input-script FILE`.
//
// Script format, one event per line:   FRAME down|move|up X Y
//                                      FRAME key back|fullscreen | FRAME focus lost|gained
//   FRAME  frame number, counting from 1 (the first stepped frame); frames never go backwards
//   X Y    logical screen pixels (y down), decimals allowed
//   key back      the back key (Escape, or a phone's back key) is pressed
//   key fullscreen  the fullscreen key (F11, or Alt+Enter) is pressed
//   focus lost    the window loses the input focus (the app goes to the background); gained: back
// '#' starts a comment (whole line or after the event); blank lines are ignored.
// An event for frame F applies at the start of frame F.
//
// Parse errors name the file and line: "INPUT: script.txt:7: expected down, move or up, got
// 'drag'".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Platform.h"

namespace eng {

struct ScriptedEvent {
  int64_t frame = 0;
  PointerEvent event;
};

struct ScriptedAppEvent {
  int64_t frame = 0;
  AppEvent event;
};

struct ScriptParseResult {
  std::vector<ScriptedEvent> events;
  std::vector<ScriptedAppEvent> appEvents;
  std::string error;  // empty when the script parsed
  bool Ok() const { return error.empty(); }
};

// Parses script text; `fileName` is used in error messages. Stops at the first error.
ScriptParseResult ParseInputScript(std::string_view text, std::string_view fileName);

class ScriptedPointer {
 public:
  ScriptedPointer() = default;

  // A script of one event per frame for an hour of play is about 5 MiB.
  static constexpr size_t kMaxScriptBytes = 64u << 20;

  // Loads a script file: only a regular file of at most kMaxScriptBytes (a FIFO or a device is
  // refused without reading it). False with the message in `error` (already formatted with the
  // file, and the line for a parse error).
  bool LoadFile(const std::string& path, std::string& error);
  void SetEvents(std::vector<ScriptedEvent> events);
  void SetAppEvents(std::vector<ScriptedAppEvent> events);

  // Programmatic feeding (tests). Events must be added in frame order.
  void Add(int64_t frame, PointerAction action, Vector2 position);
  void Down(int64_t frame, Vector2 p) { Add(frame, PointerAction::Down, p); }
  void Move(int64_t frame, Vector2 p) { Add(frame, PointerAction::Move, p); }
  void Up(int64_t frame, Vector2 p) { Add(frame, PointerAction::Up, p); }

  // Appends the events of `frame` (and any earlier ones not yet taken) to `out`.
  void TakeEvents(int64_t frame, std::vector<PointerEvent>& out);
  // The same for the key and focus events.
  void TakeAppEvents(int64_t frame, std::vector<AppEvent>& out);
  bool Finished() const { return _next >= _events.size(); }
  int64_t LastFrame() const { return _events.empty() ? 0 : _events.back().frame; }
  // Pointer events; key and focus events.
  size_t Size() const { return _events.size(); }
  size_t AppEventCount() const { return _appEvents.size(); }

 private:
  std::vector<ScriptedEvent> _events;
  size_t _next = 0;
  std::vector<ScriptedAppEvent> _appEvents;
  size_t _nextApp = 0;
};

}  // namespace eng
