/*
 * Reads or writes a whole file through POSIX calls, with type and size taken from the open
 * descriptor, so a path swapped after opening changes nothing. A read passes the open, type and
 * size checks before any byte is fetched, and each failure returns with `out` empty and the status
 * fields that Describe turns into words. A write counts as done only after every byte, the flush
 * and the close went through.
 */
#include "engine/core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace eng {

namespace {

// ::open takes variable arguments, so it needs this wrapper to fit OpenForRead.
int DefaultOpen(const char* path, int flags) {
  return ::open(path, flags);
}

const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

}  // namespace

// Only exact multiples get a larger unit, so nothing is rounded: 1048576 is "1 MiB", but 1536
// stays "1536 bytes".
std::string ByteSizeText(size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

std::string FileReadResult::Describe() const {
  switch (status) {
    case Status::Ok:
      return "was read";
    case Status::Missing:
      return "does not exist";
    case Status::NotRegular:
      return "is not a regular file (it is " + kind + ")";
    case Status::TooLarge:
      return "is larger than " + ByteSizeText(limit);
    case Status::ReadError:
      break;
  }
  return "cannot be read (" + std::error_code(err, std::generic_category()).message() + ")";
}

FileReadResult ReadRegularFile(const std::filesystem::path& path, size_t maxBytes, std::string& out,
                               OpenForRead open) {
  FileReadResult r;
  out.clear();
  int fd = (open ? open : DefaultOpen)(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Saved at once, since later calls may overwrite errno.
    r.err = errno;
    r.status =
        r.err == ENOENT ? FileReadResult::Status::Missing : FileReadResult::Status::ReadError;
    if (r.err == ELOOP) {  // a symlink that leads back to itself: there is no file to read
      r.status = FileReadResult::Status::NotRegular;
      r.kind = "a symlink loop";
    }
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    r.err = errno;
    r.status = FileReadResult::Status::ReadError;
    ::close(fd);
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    r.status = FileReadResult::Status::NotRegular;
    r.kind = KindOf(st.st_mode);
    ::close(fd);
    return r;
  }
  // A file of exactly maxBytes passes.
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    r.status = FileReadResult::Status::TooLarge;
    r.limit = maxBytes;
    ::close(fd);
    return r;
  }
  // Regular files never block; clear O_NONBLOCK anyway so reads behave the ordinary way.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Comes after the size check, so no more than maxBytes is asked for.
  out.reserve(static_cast<size_t>(st.st_size));
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      // Checked before appending: with a limit of 10000 and 8192 bytes held, a further 2000 would
      // make 10192, so the read stops and the text is dropped.
      if (out.size() + static_cast<size_t>(n) > maxBytes) {
        r.status = FileReadResult::Status::TooLarge;
        r.limit = maxBytes;
        out.clear();
        break;
      }
      out.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      r.err = errno;
      r.status = FileReadResult::Status::ReadError;
      out.clear();
      break;
    }
  }
  ::close(fd);
  return r;
}

bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
  auto text = [](int err) { return std::error_code(err, std::generic_category()).message(); };
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = text(errno);
    return false;
  }
  struct stat st {};
  // Decides about flushing and removal too: a device such as /dev/full must not be unlinked after
  // a failed write.
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (regular) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  int err = 0;
  // write may take less than asked: after 60 of 100 bytes the view shrinks to the last 40. An
  // interrupted call leaves err at 0 and is repeated.
  for (std::string_view left = bytes; !left.empty() && err == 0;) {
    ssize_t n = ::write(fd, left.data(), left.size());
    if (n > 0)
      left.remove_prefix(static_cast<size_t>(n));
    else if (n == 0)
      err = ENOSPC;
    else if (errno != EINTR)
      err = errno;
  }
  // A full disk may only show when the data is flushed (delayed allocation, network folders).
  if (err == 0 && regular && ::fsync(fd) != 0 && errno != EINVAL) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    if (regular) ::unlink(path.c_str());
    error = text(err);
    return false;
  }
  return true;
}

}  // namespace eng
