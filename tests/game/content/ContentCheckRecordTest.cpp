// The record that the content passed its check: any change to the content folder (a file
// changed, added, removed or renamed) gives another fingerprint, and only a record naming the
// fingerprint of the content as it is counts.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "game/content/ContentCheckRecord.h"

namespace fs = std::filesystem;

namespace {

class ContentCheckRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("brushline-contentcheck-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    content = root / "content";
    data = root / "data";
    fs::create_directories(content / "Game/Levels");
    fs::create_directories(data);
    Write("Game/Levels/Level_0.json", R"({"stages": []})");
    Write("art/a.svg", "<svg/>");
    log.SetEcho(false);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void Write(const std::string& relative, const std::string& text) {
    fs::create_directories((content / relative).parent_path());
    std::ofstream(content / relative, std::ios::binary | std::ios::trunc) << text;
  }
  std::string Fingerprint() { return game::ContentFingerprint(content.string()); }

  fs::path root, content, data;
  eng::Log log;
};

TEST_F(ContentCheckRecordTest, OnlyTheContentAsItWasWhenItPassedCounts) {
  const std::string before = Fingerprint();
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(Fingerprint(), before) << "the same content, the same fingerprint";
  EXPECT_FALSE(game::ContentPassedBefore(data.string(), before)) << "nothing recorded yet";
  game::RecordContentPassed(data.string(), before, log);
  EXPECT_TRUE(game::ContentPassedBefore(data.string(), before));
  EXPECT_FALSE(game::ContentPassedBefore(data.string(), "")) << "no fingerprint, no skipping";

  struct Case {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"a file rewritten, same size", [&] { Write("art/a.svg", "<svG/>"); }},
      {"a file grown", [&] { Write("Game/Levels/Level_0.json", R"({"stages": [ ]})"); }},
      {"a file added", [&] { Write("art/b.svg", "<svg/>"); }},
      {"a file removed", [&] { fs::remove(content / "art/b.svg"); }},
      {"a file renamed", [&] { fs::rename(content / "art/a.svg", content / "art/c.svg"); }},
  };
  std::string last = before;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Modification times are kept to the nanosecond, but a coarse file system may round them:
    // make sure the change is a new moment.
    usleep(10000);
    c.change();
    const std::string now = Fingerprint();
    EXPECT_FALSE(now.empty());
    EXPECT_NE(now, last);
    EXPECT_FALSE(game::ContentPassedBefore(data.string(), now));
    last = now;
  }
}

TEST_F(ContentCheckRecordTest, AnUnreadableOrForeignRecordMeansCheckingAgain) {
  const std::string fingerprint = Fingerprint();
  ASSERT_FALSE(fingerprint.empty());
  const fs::path record = data / game::kContentCheckRecord;
  for (const char* text : {"", "{garbage", "[1, 2]", R"({"passed": 7})", R"({"other": "x"})"}) {
    SCOPED_TRACE(text);
    std::ofstream(record, std::ios::trunc) << text;
    EXPECT_FALSE(game::ContentPassedBefore(data.string(), fingerprint));
  }
  fs::remove(record);
  fs::create_directory(record);  // a folder where the record goes: not readable, not written
  EXPECT_FALSE(game::ContentPassedBefore(data.string(), fingerprint));
  game::RecordContentPassed(data.string(), fingerprint, log);
  EXPECT_FALSE(game::ContentPassedBefore(data.string(), fingerprint));
  EXPECT_TRUE(fs::is_directory(record));
}

TEST_F(ContentCheckRecordTest, AContentFolderThatCantBeListedHasNoFingerprint) {
  EXPECT_EQ(game::ContentFingerprint((root / "missing").string()), "");
}

}  // namespace
