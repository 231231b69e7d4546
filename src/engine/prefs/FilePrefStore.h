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
//   - Only a regular file of at most MaxFileBytes is read. A FIFO, a device (a symlink to
//     /dev/zero), a folder or a larger file is never read: it is set aside like a corrupt file.
//   - A file that is not a JSON object at all (bad JSON, an array, a bare value) is rejected as a
//     whole: it is renamed to "prefs.json.corrupt-<N>" (the first N from 1 that is not taken, so
//     earlier ones are never overwritten), one error line says which file and what was wrong
//     (quoting at most a short prefix), and the store starts from defaults.
//   - Inside the object each key stands alone. A value that is not a 32-bit integer (a string, a
//     float, true, null, an array, a number out of range: a hand edit, or a key of a newer
//     version) costs nothing else: every other value is read as usual, and the odd one is kept
//     as it is and written back with the rest, so a newer version finds its keys again. Reading
//     such a key gives the caller's default and logs one error naming the key (once per key for
//     the life of the store); the file as it was loaded is then kept aside as
//     "prefs.json.corrupt-<N>" (once; a copy already there with the same bytes is named instead
//     of making another), and prefs.json itself stays in place. From then on the odd value of
//     that key is left out of the file when it is next saved (it lives on in the copy), so the
//     error is not repeated in every later run; a key the game never reads keeps its value.
//     Writing an integer under the key replaces the odd value.
//   - A file that exists but cannot be read (no permission, an I/O error) is not corrupt: it may
//     hold the player's progress. It stays where it is, untouched; one error line says so, and
//     the store plays on from defaults in memory only, never writing over it.
//
// Saving: every SetInt rewrites the whole file, atomically and durably. The new content goes to a
// temporary file of a fresh name in the same folder, "prefs.json.tmp-<pid>-<random>", created with
// O_CREAT|O_EXCL|O_NOFOLLOW (so no existing file or symlink is ever written through), fsynced,
// renamed over "prefs.json", and then the folder is fsynced. A process killed at any instant
// leaves either the previous or the new file, never a partial one, and prefs.json is always a
// regular file the game wrote. Temporary files left by a killed run (their process is gone), and
// a stray "prefs.json.tmp" from older versions, are removed when the store loads; a folder of
// that name is left alone and does not stop saving.
//
// When the folder cannot be created or written, the game goes on: values keep living in memory
// and every later SetInt still updates them (and still tries to save). The failure is logged
// once for the life of the store, not once per write.
//
// All log lines start with "PREFS: ". Not thread-safe; use from the game thread.

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/PrefsFormat.h"

namespace eng {

class FilePrefStore final : public PrefStore {
 public:
  static constexpr std::string_view FileName = "prefs.json";
  // A real prefs.json is a few hundred bytes; anything beyond this is not one.
  static constexpr size_t MaxFileBytes = 1024 * 1024;

  // `open` replaces the call that opens prefs.json for reading (tests simulate EACCES with it).
  FilePrefStore(std::filesystem::path dataDir, Log& log, OpenForRead open = nullptr);
  FilePrefStore(const FilePrefStore&) = delete;
  FilePrefStore& operator=(const FilePrefStore&) = delete;

  int GetInt(std::string_view key, int defaultValue) const override;
  void SetInt(std::string_view key, int value) override;
  bool HasKey(std::string_view key) const override;

  const std::filesystem::path& DataDir() const { return _dataDir; }
  // The full path of prefs.json.
  const std::filesystem::path& FilePath() const { return _filePath; }
  // True when the most recent save (or creating the folder, or reading the file) failed: values
  // are in memory only.
  bool InMemoryOnly() const { return _inMemoryOnly; }

 private:
  void Load(OpenForRead open);
  // Removes temporary files that a killed run left behind.
  void RemoveLeftovers();
  // Renames the rejected file aside and logs the one error line for it.
  void RejectFile(const std::string& problem);
  // The first reading of a key whose value is not an integer: keeps the loaded file aside and
  // logs the one error line for that key.
  void ReportOddValue(std::string_view key, const PrefOtherValue& odd, int defaultValue) const;
  // Keeps a copy of the loaded file as "prefs.json.corrupt-<N>"; `outcome` says under which name,
  // or why it could not.
  bool KeepLoadedCopy(std::string& outcome) const;
  // Writes every value to disk. Returns false (with a reason in `error`) when any step fails.
  bool Save(std::string& error) const;
  void SaveOrReport();
  void ReportIoFailure(const std::string& what);

  std::filesystem::path _dataDir;
  std::filesystem::path _filePath;
  Log& _log;
  PrefValues _values;
  // Values that are not integers, written back as they stand.
  mutable PrefOtherValues _others;
  // The file as it was loaded, while it holds such values (kept aside on the first reading of
  // one), and what became of that copy.
  std::string _loadedText;
  mutable std::string _keptAs;
  mutable bool _kept = false;
  mutable std::set<std::string, std::less<>> _reportedKeys;
  bool _inMemoryOnly = false;
  // The file exists but could not be read: it is never written over in this session.
  bool _readFailed = false;
  bool _ioFailureReported = false;
};

}  // namespace eng
