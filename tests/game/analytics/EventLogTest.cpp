// The local analytics log: whole lines or nothing, torn lines cut off or skipped, failures said.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/analytics/sdk/EventLog.h"

using game::sdk::EventLog;
using game::sdk::ReadEventLines;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder of its own and plain byte access to the log file, so what
// EventLog leaves on disk is checked without going through its own reader.
class EventLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _log.SetEcho(false);
    _dir = fs::temp_directory_path() /
           ("brushline-eventlog-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(_dir);
    fs::create_directories(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }
  fs::path File() const { return _dir / "analytics.jsonl"; }
  // Replaces the whole file. The stream is closed when the statement ends, so the bytes are there
  // for the next reader.
  void Write(const std::string& bytes) const {
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << bytes;
  }
  // Returns the exact bytes, including the last newline; a missing file gives an empty string.
  std::string Read() const {
    std::ifstream in(File(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Counts error lines only, so other messages do not disturb the expected numbers.
  size_t Errors() const {
    size_t n = 0;
    for (const auto& l : _log.Lines()) n += l.level == eng::LogLevel::Error ? 1 : 0;
    return n;
  }

  eng::Log _log;
  fs::path _dir;
};

// Neither text ends in a newline: Append adds it and ReadEventLines takes it off.
const std::string kWin = R"({"event":"level_win","params":{"index":"3"}})";
const std::string kLose = R"({"event":"level_lose","params":{"index":"4"}})";

// What a crash in the middle of a write leaves, and what the next append makes of it.
TEST_F(EventLogTest, TheFirstAppendCutsATornLastLineOff) {
  // With a torn end, the file goes back to just after its last newline before the new line is
  // added. With 10000 bytes of "x" after one whole line, only that line and the new one remain;
  // with no newline at all, only the new one.
  struct Case {
    const char* name;
    std::string before;
    std::string after;
    size_t errors;
  } cases[] = {
      {"no file", "", kLose + "\n", 0},
      {"whole lines", kWin + "\n", kWin + "\n" + kLose + "\n", 0},
      {"torn after whole lines", kWin + "\n" + R"({"event":"level_w)", kWin + "\n" + kLose + "\n",
       1},
      {"only a torn line", R"({"event":"level_w)", kLose + "\n", 1},
      {"a torn line longer than a read", kWin + "\n" + std::string(10000, 'x'),
       kWin + "\n" + kLose + "\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _log.Clear();
    fs::remove(File());
    // An empty "before" means that no file exists, so this case also covers creating it.
    if (!c.before.empty()) Write(c.before);
    // A new EventLog for each case makes every Append here a first one.
    EventLog eventLog(File());
    std::string error;
    ASSERT_TRUE(eventLog.Append(kLose, _log, error)) << error;
    EXPECT_EQ(Read(), c.after);
    EXPECT_EQ(Errors(), c.errors);
    if (c.errors > 0) {
      EXPECT_TRUE(_log.Contains("ended in a cut-off line", eng::LogLevel::Error));
    }
  }
}

TEST_F(EventLogTest, ReadingSkipsATornLastLineWithOneLine) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
    size_t errors;
  } cases[] = {
      {"whole lines", kWin + "\n" + kLose + "\n", {kWin, kLose}, 0},
      {"torn last line", kWin + "\n" + R"({"event":"lev)", {kWin}, 1},
      {"only a torn line", R"({"eve)", {}, 1},
      {"empty", "", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _log.Clear();
    Write(c.text);
    std::vector<std::string> lines;
    std::string error;
    // A torn last line is not a failure: the call returns true, gives the whole lines and logs one
    // error.
    ASSERT_TRUE(ReadEventLines(File(), lines, _log, error)) << error;
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(Errors(), c.errors);
  }
  std::vector<std::string> lines;
  std::string error;
  // A log that was never written reads as having no lines, and that counts as success.
  EXPECT_TRUE(ReadEventLines(_dir / "missing.jsonl", lines, _log, error));
  EXPECT_TRUE(lines.empty());
}

// A full disk: /dev/full refuses every byte.
TEST_F(EventLogTest, AFullDeviceRecordsNothingAndSaysWhy) {
  fs::create_symlink("/dev/full", File());
  EventLog eventLog(File());
  std::string error;
  EXPECT_FALSE(eventLog.Append(kWin, _log, error));
  EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
}

// The disk fills up in the middle of a line (a file size limit stands in for it): the part that
// was written is taken back, so the file holds whole lines only.
TEST_F(EventLogTest, ALineCutShortByAFullDiskIsTakenBack) {
  Write(kWin + "\n");
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Writing past the size limit raises SIGXFSZ, which ends the process by default. With it
  // ignored, the write returns to the caller, which can then report the failure.
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // kWin has 44 bytes, so the limit is 44 + 1 + 10 = 55. kLose and its newline need 46 bytes, of
  // which 10 fit. Only the soft limit changes, so it can be raised again afterwards.
  small.rlim_cur = kWin.size() + 1 + 10;  // room for 10 more bytes
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  EventLog eventLog(File());
  std::string error;
  // The result is kept and checked later, because the limit and the signal handler apply to the
  // whole process and are put back first.
  bool ok = eventLog.Append(kLose, _log, error);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find("only 10 of"), std::string::npos) << error;
  // The file is back from 55 bytes to the 45 it had before the append.
  EXPECT_EQ(Read(), kWin + "\n");
}

}  // namespace
