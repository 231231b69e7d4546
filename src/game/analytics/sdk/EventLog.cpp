#include "game/analytics/sdk/EventLog.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"

namespace game::sdk {

namespace {

std::string ErrnoText(int err) {
  return std::error_code(err, std::generic_category()).message();
}

// The analytics log of a long-played install stays far below this.
constexpr size_t kMaxReadBytes = 256u << 20;

}  // namespace

void EventLog::RepairTail(int fd, eng::Log& log) {
  _tailChecked = true;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return;
  // Walk back from the end to the last newline.
  off_t end = st.st_size;
  off_t keep = -1;
  char buffer[4096];
  for (off_t pos = end; pos > 0 && keep < 0;) {
    off_t start =
        pos > static_cast<off_t>(sizeof buffer) ? pos - static_cast<off_t>(sizeof buffer) : 0;
    ssize_t n = ::pread(fd, buffer, static_cast<size_t>(pos - start), start);
    if (n <= 0) return;  // can't tell; leave the file as it is
    for (ssize_t i = n - 1; i >= 0; --i) {
      if (buffer[i] == '\n') {
        keep = start + i + 1;
        break;
      }
    }
    pos = start;
  }
  if (keep < 0) keep = 0;
  if (keep == end) return;
  if (::ftruncate(fd, keep) == 0)
    log.Error(fmt::format(
        "APP EVENTS: {} ended in a cut-off line ({} bytes, left by a run that stopped while "
        "writing); removed it",
        _path.string(), static_cast<long long>(end - keep)));
}

bool EventLog::Append(const std::string& line, eng::Log& log, std::string& error) {
  int fd = ::open(_path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = fmt::format("can't open it ({})", ErrnoText(errno));
    return false;
  }
  // Read access too: the torn-tail check reads the end of the file.
  if (!_tailChecked) RepairTail(fd, log);

  struct stat st {};
  bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  std::string text = line + '\n';
  ssize_t n;
  do {
    n = ::write(fd, text.data(), text.size());
  } while (n < 0 && errno == EINTR);
  bool ok = n == static_cast<ssize_t>(text.size());
  if (!ok) {
    error = n < 0 ? fmt::format("can't write it ({})", ErrnoText(errno))
                  : fmt::format("can't write it (only {} of {} bytes fit)", n, text.size());
    // Take back the part that did reach the file: a line is whole or not there.
    if (n > 0 && regular) {
      struct stat after {};
      if (::fstat(fd, &after) == 0 && after.st_size >= n) (void)::ftruncate(fd, after.st_size - n);
    }
  }
  // close() can report a deferred write error (NFS and the like).
  if (::close(fd) != 0 && ok) {
    error = fmt::format("can't write it ({})", ErrnoText(errno));
    ok = false;
  }
  return ok;
}

bool ReadEventLines(const std::filesystem::path& path, std::vector<std::string>& lines,
                    eng::Log& log, std::string& error) {
  lines.clear();
  std::string text;
  eng::FileReadResult read = eng::ReadRegularFile(path, kMaxReadBytes, text);
  if (read.status == eng::FileReadResult::Status::Missing) return true;
  if (!read.Ok()) {
    error = path.string() + " " + read.Describe();
    return false;
  }
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) {
      log.Error(fmt::format(
          "APP EVENTS: {} ends in a cut-off line ({} bytes, left by a run that stopped while "
          "writing); skipped it",
          path.string(), text.size() - pos));
      break;
    }
    if (nl > pos) lines.push_back(text.substr(pos, nl - pos));
    pos = nl + 1;
  }
  return true;
}

}  // namespace game::sdk
