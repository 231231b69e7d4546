#pragma once
// Reading a file that comes from outside the game (a save, an input script): only a regular file,
// only up to a size limit, and never blocking.
//
//   std::string text;
//   eng::FileReadResult r = eng::ReadRegularFile(path, 1 << 20, text);
//   if (!r.Ok()) log.Error(path + " " + r.Describe());
//
// A FIFO, a device (a symlink to /dev/zero), a folder, a socket or a symlink loop is refused
// without reading a byte: the file is opened with O_NONBLOCK, so opening a FIFO with no writer
// does not wait, and its type is checked on the open descriptor. A symlink to a regular file is
// followed. A file larger than `maxBytes` is refused from its size, or, if it grows while it is
// read, as soon as more than `maxBytes` have arrived, so memory stays bounded either way.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

struct FileReadResult {
  enum class Status {
    Ok,
    Missing,     // no such file (also a dangling symlink)
    NotRegular,  // a FIFO, device, folder, socket or symlink loop: `kind` names it
    TooLarge,    // more than the limit
    ReadError,   // open or read failed: `err` is the errno
  };
  Status status = Status::Ok;
  int err = 0;
  std::string kind;  // NotRegular: "a FIFO", "a character device", "a folder", ...
  size_t limit = 0;  // TooLarge: the limit in bytes

  bool Ok() const { return status == Status::Ok; }
  // One short phrase for a log line: "is not a regular file (it is a FIFO)", "cannot be read
  // (Permission denied)", "is larger than 1 MiB".
  std::string Describe() const;
};

// Opens the file with `flags` added to O_RDONLY|O_NONBLOCK|O_CLOEXEC. Tests replace it to
// simulate failures that cannot be made for real (EACCES when the tests run as root).
using OpenForRead = int (*)(const char* path, int flags);

FileReadResult ReadRegularFile(const std::filesystem::path& path, size_t maxBytes, std::string& out,
                               OpenForRead open = nullptr);

// Writes `bytes` to `path`, replacing what was there, checking every step: each write(), then
// fsync() for a regular file, then close(). A full disk (or /dev/full) is a failure, never a
// silent short file: false with one phrase in `error` ("No space left on device"), and a partial
// regular file is removed. A FIFO with no reader is refused at once instead of waiting.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string& error);

// "1 MiB", "64 KiB", "300 bytes".
std::string ByteSizeText(size_t bytes);

}  // namespace eng
