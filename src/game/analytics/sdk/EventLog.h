#pragma once
// The local event log of the app-events SDK stand-in: "analytics.jsonl", one JSON object per line.
//
// Writing: each event is one complete line or nothing. The line, newline included, goes to the
// file in one write() on a descriptor opened with O_APPEND; when the write fails or is cut short
// (a full disk), whatever part of it reached the file is cut off again, so the file never ends
// in a torn line because of us. A run that is killed in the middle of a write (or an older
// version) can still leave one; the first append to a file in a session finds it and cuts it
// off, with one log line, so the next event never gets glued to its fragment.
//
// Reading: ReadEventLines returns the complete lines of the file; a last line without its
// newline (torn by a crash) is skipped with one log line and never returned.

#include <filesystem>
#include <string>
#include <vector>

namespace eng {
class Log;
}

namespace game::sdk {

class EventLog {
 public:
  static constexpr const char* FileName = "analytics.jsonl";

  explicit EventLog(std::filesystem::path path) : _path(std::move(path)) {}

  const std::filesystem::path& Path() const { return _path; }

  // Appends `line` (one JSON object, no newline in it) as one line. False with the reason in
  // `error` when nothing was recorded. `log` receives the one line about a torn tail cut off.
  bool Append(const std::string& line, eng::Log& log, std::string& error);

 private:
  // Cuts a torn last line off the open file; once per EventLog.
  void RepairTail(int fd, eng::Log& log);

  std::filesystem::path _path;
  bool _tailChecked = false;
};

// The complete lines of an event log. A missing file has none. A torn last line is skipped with
// one error line in `log`. False (with `error`) when the file cannot be read.
bool ReadEventLines(const std::filesystem::path& path, std::vector<std::string>& lines,
                    eng::Log& log, std::string& error);

}  // namespace game::sdk
