#include "engine/prefs/FilePrefStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <random>
#include <system_error>
#include <utility>

namespace eng {

namespace {

namespace fs = std::filesystem;

// Highest N tried for "prefs.json.corrupt-<N>" before giving up on keeping a rejected file.
constexpr int kMaxCorruptCopies = 9999;

std::string ErrnoText(int err) {
  return std::error_code(err, std::generic_category()).message();
}

constexpr std::string_view kTmpPrefix = "prefs.json.tmp";

// True for "prefs.json.tmp-<pid>-<anything>" written by a process that no longer runs, and for the
// fixed "prefs.json.tmp" of older versions.
bool IsLeftover(std::string_view name) {
  if (name.substr(0, kTmpPrefix.size()) != kTmpPrefix) return false;
  name.remove_prefix(kTmpPrefix.size());
  if (name.empty()) return true;
  if (name.front() != '-') return false;
  name.remove_prefix(1);
  long pid = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (ec != std::errc() || end == name.data() || pid <= 0 || end == name.data() + name.size() ||
      *end != '-')
    return false;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Creates a new temporary file next to prefs.json. Never opens an existing file or follows a
// symlink: a name that is taken (by anything) is skipped for the next one.
int CreateTempFile(const fs::path& dir, fs::path& path) {
  static std::mt19937_64 rng(std::random_device{}());
  for (int attempt = 0; attempt < 16; ++attempt) {
    path = dir / fmt::format("{}-{}-{:016x}", kTmpPrefix, ::getpid(), rng());
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {  // no progress: treat it as the full disk it most likely is
      errno = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

FilePrefStore::FilePrefStore(std::filesystem::path dataDir, Log& log, OpenForRead open)
    : _dataDir(std::move(dataDir)), _filePath(_dataDir / FileName), _log(log) {
  Load(open);
}

int FilePrefStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = _values.find(key);
  if (it != _values.end()) return it->second;
  if (auto odd = _others.find(key); odd != _others.end())
    ReportOddValue(key, odd->second, defaultValue);
  return defaultValue;
}

void FilePrefStore::SetInt(std::string_view key, int value) {
  if (auto odd = _others.find(key); odd != _others.end()) _others.erase(odd);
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

void FilePrefStore::Load(OpenForRead open) {
  std::error_code ec;
  fs::create_directories(_dataDir, ec);
  std::error_code dirEc;
  if (ec || !fs::is_directory(_dataDir, dirEc)) {
    std::string reason = ec ? ec.message() : "it is not a folder";
    ReportIoFailure(
        fmt::format("cannot create the data folder {} ({})", _dataDir.string(), reason));
    return;
  }
  RemoveLeftovers();

  std::string text;
  FileReadResult read = ReadRegularFile(_filePath, MaxFileBytes, text, open);
  switch (read.status) {
    case FileReadResult::Status::Ok:
      break;
    case FileReadResult::Status::Missing:
      return;
    case FileReadResult::Status::NotRegular:
    case FileReadResult::Status::TooLarge:
      RejectFile(read.Describe());
      return;
    case FileReadResult::Status::ReadError:
      // Maybe the player's progress, just not readable now: leave it be and never write over it.
      _readFailed = true;
      _inMemoryOnly = true;
      _ioFailureReported = true;
      _log.Error(fmt::format(
          "PREFS: {} {}; left it as it is and playing on from defaults, kept in memory only for "
          "this session",
          _filePath.string(), read.Describe()));
      return;
  }

  std::string problem;
  PrefsDocument doc;
  if (!ParsePrefsText(text, doc, problem)) {
    RejectFile(problem);
    return;
  }
  _values = std::move(doc.values);
  _others = std::move(doc.others);
  if (!_others.empty()) _loadedText = std::move(text);
}

bool FilePrefStore::KeepLoadedCopy(std::string& outcome) const {
  auto done = [&](bool kept, std::string text) {
    outcome = std::move(text);
    return kept;
  };
  for (int n = 1; n <= kMaxCorruptCopies; ++n) {
    std::string asideName = fmt::format("{}.corrupt-{}", FileName, n);
    fs::path aside = _dataDir / asideName;
    std::error_code ec;
    auto type = fs::symlink_status(aside, ec).type();
    if (type == fs::file_type::regular) {
      // The same file kept by an earlier run: name that one instead of making another.
      std::string earlier;
      if (fs::file_size(aside, ec) == _loadedText.size() && !ec &&
          ReadRegularFile(aside, MaxFileBytes, earlier).status == FileReadResult::Status::Ok &&
          earlier == _loadedText)
        return done(true, "it is kept as " + asideName);
      continue;
    }
    if (type != fs::file_type::not_found) continue;
    fs::path tmpPath;
    int fd = CreateTempFile(_dataDir, tmpPath);
    if (fd < 0)
      return done(false, fmt::format("could not keep a copy of it ({})", ErrnoText(errno)));
    bool ok = WriteAll(fd, _loadedText) && ::fsync(fd) == 0;
    int err = errno;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(tmpPath.c_str(), aside.c_str()) == 0;
    if (!ok) {
      err = errno;
      ::unlink(tmpPath.c_str());
    }
    if (!ok)
      return done(false,
                  fmt::format("could not keep a copy of it as {} ({})", asideName, ErrnoText(err)));
    return done(true, "a copy of it is kept as " + asideName);
  }
  return done(false, "could not find a free name to keep a copy of it");
}

void FilePrefStore::ReportOddValue(std::string_view key, const PrefOtherValue& odd,
                                   int defaultValue) const {
  if (_reportedKeys.count(key) != 0) return;
  _reportedKeys.emplace(key);
  if (_keptAs.empty()) _kept = KeepLoadedCopy(_keptAs);
  _log.Error(
      fmt::format("PREFS: {} {}; reading \"{}\" as its default {}, every other value as saved ({})",
                  _filePath.string(), odd.problem, PrintablePrefix(key), defaultValue, _keptAs));
  // The game reads this key as an integer: with the file kept aside, the next save leaves the
  // odd value out instead of carrying it (and this report) into every later run.
  if (_kept) _others.erase(_others.find(key));
}

void FilePrefStore::RemoveLeftovers() {
  std::error_code ec;
  for (fs::directory_iterator it(_dataDir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!IsLeftover(name)) continue;
    std::error_code typeEc;
    // A folder of that name is not ours to delete; it no longer gets in the way of saving.
    if (it->symlink_status(typeEc).type() == fs::file_type::directory) continue;
    ::unlink(it->path().c_str());
  }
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
  std::string text = FormatPrefsText(_values, _others);
  fs::path tmpPath;
  auto fail = [&](std::string_view step) {
    error = fmt::format("{}: {}", step, ErrnoText(errno));
    return false;
  };

  int fd = CreateTempFile(_dataDir, tmpPath);
  if (fd < 0) return fail("creating a temporary file");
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
  if (_readFailed) return;  // already reported; the unreadable file is never written over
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
