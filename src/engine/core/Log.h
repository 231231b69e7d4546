#pragma once
// The engine log: information and error lines through spdlog.
//
// Every App owns one Log, and every engine service is given the Log of the App it belongs to when
// it is created. Tests read what was written through Lines/Contains/Count.

#include <fmt/format.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace spdlog {
class logger;
}

namespace eng {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  Log();
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void Info(std::string_view text);
  void Error(std::string_view text);
  template <typename... Args>
  void InfoF(fmt::format_string<Args...> f, Args&&... args) {
    Info(fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  void ErrorF(fmt::format_string<Args...> f, Args&&... args) {
    Error(fmt::format(f, std::forward<Args>(args)...));
  }

  // Lines written since the last Clear(), oldest first. Capturing is always on: the buffer keeps
  // the most recent 4096 lines.
  std::vector<LogLine> Lines() const;
  // True when some line of that level contains `needle`.
  bool Contains(std::string_view needle, LogLevel level) const;
  size_t Count(std::string_view needle) const;
  void Clear();

  // Stop echoing to stderr (tests keep the terminal quiet; the capture still sees everything).
  void SetEcho(bool echo) { _echo = echo; }

 private:
  void Write(LogLevel level, std::string_view text);
  std::shared_ptr<spdlog::logger> _logger;
  mutable std::mutex _mutex;
  std::vector<LogLine> _lines;
  bool _echo = true;
};

}  // namespace eng
