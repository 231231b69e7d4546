#pragma once
// The preference store of the running game: a JSON file "prefs.json" in the game's data folder.
//
//   {
//     "first_boot": 0,
//     "level_index": 3
//   }
//
// An object of integer values, keys sorted, two-space indented.
//
// Loading happens once, in the constructor; afterwards every read is served from memory.
//   - A missing data folder is created. A missing file means "no values yet" and is not an error.
//   - A file that cannot be read or is not exactly an object of 32-bit integers (bad JSON, an
//     array, a string/float/bool value, a value outside the int range) is rejected as a whole:
//     it is renamed to "prefs.json.corrupt-<N>" (the first N from 1 that is not taken, so earlier
//     ones are never overwritten), one error line says which file and what was wrong, and the
//     store starts from defaults.
//
// Saving: every SetInt rewrites the whole file, atomically and durably. The new content goes to
// "prefs.json.tmp" in the same folder, which is fsynced, renamed over "prefs.json", and then the
// folder is fsynced. A process killed at any instant leaves either the previous or the new file,
// never a partial one (a stray "prefs.json.tmp" may remain; it is ignored and reused).
//
// When the folder cannot be created or written, the game goes on: values keep living in memory
// and every later SetInt still updates them (and still tries to save). The failure is logged
// once for the life of the store, not once per write.
//
// All log lines start with "PREFS: ". Not thread-safe; use from the game thread.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"

namespace eng {

class FilePrefStore final : public PrefStore {
 public:
  static constexpr std::string_view FileName = "prefs.json";

  FilePrefStore(std::filesystem::path dataDir, Log& log);
  FilePrefStore(const FilePrefStore&) = delete;
  FilePrefStore& operator=(const FilePrefStore&) = delete;

  int GetInt(std::string_view key, int defaultValue) const override;
  void SetInt(std::string_view key, int value) override;
  bool HasKey(std::string_view key) const override;

  const std::filesystem::path& DataDir() const { return _dataDir; }
  // The full path of prefs.json.
  const std::filesystem::path& FilePath() const { return _filePath; }
  // True when the most recent save (or creating the folder) failed: values are in memory only.
  bool InMemoryOnly() const { return _inMemoryOnly; }

 private:
  void Load();
  // Renames the rejected file aside and logs the one error line for it.
  void RejectFile(const std::string& problem);
  // Writes every value to disk. Returns false (with a reason in `error`) when any step fails.
  bool Save(std::string& error) const;
  void SaveOrReport();
  void ReportIoFailure(const std::string& what);

  std::filesystem::path _dataDir;
  std::filesystem::path _filePath;
  Log& _log;
  std::map<std::string, int, std::less<>> _values;
  bool _inMemoryOnly = false;
  bool _ioFailureReported = false;
};

}  // namespace eng
