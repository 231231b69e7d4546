/*
 * Parses an input script into two lists, pointer events and key or focus events, and replays each
 * list frame by frame through its own cursor. LoadFile reads and parses the text, the setters
 * install the lists, and the Take calls hand out what is due. A cursor only moves forward until
 * its setter rewinds it, so both lists must be in frame order.
 */
#include "engine/input/ScriptedPointer.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/RegularFile.h"

namespace eng {

namespace {

// Splits on spaces and tabs.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// Accepts a word only if strtof consumes it whole and the result is finite: 5px stops at the p,
// and nan or 1e99 fail the last test. The copy supplies the terminating null that a string_view
// lacks.
bool ParseFloat(std::string_view w, float& out) {
  std::string s(w);
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end != s.c_str() && *end == '\0' && std::isfinite(out);
}

}  // namespace

ScriptParseResult ParseInputScript(std::string_view text, std::string_view fileName) {
  ScriptParseResult r;
  int lineNo = 0;
  int64_t lastFrame = 0;
  size_t pos = 0;
  // The <= gives an empty text, or the empty piece after a final newline, one last pass, which
  // ends at the break below.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = text.substr(pos, nl - pos);
    pos = nl + 1;
    ++lineNo;
    // Words splits only at spaces and tabs, so the CR of a CRLF ending would stick to the last
    // word and make a Y of 20 fail to parse.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto words = Words(line);
    if (words.empty()) {
      if (nl == text.size()) break;
      continue;
    }
    auto fail = [&](std::string msg) {
      r.error = fmt::format("INPUT: {}:{}: {}", fileName, lineNo, msg);
      r.events.clear();
      return r;
    };
    int64_t frame = 0;
    auto [ptr, ec] = std::from_chars(words[0].data(), words[0].data() + words[0].size(), frame);
    // Rejects overflow and also trailing characters: 12a reads as 12 but stops before the a.
    if (ec != std::errc() || ptr != words[0].data() + words[0].size())
      return fail(fmt::format("expected a frame number, got '{}'", words[0]));
    if (frame < 1) return fail(fmt::format("frames count from 1, got {}", frame));
    // lastFrame covers both kinds of event, so a key line may not go back behind a pointer line
    // either. Equal frames pass, which lets a down and an up share frame 5.
    if (frame < lastFrame)
      return fail(fmt::format("frame {} comes after frame {}: frames must not go backwards", frame,
                              lastFrame));
    if (words.size() < 2) return fail("expected down, move or up after the frame number");
    if (words[1] == "key" || words[1] == "focus") {
      const bool key = words[1] == "key";
      const char* expected = key ? "back or fullscreen" : "lost or gained";
      if (words.size() < 3) return fail(fmt::format("expected {} after '{}'", expected, words[1]));
      AppEvent event;
      if (key && words[2] == "back")
        event = {AppEventKind::KeyDown, Key::Back};
      else if (key && words[2] == "fullscreen")
        event = {AppEventKind::KeyDown, Key::Fullscreen};
      else if (!key && words[2] == "lost")
        event = {AppEventKind::FocusLost};
      else if (!key && words[2] == "gained")
        event = {AppEventKind::FocusGained};
      else
        return fail(fmt::format("expected {} after '{}', got '{}'", expected, words[1], words[2]));
      if (words.size() > 3) return fail(fmt::format("unexpected '{}' after the event", words[3]));
      // Kept apart from the pointer events, so the order between the two kinds within one frame is
      // not recorded.
      r.appEvents.push_back({frame, event});
      lastFrame = frame;
      if (nl == text.size()) break;
      continue;
    }
    PointerAction action;
    if (words[1] == "down")
      action = PointerAction::Down;
    else if (words[1] == "move")
      action = PointerAction::Move;
    else if (words[1] == "up")
      action = PointerAction::Up;
    else
      return fail(fmt::format("expected down, move or up, got '{}'", words[1]));
    if (words.size() < 4) return fail(fmt::format("expected X and Y after '{}'", words[1]));
    float x = 0, y = 0;
    if (!ParseFloat(words[2], x))
      return fail(fmt::format("expected a number for X, got '{}'", words[2]));
    if (!ParseFloat(words[3], y))
      return fail(fmt::format("expected a number for Y, got '{}'", words[3]));
    if (words.size() > 4) return fail(fmt::format("unexpected '{}' after the event", words[4]));
    r.events.push_back({frame, {action, {x, y}}});
    lastFrame = frame;
    if (nl == text.size()) break;
  }
  return r;
}

bool ScriptedPointer::LoadFile(const std::string& path, std::string& error) {
  std::string text;
  FileReadResult read = ReadRegularFile(path, kMaxScriptBytes, text);
  if (!read.Ok()) {
    error = fmt::format("INPUT: the input script {} {}", path, read.Describe());
    return false;
  }
  ScriptParseResult r = ParseInputScript(text, path);
  if (!r.Ok()) {
    error = r.error;
    return false;
  }
  // Reached only after the whole text parsed, so a failed load leaves the events set earlier in
  // place.
  SetEvents(std::move(r.events));
  SetAppEvents(std::move(r.appEvents));
  return true;
}

void ScriptedPointer::SetEvents(std::vector<ScriptedEvent> events) {
  _events = std::move(events);
  _next = 0;
}

void ScriptedPointer::SetAppEvents(std::vector<ScriptedAppEvent> events) {
  _appEvents = std::move(events);
  _nextApp = 0;
}

void ScriptedPointer::Add(int64_t frame, PointerAction action, Vector2 position) {
  _events.push_back({frame, {action, position}});
}

void ScriptedPointer::TakeEvents(int64_t frame, std::vector<PointerEvent>& out) {
  // Relies on frame order, as it stops at the first later event. With events at 3, 3 and 5, asking
  // for frame 4 takes two and leaves _next at 2 for the third.
  while (_next < _events.size() && _events[_next].frame <= frame)
    out.push_back(_events[_next++].event);
}

void ScriptedPointer::TakeAppEvents(int64_t frame, std::vector<AppEvent>& out) {
  while (_nextApp < _appEvents.size() && _appEvents[_nextApp].frame <= frame)
    out.push_back(_appEvents[_nextApp++].event);
}

}  // namespace eng
