/*
 * Boils the content folder and the program file down to one hash, and compares or stores that hash
 * as a small JSON record. The caller takes the fingerprint first, asks whether it passed before,
 * and records it after a check that passed. An empty fingerprint means "unknown": it never matches
 * and is never stored, so a failure on the way costs a check and does not skip one. File contents
 * are not read, only names, sizes and times.
 */
#include "game/content/ContentCheckRecord.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"
#include "engine/resources/NewFile.h"

namespace game {

namespace fs = std::filesystem;

namespace {

// A record is about 30 bytes, {"passed":"<16 hex digits>"} and a newline, so this leaves ample
// room.
constexpr size_t kMaxRecordBytes = 4096;

// 64-bit FNV-1a.
struct Hash {
  uint64_t value = 1469598103934665603ull;
  void Add(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      value ^= p[i];
      value *= 1099511628211ull;
    }
  }
  // The closing zero byte marks where a string ends: without it "ab" then "c" would hash like "a"
  // then "bc".
  void Add(const std::string& s) {
    Add(s.data(), s.size());
    Add("\0", 1);
  }
  void Add(uint64_t v) { Add(&v, sizeof v); }
};

// Size and modification time of a file; false when it can't be read.
bool Stamp(const fs::path& path, uint64_t& size, uint64_t& time) {
  std::error_code ec;
  // The outputs count only when the result is true; on failure size may already hold the error
  // value.
  size = static_cast<uint64_t>(fs::file_size(path, ec));
  if (ec) return false;
  auto t = fs::last_write_time(path, ec);
  if (ec) return false;
  time = static_cast<uint64_t>(t.time_since_epoch().count());
  return true;
}

}  // namespace

std::string ContentFingerprint(const std::string& contentRoot) {
  std::error_code ec;
  fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec || program.empty()) return {};
  Hash hash;
  uint64_t size = 0, time = 0;
  if (!Stamp(program, size, time)) return {};
  hash.Add(program.string());
  hash.Add(size);
  hash.Add(time);

  const fs::path root(contentRoot);
  std::vector<std::string> files;
  fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end;
  if (ec) return {};
  for (; it != end; it.increment(ec)) {
    if (ec) return {};
    if (it->is_regular_file(ec) && !ec)
      files.push_back(it->path().lexically_relative(root).string());
  }
  // Directory iteration has no defined order; unsorted, the same content could give different
  // fingerprints.
  std::sort(files.begin(), files.end());
  hash.Add(static_cast<uint64_t>(files.size()));
  for (const std::string& f : files) {
    // A file that vanishes after the listing leaves no fingerprint.
    if (!Stamp(root / f, size, time)) return {};
    hash.Add(f);
    hash.Add(size);
    hash.Add(time);
  }
  return fmt::format("{:016x}", hash.value);
}

bool ContentPassedBefore(const std::string& dataDir, const std::string& fingerprint) {
  if (fingerprint.empty() || dataDir.empty()) return false;
  std::string text;
  if (!eng::ReadRegularFile(fs::path(dataDir) / kContentCheckRecord, kMaxRecordBytes, text).Ok())
    return false;
  // With exceptions off, broken JSON gives a discarded value, which the object test below turns
  // away.
  nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
  if (!record.is_object()) return false;
  auto passed = record.find("passed");
  return passed != record.end() && passed->is_string() && passed->get<std::string>() == fingerprint;
}

void RecordContentPassed(const std::string& dataDir, const std::string& fingerprint,
                         eng::Log& log) {
  if (fingerprint.empty() || dataDir.empty()) return;
  nlohmann::json record = {{"passed", fingerprint}};
  const fs::path path = fs::path(dataDir) / kContentCheckRecord;
  // A new file of a fresh name (never written through an existing file or link), renamed over
  // the record.
  std::string temporary, error;
  if (!eng::WriteNewFile(dataDir,
                         std::string(kContentCheckRecord) + ".tmp-" + std::to_string(::getpid()),
                         "", record.dump() + "\n", temporary, error)) {
    log.Error("GAME: can't record the content check in " + path.string() + ": " + error);
    return;
  }
  std::error_code ec;
  // The temporary file lies in the same folder, so the rename replaces the old record in one step.
  fs::rename(temporary, path, ec);
  if (ec) {
    log.Error("GAME: can't record the content check in " + path.string() + ": " + ec.message());
    // This call overwrites ec, so the message above has to be built first.
    fs::remove(temporary, ec);
  }
}

}  // namespace game
