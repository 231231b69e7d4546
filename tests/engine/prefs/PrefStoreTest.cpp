/*
 * Checks that integer preferences follow one contract in memory and on disk, and that the file
 * store keeps a player's values through damaged files, odd values, unwritable folders and sudden
 * kills. The shared fixture gives each test a fresh root folder and log. A test puts prefs.json or
 * its surroundings into some state, builds a store on that folder, then judges it by the values it
 * returns, the error lines it logged and the bytes and names left on disk. The state has to be in
 * place before the store is built, because loading happens then. Persistence is checked by a
 * further store on the same folder, with the log cleared in between where only the later store's
 * errors should count.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/FilePrefStore.h"
#include "engine/prefs/MemoryPrefStore.h"

namespace fs = std::filesystem;
using namespace std::string_literals;
using eng::FilePrefStore;
using eng::LogLevel;

namespace {

// Replaces the whole content, byte for byte. An ofstream does not create folders, so the parent
// folder must exist before this is called.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Reads in binary so the result can be compared byte for byte, zero bytes included. A missing file
// gives an empty string, just as an empty file does, so absence needs a separate check with
// fs::exists or FolderEntries.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Returns copies of the error texts in log order, so a result stays valid after the log is
// cleared.
std::vector<std::string> ErrorLines(const eng::Log& log) {
  std::vector<std::string> errors;
  for (const auto& line : log.Lines())
    if (line.level == LogLevel::Error) errors.push_back(line.text);
  return errors;
}

// Directory iteration has no defined order, so the names are sorted and can be compared with a
// literal list. Symlinks and folders are listed by their own names; an absent folder throws.
std::vector<std::string> FolderEntries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A fresh, empty temporary root per test; the store's data folder is a not-yet-existing folder
// below it, so every test also goes through creating it.
class FilePrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _log.SetEcho(false);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test processes that run at the same time apart, and the suite and test
    // names keep the tests of one process apart.
    std::string name =
        fmt::format("brushline-prefs-{}-{}-{}", ::getpid(), info->test_suite_name(), info->name());
    // Parameterised tests have slashes in their names, such as Stores/PrefStoreContract, which
    // would otherwise turn into extra folder levels.
    for (char& c : name)
      if (c == '/') c = '_';
    _root = fs::temp_directory_path() / name;
    // Process ids get reused, so a folder left by an earlier run may have this very name.
    fs::remove_all(_root);
    fs::create_directories(_root);
    // Only the path is set; the folder is not made. A test that places a file there first has to
    // create the folder itself.
    _dataDir = _root / "save" / "data";
  }
  void TearDown() override {
    // The error_code overloads report failures without throwing, so clean-up cannot end the test
    // with an exception. It also runs after tests that never created the data folder.
    std::error_code ec;
    // Undo a read-only folder so the clean-up can remove it.
    if (fs::is_directory(_dataDir, ec)) fs::permissions(_dataDir, fs::perms::owner_all, ec);
    // remove_all deletes symlinks themselves and does not follow them, so links made by the tests
    // leave their targets untouched.
    fs::remove_all(_root, ec);
  }
  // Computed from _dataDir on each call, so a test that points _dataDir elsewhere moves this path
  // along with it.
  fs::path FilePath() const { return _dataDir / "prefs.json"; }

  eng::Log _log;
  fs::path _root;
  fs::path _dataDir;
};

// ---- The contract every store follows -------------------------------------------------------

struct StoreMaker {
  // Becomes the last part of the test's name through the generator passed to
  // INSTANTIATE_TEST_SUITE_P, so it must be unique within its suite and made of letters, digits
  // and underscores only. The same holds for the name in the other case structs.
  const char* name;
  std::function<std::unique_ptr<eng::PrefStore>(const fs::path& dir, eng::Log& log)> make;
  // Test listings show the case by its name.
  friend void PrintTo(const StoreMaker& c, std::ostream* os) { *os << c.name; }
};

// FilePrefStoreTest already derives from ::testing::Test, so WithParamInterface adds just the
// parameter. TestWithParam would bring in a second Test base.
class PrefStoreContract : public FilePrefStoreTest,
                          public ::testing::WithParamInterface<StoreMaker> {};

TEST_P(PrefStoreContract, AbsentKeysGiveTheDefaultAndWritesShowAtOnce) {
  auto store = GetParam().make(_dataDir, _log);
  EXPECT_EQ(store->GetInt("level_index", -1), -1);
  // A different default for the same absent key must come back as passed, which shows that the
  // first default was not remembered.
  EXPECT_EQ(store->GetInt("level_index", 42), 42);
  EXPECT_FALSE(store->HasKey("level_index")) << "reading a default must not store it";

  store->SetInt("level_index", 3);
  store->SetInt("first_boot", 0);
  EXPECT_TRUE(store->HasKey("level_index"));
  EXPECT_EQ(store->GetInt("level_index", -1), 3);
  EXPECT_EQ(store->GetInt("first_boot", 1), 0) << "a stored 0 is a value, not an absent key";

  store->SetInt("level_index", -7);
  EXPECT_EQ(store->GetInt("level_index", -1), -7);
  EXPECT_FALSE(store->HasKey("level")) << "keys match whole names only";
  EXPECT_TRUE(ErrorLines(_log).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Stores, PrefStoreContract,
    ::testing::Values(StoreMaker{"Memory",
                                 [](const fs::path&, eng::Log&) -> std::unique_ptr<eng::PrefStore> {
                                   return std::make_unique<eng::MemoryPrefStore>();
                                 }},
                      StoreMaker{"File",
                                 [](const fs::path& dir,
                                    eng::Log& log) -> std::unique_ptr<eng::PrefStore> {
                                   return std::make_unique<FilePrefStore>(dir, log);
                                 }}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- The file on disk -----------------------------------------------------------------------

TEST_F(FilePrefStoreTest, ValuesSurviveIntoTheNextStoreInstance) {
  {
    // The inner scope destroys this store before the second one is built, so the second can get
    // its values only from the file.
    FilePrefStore first(_dataDir, _log);
    EXPECT_TRUE(fs::is_directory(_dataDir)) << "the missing folder is created";
    first.SetInt("level_index", 3);
    first.SetInt("high", INT_MAX);
    first.SetInt("low", INT_MIN);
    // Overwrites the 3 stored above; the file must end up with the later value, 4.
    first.SetInt("level_index", 4);
  }
  FilePrefStore second(_dataDir, _log);
  EXPECT_EQ(second.GetInt("level_index", -1), 4);
  EXPECT_EQ(second.GetInt("high", 0), INT_MAX);
  EXPECT_EQ(second.GetInt("low", 0), INT_MIN);
  EXPECT_TRUE(ErrorLines(_log).empty()) << "the int range ends load back without complaint";
}

TEST_F(FilePrefStoreTest, FileIsReadableJsonWithSortedKeysAndNoLeftovers) {
  FilePrefStore store(_dataDir, _log);
  store.SetInt("level_index", 3);
  store.SetInt("first_boot", 0);
  // Read while the store is still alive, so SetInt must have written the file by the time it
  // returns. The keys were set in the opposite order to the one expected here.
  EXPECT_EQ(ReadBytes(FilePath()), "{\n  \"first_boot\": 0,\n  \"level_index\": 3\n}\n");
  EXPECT_EQ(FolderEntries(_dataDir), std::vector<std::string>{"prefs.json"});
}

TEST_F(FilePrefStoreTest, HandWrittenFileLoads) {
  // SetUp leaves the data folder missing, and WriteBytes cannot create it.
  fs::create_directories(_dataDir);
  // The keys are unsorted and all on one line, so loading must not depend on the layout the store
  // itself writes.
  WriteBytes(FilePath(), R"({ "music_mute": 1, "level_index": 12, "offset": -3 })");
  FilePrefStore store(_dataDir, _log);
  EXPECT_EQ(store.GetInt("music_mute", 0), 1);
  EXPECT_EQ(store.GetInt("level_index", -1), 12);
  EXPECT_EQ(store.GetInt("offset", 0), -3);
  EXPECT_TRUE(ErrorLines(_log).empty());
}

// ---- Rejected files -------------------------------------------------------------------------

struct CorruptCase {
  const char* name;
  // A std::string and not a char pointer, because a case may contain zero bytes.
  std::string content;
  const char* problem;  // what the error line must say
  // Test listings show the case by its name.
  friend void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }
};

class CorruptFile : public FilePrefStoreTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptFile, IsKeptAsideWithOneErrorAndDefaultsUsed) {
  const CorruptCase& c = GetParam();
  fs::create_directories(_dataDir);
  WriteBytes(FilePath(), c.content);

  {
    FilePrefStore store(_dataDir, _log);
    EXPECT_FALSE(store.HasKey("level_index")) << "a file that is not an object is rejected whole";
    EXPECT_FALSE(store.HasKey("first_boot"));
    EXPECT_EQ(store.GetInt("level_index", -1), -1);

    std::vector<std::string> errors = ErrorLines(_log);
    ASSERT_EQ(errors.size(), 1u);
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means the
    // line starts with the prefix.
    EXPECT_EQ(errors[0].rfind("PREFS: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(FilePath().string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];
    EXPECT_LT(errors[0].size(), 400u) << "the line quotes only a short prefix";
    EXPECT_NE(errors[0].find("prefs.json.corrupt-1"), std::string::npos) << errors[0];
    EXPECT_EQ(ReadBytes(_dataDir / "prefs.json.corrupt-1"), c.content);
    // A rejected file is moved and not copied: its bytes are now under the corrupt-1 name and
    // prefs.json is free for the next save. A file with a single odd value is treated differently
    // and stays in place; see OddValue.
    EXPECT_FALSE(fs::exists(FilePath()));

    store.SetInt("level_index", 2);
  }
  // Drops the rejection error, so the check at the end sees only what the second store logs.
  _log.Clear();
  FilePrefStore again(_dataDir, _log);
  EXPECT_EQ(again.GetInt("level_index", -1), 2) << "saving after a rejection writes a good file";
  EXPECT_TRUE(ErrorLines(_log).empty());
}

// The s suffix keeps the zero byte that GarbageBytes starts with; as a plain C string that content
// would end at once and equal EmptyFile. LargerThanTheLimit is well-formed JSON holding 1 << 20 =
// 1,048,576 spaces plus the text around them, so only its size can get it rejected.
INSTANTIATE_TEST_SUITE_P(
    Contents, CorruptFile,
    ::testing::Values(CorruptCase{"GarbageBytes", "\x00\xff\x13 not json {{"s, "not valid JSON"},
                      CorruptCase{"EmptyFile", "", "not valid JSON"},
                      CorruptCase{"CutShort", R"({"first_boot": 0, "level_in)", "not valid JSON"},
                      CorruptCase{"JsonArray", "[1, 2, 3]", "does not hold a JSON object"},
                      CorruptCase{"FloatTooBigForADoubleTwentyTimes",
                                  "{" +
                                      [] {
                                        // Builds twenty members, "k0": 1e999 up to "k19": 1e999,
                                        // ahead of a good level_index. The whole file is expected
                                        // to be rejected, whereas a single 1e999 in the OddValue
                                        // cases costs only its own key.
                                        std::string keys;
                                        for (int i = 0; i < 20; ++i)
                                          keys += fmt::format("\"k{}\": 1e999, ", i);
                                        return keys;
                                      }() +
                                      "\"level_index\": 3}",
                                  "not valid JSON"},
                      CorruptCase{
                          "LargerThanTheLimit",
                          R"({"level_index": 3, "pad": ")" + std::string(1 << 20, ' ') + "\"}",
                          "is larger than 1 MiB"}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- One odd value among good ones --------------------------------------------------------

struct OddValueCase {
  const char* name;
  const char* key;  // the key whose value is odd
  std::string json;
  const char* problem;  // what the error line must say
  friend void PrintTo(const OddValueCase& c, std::ostream* os) { *os << c.name; }
};

class OddValue : public FilePrefStoreTest, public ::testing::WithParamInterface<OddValueCase> {
 protected:
  // The progress and settings of a player, with the odd value last.
  std::string FileWithOddValue() const {
    const OddValueCase& c = GetParam();
    std::string good = R"("first_boot": 0, "sound_mute": 1, )";
    // When level_index is itself the odd key, the good entry is left out so that the key appears
    // once. For the Float case the result is {"first_boot": 0, "sound_mute": 1, "level_index": 5,
    // "music_mute": 1.5}.
    if (std::string_view(c.key) != "level_index") good += R"("level_index": 5, )";
    return "{" + good + "\"" + c.key + "\": " + c.json + "}";
  }
};

TEST_P(OddValue, FallsBackAloneWithOneErrorNamingTheKey) {
  const OddValueCase& c = GetParam();
  // With level_index as the odd key there is no good level to compare, so the checks for 5 are
  // skipped.
  const bool oddLevel = std::string_view(c.key) == "level_index";
  fs::create_directories(_dataDir);
  const std::string original = FileWithOddValue();
  WriteBytes(FilePath(), original);

  {
    FilePrefStore store(_dataDir, _log);
    EXPECT_TRUE(ErrorLines(_log).empty()) << "nothing is said until the game reads the key";
    EXPECT_EQ(store.GetInt("first_boot", 1), 0);
    EXPECT_EQ(store.GetInt("sound_mute", 0), 1);
    if (!oddLevel) {
      EXPECT_EQ(store.GetInt("level_index", -1), 5) << "the level reached is kept";
    }

    EXPECT_EQ(store.GetInt(c.key, -1), -1) << "the odd value reads as the default";
    // The second read passes another default and must get that one back. It is also the repeated
    // read that must not add a second error line.
    EXPECT_EQ(store.GetInt(c.key, 7), 7);
    EXPECT_FALSE(store.HasKey(c.key));
    std::vector<std::string> errors = ErrorLines(_log);
    ASSERT_EQ(errors.size(), 1u) << "one error, however often the key is read";
    EXPECT_EQ(errors[0].rfind("PREFS: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(FilePath().string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("\"" + std::string(c.key) + "\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("prefs.json.corrupt-1"), std::string::npos) << errors[0];
    EXPECT_LT(errors[0].size(), 400u) << "the line quotes only a short prefix";
    EXPECT_EQ(ReadBytes(_dataDir / "prefs.json.corrupt-1"), original) << "kept aside as it was";
    // Both names now hold the same bytes: the odd file is copied aside, since its other values are
    // still in use.
    EXPECT_EQ(ReadBytes(FilePath()), original) << "prefs.json stays where it is";

    // first_boot already holds 0, yet this call has to rewrite the file: the next store stays
    // silent about the odd key only if that key is gone from disk.
    store.SetInt("first_boot", 0);
  }
  // Saved again: the good values come back; the odd one, read and reported, was left out.
  _log.Clear();
  FilePrefStore again(_dataDir, _log);
  EXPECT_EQ(again.GetInt("sound_mute", 0), 1);
  if (!oddLevel) {
    EXPECT_EQ(again.GetInt("level_index", -1), 5);
  }
  EXPECT_EQ(again.GetInt(c.key, -1), -1);
  EXPECT_TRUE(ErrorLines(_log).empty()) << "the next run says nothing more";
  // The second store found nothing odd, so no further copy may appear.
  EXPECT_FALSE(fs::exists(_dataDir / "prefs.json.corrupt-2"));
}

// The expected texts also fix how a value is quoted: numbers and short strings in full, an array
// or object by its opening bracket only, a long string cut short. The integers sit just past the
// limits: 2147483648 is INT_MAX + 1, -2147483649 is INT_MIN - 1, and 18446744073709551616 is 2^64,
// which is reported as not an integer instead of out of range.
INSTANTIATE_TEST_SUITE_P(
    Values, OddValue,
    ::testing::Values(
        OddValueCase{"String", "music_mute", R"("1")", "not an integer (\"music_mute\": \"1\")"},
        OddValueCase{"Float", "music_mute", "1.5", "not an integer (\"music_mute\": 1.5)"},
        OddValueCase{"True", "music_mute", "true", "not an integer (\"music_mute\": true)"},
        OddValueCase{"Null", "music_mute", "null", "not an integer (\"music_mute\": null)"},
        OddValueCase{"Array", "music_mute", "[1, [2, {\"a\": \"b\"}]]",
                     "not an integer (\"music_mute\": [...)"},
        OddValueCase{"Object", "music_mute", R"({"on": 1})",
                     "not an integer (\"music_mute\": {...)"},
        OddValueCase{"TooLargeForADouble", "music_mute", "1e999",
                     "too large for a number (\"music_mute\": 1e999)"},
        OddValueCase{"PastTheIntRange", "music_mute", "2147483648",
                     "outside the 32-bit integer range (\"music_mute\": 2147483648)"},
        OddValueCase{"BelowTheIntRange", "music_mute", "-2147483649", "outside the 32-bit"},
        OddValueCase{"PastUnsigned64", "music_mute", "18446744073709551616", "not an integer"},
        OddValueCase{"LevelIndexAsString", "level_index", R"("12")",
                     "not an integer (\"level_index\": \"12\")"},
        OddValueCase{"LevelIndexTooLarge", "level_index", "1e400", "too large for a number"},
        // 200 KB, 100,000 deep: neither reading it nor writing it back may recurse.
        OddValueCase{"Nested100000Deep", "level_index",
                     std::string(100000, '[') + std::string(100000, ']'),
                     "not an integer (\"level_index\": [...)"},
        OddValueCase{"LongStringQuotedShort", "music_mute", "\"" + std::string(60000, 'x') + "\"",
                     "(\"music_mute\": \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\")"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(FilePrefStoreTest, KeysOfANewerVersionAreWrittenBackAsTheyWere) {
  fs::create_directories(_dataDir);
  WriteBytes(
      FilePath(),
      R"({"level_index": 9, "theme": "dusk", "volume": 0.25, "brushes": [1, {"r": 2.5e3, "n": null}], "far": 1e999, "big": 4294967296})");
  {
    FilePrefStore store(_dataDir, _log);
    EXPECT_EQ(store.GetInt("level_index", -1), 9);
    // A save rewrites the whole file, so the keys that were never read have to be carried over by
    // it.
    store.SetInt("level_index", 10);
  }
  // Top-level keys come out sorted, but each unread value keeps its own spelling and inner order:
  // 2.5e3 does not become 2500, 1e999 survives although no double can hold it, and "r" stays
  // before "n". Only the spaces inside the array are gone.
  EXPECT_EQ(ReadBytes(FilePath()),
            "{\n  \"big\": 4294967296,\n  \"brushes\": [1,{\"r\":2.5e3,\"n\":null}],\n"
            "  \"far\": 1e999,\n  \"level_index\": 10,\n  \"theme\": \"dusk\",\n"
            "  \"volume\": 0.25\n}\n");
  EXPECT_TRUE(ErrorLines(_log).empty()) << "keys this version never reads are not its business";
  EXPECT_EQ(FolderEntries(_dataDir), std::vector<std::string>{"prefs.json"});
  FilePrefStore again(_dataDir, _log);
  EXPECT_EQ(again.GetInt("level_index", -1), 10);
  again.SetInt("theme", 2);  // an integer replaces the odd value
  EXPECT_EQ(again.GetInt("theme", 0), 2);
  // A temporary store loads the file anew, so this checks the disk, while the line above checks
  // the memory of the store that made the change.
  EXPECT_EQ(FilePrefStore(_dataDir, _log).GetInt("theme", 0), 2);
}

TEST_F(FilePrefStoreTest, TheSameOddFileKeptAsideTwiceIsOneCopy) {
  fs::create_directories(_dataDir);
  const std::string original = R"({"level_index": 2, "music_mute": "yes"})";
  for (int run = 0; run < 2; ++run) {
    // Puts the same bytes back before each run, so the second run meets an existing corrupt-1 with
    // equal content. It must name that copy in its error and make no corrupt-2.
    WriteBytes(FilePath(), original);
    _log.Clear();
    FilePrefStore store(_dataDir, _log);
    // The odd value is reported and copied aside only once it is read, so without this call there
    // would be no error to check.
    EXPECT_EQ(store.GetInt("music_mute", 0), 0);
    std::vector<std::string> errors = ErrorLines(_log);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("prefs.json.corrupt-1"), std::string::npos) << errors[0];
  }
  // The extra parentheses around the expected vector keep the comma in its braces from splitting
  // the macro's arguments.
  EXPECT_EQ(FolderEntries(_dataDir),
            (std::vector<std::string>{"prefs.json", "prefs.json.corrupt-1"}));
}

TEST_F(FilePrefStoreTest, EachRejectedFileGetsTheNextFreeName) {
  fs::create_directories(_dataDir);
  WriteBytes(FilePath(), "first bad");
  { FilePrefStore store(_dataDir, _log); }
  // The first store moved its file away, so this creates prefs.json anew. Its content differs from
  // corrupt-1, and the older copy must not be overwritten: "second bad" has to go to corrupt-2.
  WriteBytes(FilePath(), "second bad");
  _log.Clear();
  { FilePrefStore store(_dataDir, _log); }

  EXPECT_EQ(ReadBytes(_dataDir / "prefs.json.corrupt-1"), "first bad");
  EXPECT_EQ(ReadBytes(_dataDir / "prefs.json.corrupt-2"), "second bad");
  std::vector<std::string> errors = ErrorLines(_log);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("prefs.json.corrupt-2"), std::string::npos) << errors[0];
}

// ---- Files that are not regular files ---------------------------------------------------------

struct SpecialCase {
  const char* name;
  // Makes prefs.json at `path` (the folder exists).
  std::function<void(const fs::path& path)> make;
  const char* problem;
  // Test listings show the case by its name.
  friend void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.name; }
};

class SpecialFile : public FilePrefStoreTest, public ::testing::WithParamInterface<SpecialCase> {};

// Each of these once hung the start (a FIFO waits for a writer) or read until memory ran out.
TEST_P(SpecialFile, IsSetAsideUnreadAndTheStoreStartsFromDefaults) {
  const SpecialCase& c = GetParam();
  fs::create_directories(_dataDir);
  c.make(FilePath());
  std::error_code ec;
  // Records the type of the entry itself, without following a symlink. For SymlinkToDevZero this
  // is a symlink, although the expected error describes the target, a character device.
  const fs::file_type madeType = fs::symlink_status(FilePath(), ec).type();

  {
    FilePrefStore store(_dataDir, _log);
    EXPECT_FALSE(store.HasKey("level_index"));
    std::vector<std::string> errors = ErrorLines(_log);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("prefs.json.corrupt-1"), std::string::npos) << errors[0];
    EXPECT_EQ(fs::symlink_status(_dataDir / "prefs.json.corrupt-1", ec).type(), madeType)
        << "the thing itself is set aside (a symlink, not its target)";
    store.SetInt("level_index", 2);
    // With the odd entry moved away the name is free, so saving must work normally and not fall
    // back to memory.
    EXPECT_FALSE(store.InMemoryOnly());
  }
  EXPECT_EQ(fs::symlink_status(FilePath(), ec).type(), fs::file_type::regular);
  _log.Clear();
  FilePrefStore again(_dataDir, _log);
  EXPECT_EQ(again.GetInt("level_index", -1), 2);
  EXPECT_TRUE(ErrorLines(_log).empty());
}

// A symlink's target is not resolved when the link is made, so a link to itself can be created;
// only following it fails.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialFile,
    ::testing::Values(
        SpecialCase{"Fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
                    "is not a regular file (it is a FIFO)"},
        SpecialCase{"SymlinkToDevZero",
                    [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
                    "is not a regular file (it is a character device)"},
        SpecialCase{"Folder", [](const fs::path& p) { fs::create_directory(p); },
                    "is not a regular file (it is a folder)"},
        SpecialCase{"SymlinkToItself", [](const fs::path& p) { fs::create_symlink(p, p); },
                    "is not a regular file (it is a symlink loop)"}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- Files that exist but cannot be read ------------------------------------------------------

struct UnreadableCase {
  const char* name;
  // The errno that FailingOpen leaves behind; reason has to be the system's message text for the
  // same value.
  int err;
  const char* reason;
  // Test listings show the case by its name.
  friend void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }
};

class UnreadableFile : public FilePrefStoreTest,
                       public ::testing::WithParamInterface<UnreadableCase> {};

// The tests may run as root, which reads any file: the failing open is simulated.
int g_failingOpenErrno = 0;
// Handed to the store in place of the real open. A plain function carries no state, so the error
// to report comes from g_failingOpenErrno, which must be set before the store is built.
int FailingOpen(const char*, int) {
  errno = g_failingOpenErrno;
  return -1;
}

// The file may hold the player's progress: it is neither set aside nor written over.
TEST_P(UnreadableFile, IsLeftAloneAndValuesLiveInMemory) {
  const UnreadableCase& c = GetParam();
  fs::create_directories(_dataDir);
  const std::string progress = R"({"first_boot": 0, "level_index": 40})";
  WriteBytes(FilePath(), progress);

  g_failingOpenErrno = c.err;
  FilePrefStore store(_dataDir, _log, FailingOpen);
  EXPECT_EQ(store.GetInt("level_index", -1), -1);
  // Writes 0 where the file holds 40, so if this save reached the disk, the comparison with
  // progress below would fail.
  store.SetInt("level_index", 0);
  store.SetInt("first_boot", 0);
  EXPECT_EQ(store.GetInt("level_index", -1), 0) << "play goes on with values in memory";
  EXPECT_TRUE(store.InMemoryOnly());

  std::vector<std::string> errors = ErrorLines(_log);
  ASSERT_EQ(errors.size(), 1u) << "logged once, not once per write";
  EXPECT_NE(errors[0].find(FilePath().string() + " cannot be read (" + c.reason + ")"),
            std::string::npos)
      << errors[0];
  EXPECT_NE(errors[0].find("left it as it is"), std::string::npos) << errors[0];
  EXPECT_EQ(ReadBytes(FilePath()), progress);
  // Neither a corrupt copy nor a temporary file may appear beside the untouched original.
  EXPECT_EQ(FolderEntries(_dataDir), std::vector<std::string>{"prefs.json"});
}

TEST_F(FilePrefStoreTest, AFileWithoutReadPermissionIsLeftAlone) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads files without read permission";
  fs::create_directories(_dataDir);
  WriteBytes(FilePath(), R"({"level_index": 40})");
  // Only the file loses its permissions; the folder stays writable. Replacing the file by a rename
  // would therefore still succeed, so it is up to the store not to try.
  fs::permissions(FilePath(), fs::perms::none);
  {
    FilePrefStore store(_dataDir, _log);
    store.SetInt("level_index", 0);
  }
  // Reading is allowed again first, as ReadBytes would otherwise get an empty string.
  fs::permissions(FilePath(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadBytes(FilePath()), R"({"level_index": 40})");
  ASSERT_EQ(ErrorLines(_log).size(), 1u);
  EXPECT_NE(ErrorLines(_log)[0].find("Permission denied"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Errors, UnreadableFile,
                         ::testing::Values(UnreadableCase{"PermissionDenied", EACCES,
                                                          "Permission denied"},
                                           UnreadableCase{"IoError", EIO, "Input/output error"}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- The temporary file ---------------------------------------------------------------------

// The pid of a process that has ended.
pid_t DeadPid() {
  // The child has to be waited for: until then it remains as a zombie and its pid still counts as
  // an existing process.
  pid_t child = ::fork();
  // _exit skips the exit handlers and buffered output that the child inherited from the test
  // process.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

struct TempCase {
  const char* name;
  // Prepares the folder before the store loads; `outside` is a file beside the data folder.
  std::function<void(const fs::path& dir, const fs::path& outside)> prepare;
  // What is in the folder after one save (sorted).
  std::vector<std::string> entriesAfter;
  // Test listings show the case by its name.
  friend void PrintTo(const TempCase& c, std::ostream* os) { *os << c.name; }
};

class TempFile : public FilePrefStoreTest, public ::testing::WithParamInterface<TempCase> {};

TEST_P(TempFile, SavingNeverWritesThroughOrLeavesAnythingBehind) {
  const TempCase& c = GetParam();
  fs::create_directories(_dataDir);
  const fs::path outside = _root / "outside.txt";
  WriteBytes(outside, "not the game's");
  c.prepare(_dataDir, outside);

  {
    FilePrefStore store(_dataDir, _log);
    store.SetInt("level_index", 5);
    EXPECT_FALSE(store.InMemoryOnly());
    // The first save creates prefs.json and this one has to replace it, so both paths are covered.
    store.SetInt("level_index", 6);
  }
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(ErrorLines(_log).empty()) << ErrorLines(_log).front();
  EXPECT_EQ(ReadBytes(outside), "not the game's") << "a symlink was followed";
  std::error_code ec;
  EXPECT_EQ(fs::symlink_status(FilePath(), ec).type(), fs::file_type::regular);
  EXPECT_EQ(FolderEntries(_dataDir), c.entriesAfter);
  FilePrefStore again(_dataDir, _log);
  EXPECT_EQ(again.GetInt("level_index", -1), 6);
}

INSTANTIATE_TEST_SUITE_P(
    Leftovers, TempFile,
    ::testing::Values(
        TempCase{"OldFixedNameAsSymlink",
                 [](const fs::path& dir, const fs::path& outside) {
                   // Opening this name for writing would follow the link and change the outside
                   // file.
                   fs::create_symlink(outside, dir / "prefs.json.tmp");
                 },
                 {"prefs.json"}},
        TempCase{"FixedNameAsFolder",
                 [](const fs::path& dir, const fs::path&) {
                   // The folder must survive and saving must still succeed, so a save cannot
                   // depend on this name being free.
                   fs::create_directory(dir / "prefs.json.tmp");
                 },
                 {"prefs.json", "prefs.json.tmp"}},
        TempCase{"KilledRunsFileAndSymlink",
                 [](const fs::path& dir, const fs::path& outside) {
                   // The number after "tmp-" is a process id. Since this process has ended, both
                   // entries count as leftovers and must be gone after saving; for the symlink
                   // that means the link and not the file it points to.
                   pid_t dead = DeadPid();
                   WriteBytes(dir / fmt::format("prefs.json.tmp-{}-0123456789abcdef", dead),
                              "{\"level_index\": 9");
                   fs::create_symlink(
                       outside, dir / fmt::format("prefs.json.tmp-{}-0000000000000000", dead));
                 },
                 {"prefs.json"}},
        TempCase{"ARunningProcessesFileIsKept",
                 [](const fs::path& dir, const fs::path&) {
                   // The parent of the test process is still running, so a temporary file carrying
                   // its id may be in use and must stay.
                   WriteBytes(dir / fmt::format("prefs.json.tmp-{}-0000000000000001", ::getppid()),
                              "{}");
                 },
                 {"prefs.json", fmt::format("prefs.json.tmp-{}-0000000000000001", ::getppid())}}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- Folders that cannot be written ---------------------------------------------------------

struct UnwritableCase {
  const char* name;
  bool rootIgnoresIt;  // root writes into read-only folders anyway
  // Makes the situation under `root` and returns the data folder to use.
  std::function<fs::path(const fs::path& root)> prepare;
  // Test listings show the case by its name.
  friend void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }
};

class UnwritableFolder : public FilePrefStoreTest,
                         public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableFolder, LogsOnceAndKeepsValuesInMemory) {
  const UnwritableCase& c = GetParam();
  if (c.rootIgnoresIt && ::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  // FilePath and TearDown both work from _dataDir, so changing it here makes the check below look
  // in the right folder and lets clean-up restore write permission on it.
  _dataDir = c.prepare(_root);

  FilePrefStore store(_dataDir, _log);
  for (int i = 1; i <= 5; ++i) store.SetInt("level_index", i);
  store.SetInt("first_boot", 0);

  EXPECT_EQ(store.GetInt("level_index", -1), 5);
  EXPECT_EQ(store.GetInt("first_boot", 1), 0);
  EXPECT_TRUE(store.InMemoryOnly());
  std::vector<std::string> errors = ErrorLines(_log);
  ASSERT_EQ(errors.size(), 1u) << "one line for the life of the store, not one per write";
  EXPECT_EQ(errors[0].rfind("PREFS: ", 0), 0u) << errors[0];
  EXPECT_FALSE(fs::exists(FilePath()));
}

fs::path ReadOnlyFolder(const fs::path& root) {
  fs::path dir = root / "data";
  fs::create_directories(dir);
  // 0555 allows listing and entering the folder but not creating files in it.
  fs::permissions(dir, static_cast<fs::perms>(0555));
  return dir;
}

// No folder can be made below a regular file, whoever asks, so this case also works when the tests
// run as root.
fs::path FolderUnderAFile(const fs::path& root) {
  WriteBytes(root / "not-a-folder", "x");
  return root / "not-a-folder" / "data";
}

INSTANTIATE_TEST_SUITE_P(Situations, UnwritableFolder,
                         ::testing::Values(UnwritableCase{"ReadOnlyFolder", true, ReadOnlyFolder},
                                           UnwritableCase{"ParentIsAFile", false,
                                                          FolderUnderAFile}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- Killed in the middle of saving ---------------------------------------------------------

// A child process saves 1, 2, 3, ... under "counter" as fast as it can and reports each value
// through a pipe once SetInt has returned. The parent kills it with SIGKILL at a random moment;
// the file left behind must load cleanly and hold the last reported value or the one after it
// (killed between saving and reporting).
TEST_F(FilePrefStoreTest, WriterKilledAtAnyMomentLeavesALoadableFile) {
  std::mt19937 rng(std::random_device{}());
  std::uniform_int_distribution<int> pauseMicros(0, 10000);
  const pid_t parent = ::getpid();
  // The counter found after the previous round. All rounds share one data folder, so the value
  // must keep growing.
  int onDisk = 0;

  for (int round = 0; round < 20; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      eng::Log childLog;
      childLog.SetEcho(false);
      FilePrefStore store(_dataDir, childLog);
      // Continues from the value on disk, so each round builds on the file the previous kill left
      // behind. If the test process dies, the child gets another parent and the loop ends.
      for (int v = store.GetInt("counter", 0) + 1; ::getppid() == parent; ++v) {
        store.SetInt("counter", v);
        // The exit codes 3 (the store fell back to memory) and 4 (the report failed) appear in the
        // parent's message when the writer stops by itself.
        if (store.InMemoryOnly()) ::_exit(3);
        // A write this small goes into the pipe whole or not at all, so a kill cannot split a
        // number. If the pipe is full the child waits here with v already saved, which still fits
        // the rule of one value past the last report.
        if (::write(fds[1], &v, sizeof v) != static_cast<ssize_t>(sizeof v)) ::_exit(4);
      }
      ::_exit(0);
    }
    ::close(fds[1]);

    // Wait for the first save so the kill lands while saves are under way.
    int first = 0;
    // Returns 0 if the child ended without reporting. The pause is then skipped, and the check of
    // the exit status below explains why.
    ssize_t got = ::read(fds[0], &first, sizeof first);
    if (got == static_cast<ssize_t>(sizeof first))
      std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    std::string reported;
    // The value read before the kill is no longer in the pipe, so it goes in front of the rest.
    if (got > 0) reported.append(reinterpret_cast<const char*>(&first), static_cast<size_t>(got));
    char buffer[4096];
    // Reads until the pipe reports its end. That comes only because the child is dead and the
    // parent has closed its own copy of the write end; otherwise this would block.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
      reported.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped by itself (exit code " << WEXITSTATUS(status) << ") in round "
        << round;
    // At least one whole int is needed, or the subtraction of 1 below would wrap around.
    ASSERT_GE(reported.size(), sizeof(int)) << "round " << round;
    int lastReported = 0;
    // Finds the last whole int: 12 bytes give (12 / 4 - 1) * 4 = 8 with a four-byte int. memcpy is
    // used because the bytes of a string need not be aligned for an int.
    std::memcpy(&lastReported, reported.data() + (reported.size() / sizeof(int) - 1) * sizeof(int),
                sizeof(int));

    eng::Log readerLog;
    readerLog.SetEcho(false);
    FilePrefStore reader(_dataDir, readerLog);
    ASSERT_TRUE(ErrorLines(readerLog).empty())
        << "round " << round << ": " << ErrorLines(readerLog).front();
    int value = reader.GetInt("counter", 0);
    ASSERT_TRUE(value == lastReported || value == lastReported + 1)
        << "round " << round << ": file holds " << value << ", last reported " << lastReported;
    // The first report is awaited before the kill, so each round gets at least one save through.
    // If the last round left 37, the child starts at 38 and the file must now hold 38 or more.
    ASSERT_GT(value, onDisk) << "round " << round << " lost saves of an earlier round";
    onDisk = value;
  }
}

}  // namespace
