#include "engine/prefs/FilePrefStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

namespace eng {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Highest N tried for "prefs.json.corrupt-<N>" before giving up on keeping a rejected file.
constexpr int kMaxCorruptCopies = 9999;

std::string ErrnoText(int err) {
  return std::error_code(err, std::generic_category()).message();
}

// Log-safe text: control and non-ASCII bytes become '?', long text is cut.
std::string Printable(std::string_view text, size_t maxLength = 80) {
  std::string out;
  for (char c : text.substr(0, maxLength)) {
    auto b = static_cast<unsigned char>(c);
    out.push_back(b < 0x20 || b >= 0x7f ? '?' : c);
  }
  if (text.size() > maxLength) out += "...";
  return out;
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the tag says nothing to a
// reader of the log.
std::string ParseErrorText(const char* what) {
  std::string_view text(what);
  if (size_t end = text.find("] "); !text.empty() && text.front() == '[' && end != text.npos)
    text.remove_prefix(end + 2);
  return Printable(text, 160);
}

// Reads the whole file. Returns 0 on success, otherwise the errno of the failing call.
int ReadWholeFile(const fs::path& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      int err = errno;
      ::close(fd);
      return err;
    }
  }
  ::close(fd);
  return 0;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

FilePrefStore::FilePrefStore(std::filesystem::path dataDir, Log& log)
    : _dataDir(std::move(dataDir)), _filePath(_dataDir / FileName), _log(log) {
  Load();
}

int FilePrefStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = _values.find(key);
  return it == _values.end() ? defaultValue : it->second;
}

void FilePrefStore::SetInt(std::string_view key, int value) {
  auto it = _values.find(key);
  if (it == _values.end())
    _values.emplace(std::string(key), value);
  else
    it->second = value;
  SaveOrReport();
}

bool FilePrefStore::HasKey(std::string_view key) const {
  return _values.find(key) != _values.end();
}

void FilePrefStore::Load() {
  std::error_code ec;
  fs::create_directories(_dataDir, ec);
  std::error_code dirEc;
  if (ec || !fs::is_directory(_dataDir, dirEc)) {
    std::string reason = ec ? ec.message() : "it is not a folder";
    ReportIoFailure(
        fmt::format("cannot create the data folder {} ({})", _dataDir.string(), reason));
    return;
  }

  std::string text;
  if (int err = ReadWholeFile(_filePath, text); err != 0) {
    if (err != ENOENT) RejectFile(fmt::format("cannot be read ({})", ErrnoText(err)));
    return;
  }

  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const Json::exception& e) {  // parse_error, and out_of_range for 1e400
    RejectFile(fmt::format("is not valid JSON ({})", ParseErrorText(e.what())));
    return;
  }
  if (!doc.is_object()) {
    RejectFile(
        fmt::format("does not hold a JSON object (its top level is a JSON {})", doc.type_name()));
    return;
  }

  std::map<std::string, int, std::less<>> values;
  for (const auto& [key, value] : doc.items()) {
    if (!value.is_number_integer()) {
      RejectFile(
          fmt::format("has a value that is not an integer (\"{}\": {})", Printable(key),
                      Printable(value.dump(-1, ' ', false, Json::error_handler_t::replace))));
      return;
    }
    bool inRange = value.is_number_unsigned()
                       ? value.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)
                       : value.get<int64_t>() >= INT_MIN && value.get<int64_t>() <= INT_MAX;
    if (!inRange) {
      RejectFile(fmt::format("has a value outside the 32-bit integer range (\"{}\": {})",
                             Printable(key), value.dump()));
      return;
    }
    values.emplace(key, value.get<int>());
  }
  _values = std::move(values);
}

void FilePrefStore::RejectFile(const std::string& problem) {
  std::string outcome = "could not find a free name to keep it aside";
  for (int n = 1; n <= kMaxCorruptCopies; ++n) {
    std::string asideName = fmt::format("{}.corrupt-{}", FileName, n);
    fs::path aside = _dataDir / asideName;
    std::error_code ec;
    if (fs::symlink_status(aside, ec).type() != fs::file_type::not_found) continue;
    if (::rename(_filePath.c_str(), aside.c_str()) == 0) {
      outcome = fmt::format("kept it as {}", asideName);
    } else {
      outcome = fmt::format("could not keep it aside as {} ({})", asideName, ErrnoText(errno));
    }
    break;
  }
  _log.Error(fmt::format("PREFS: {} {}; {} and started from defaults", _filePath.string(), problem,
                         outcome));
}

bool FilePrefStore::Save(std::string& error) const {
  Json doc = Json::object();
  for (const auto& [key, value] : _values) doc[key] = value;
  std::string text = doc.dump(2, ' ', false, Json::error_handler_t::replace);
  text.push_back('\n');

  fs::path tmpPath = _filePath;
  tmpPath += ".tmp";
  auto fail = [&](std::string_view step) {
    error = fmt::format("{}: {}", step, ErrnoText(errno));
    return false;
  };

  int fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("creating " + tmpPath.filename().string());
  bool written = WriteAll(fd, text) || fail("writing " + tmpPath.filename().string());
  written = written && (::fsync(fd) == 0 || fail("syncing " + tmpPath.filename().string()));
  // close() can report a deferred write error, so it counts too.
  if (::close(fd) != 0 && written) written = fail("closing " + tmpPath.filename().string());
  if (written && ::rename(tmpPath.c_str(), _filePath.c_str()) != 0)
    written = fail("renaming it over " + std::string(FileName));
  if (!written) {
    ::unlink(tmpPath.c_str());
    return false;
  }

  // The rename is only lasting once the folder entry itself is on disk.
  int dirFd = ::open(_dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return fail("opening the folder to sync it");
  // Some file systems cannot sync a folder (EINVAL); the data itself is already synced.
  bool synced = ::fsync(dirFd) == 0 || errno == EINVAL || fail("syncing the folder");
  ::close(dirFd);
  return synced;
}

void FilePrefStore::SaveOrReport() {
  std::string error;
  if (Save(error)) {
    _inMemoryOnly = false;
    return;
  }
  ReportIoFailure(fmt::format("cannot save {} ({})", _filePath.string(), error));
}

void FilePrefStore::ReportIoFailure(const std::string& what) {
  _inMemoryOnly = true;
  if (_ioFailureReported) return;
  _ioFailureReported = true;
  _log.Error(fmt::format(
      "PREFS: {}; values are kept in memory only for this session (further failures are not "
      "reported)",
      what));
}

}  // namespace eng
