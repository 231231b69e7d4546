/*
 * Finds a free name by trying to create it, then writes, flushes and closes the file, and sets the
 * path only once all of that has succeeded.
 */
#include "engine/resources/NewFile.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace eng {

namespace {
constexpr int kMaxNames = 999;

// write may take fewer bytes than offered, so each round resumes at done: if 4 of 10 are taken,
// the next call offers 6. Empty input succeeds without a call.
bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

bool WriteNewFile(const std::string& folder, const std::string& stem, std::string_view extension,
                  std::string_view bytes, std::string& path, std::string& error) {
  path.clear();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = fmt::format("can't create the folder {}: {}", folder, ec.message());
    return false;
  }
  for (int i = 1; i <= kMaxNames; ++i) {
    std::string candidate = i == 1 ? fmt::format("{}/{}{}", folder, stem, extension)
                                   : fmt::format("{}/{}-{}{}", folder, stem, i, extension);
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
      // Only a taken name moves on to the next number; other errors end the search.
      if (errno == EEXIST) continue;
      error = fmt::format("can't create {}: {}", candidate, std::strerror(errno));
      return false;
    }
    bool ok = WriteAll(fd, bytes);
    // Saved at once, because the later close and unlink calls can change errno before the message
    // is built.
    int writeErrno = errno;
    if (ok && ::fsync(fd) != 0) {
      ok = false;
      writeErrno = errno;
    }
    // Closes even after a failed write, to release the descriptor, but an earlier error keeps
    // precedence in the message.
    if (::close(fd) != 0 && ok) {
      ok = false;
      writeErrno = errno;
    }
    if (!ok) {
      ::unlink(candidate.c_str());
      error = fmt::format("can't write {}: {}", candidate, std::strerror(writeErrno));
      return false;
    }
    path = candidate;
    return true;
  }
  error = fmt::format("no free name for {}/{}{} (tried {})", folder, stem, extension, kMaxNames);
  return false;
}

}  // namespace eng
