/*
 * Keeps recent log lines in memory for queries and echoes them to stderr through spdlog. Info and
 * Error both go through Write, which stores the line under the mutex and then echoes it if _echo
 * is set.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace eng {

namespace {
constexpr size_t kMaxLines = 4096;
}

Log::Log() {
  auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
  _logger = std::make_shared<spdlog::logger>("brushline", sink);
  _logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
  _logger->set_level(spdlog::level::info);
}

Log::~Log() = default;

void Log::Info(std::string_view text) {
  Write(LogLevel::Info, text);
}
void Log::Error(std::string_view text) {
  Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
  {
    std::lock_guard lock(_mutex);
    // At 4096 lines the oldest 2048 go at once, so the remaining lines are shifted once per 2048
    // writes, not on each.
    if (_lines.size() >= kMaxLines) _lines.erase(_lines.begin(), _lines.begin() + kMaxLines / 2);
    _lines.push_back({level, std::string(text)});
  }
  if (_echo) {
    // The text is passed as an argument, so braces in it are printed, not parsed as a format.
    if (level == LogLevel::Error)
      _logger->error("{}", text);
    else
      _logger->info("{}", text);
  }
}

std::vector<LogLine> Log::Lines() const {
  std::lock_guard lock(_mutex);
  return _lines;
}

bool Log::Contains(std::string_view needle, LogLevel level) const {
  std::lock_guard lock(_mutex);
  for (const auto& l : _lines)
    if (l.level == level && l.text.find(needle) != std::string::npos) return true;
  return false;
}

size_t Log::Count(std::string_view needle) const {
  std::lock_guard lock(_mutex);
  size_t n = 0;
  for (const auto& l : _lines)
    if (l.text.find(needle) != std::string::npos) ++n;
  return n;
}

void Log::Clear() {
  std::lock_guard lock(_mutex);
  _lines.clear();
}

}  // namespace eng
