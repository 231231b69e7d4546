// The content folder: paths stay inside it, folders list in file-name order, JSON errors name
// the file and the fault.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/app/App.h"
#include "engine/resources/Resources.h"

namespace eng::test {
namespace {

// Runs Resources against a small content tree that is built on disk before each test and removed
// after it. The tests share the file names and contents written in SetUp, so a change there alters
// the expected listings, counts and parse error position. Each test makes its own Resources on
// that root, then checks returned values, error strings and the app's log.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.GetLog().SetEcho(false);
    // One folder per test process: ctest runs the tests of this suite in parallel.
    root = ::testing::TempDir() + "/resources_test_" + std::to_string(::getpid());
    std::filesystem::remove_all(root);
    // Creates Levels as well as old; Write makes no folders, so this must come first.
    std::filesystem::create_directories(root + "/Levels/old");
    Write("Levels/Level_2.json", R"({"stages": 2})");
    Write("Levels/Level_10.json", R"({"stages": 10})");
    Write("Levels/Level_1.json", "{\n  \"stages\": 1,\n  \"name\": oops\n}");
    Write("Levels/notes.txt", "x");
    Write("Levels/old/Level_0.json", "{}");
  }
  void TearDown() override {
    // With an error_code, a failed removal is ignored instead of throwing out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  void Write(const std::string& rel, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test reads it.
    std::ofstream(root + "/" + rel) << text;
  }

  App app;
  std::string root;
};

TEST_F(ResourcesTest, RefusesPathsThatLeaveTheContentFolder) {
  Resources res(root);
  struct Row {
    const char* path;
    bool allowed;
  } rows[] = {
      {"Levels/Level_1.json", true},
      {"a/b/c.svg", true},
      {"dots..in.name", true},
      {"..x/y", true},
      {"../x", false},
      {"Levels/../../x", false},
      {"a/..", false},
      {"..", false},
      {"/etc/passwd", false},
      {"", false},
      {"a\\..\\b", false},
  };
  for (const Row& r : rows) {
    std::string error;
    auto p = res.Resolve(r.path, &error);
    EXPECT_EQ(p.has_value(), r.allowed) << r.path;
    if (r.allowed) {
      EXPECT_EQ(*p, root + "/" + r.path);
    } else {
      EXPECT_NE(error.find("refused"), std::string::npos) << r.path << ": " << error;
    }
  }
  std::string text;
  // This path leaves the root and comes back to a file that exists, so the failure can't be put
  // down to a missing file.
  EXPECT_FALSE(res.ReadFile(
      "../resources_test_" + std::to_string(::getpid()) + "/Levels/Level_2.json", text));
  EXPECT_TRUE(app.GetLog().Contains("RESOURCES: refused path '../resources_test", LogLevel::Error));
}

TEST_F(ResourcesTest, ListsFilesInFileNameOrder) {
  Resources res(root);
  // Names compare as text, not numbers: '.' sorts before '0', and "10" before "2".
  EXPECT_EQ(res.ListFiles("Levels", ".json"),
            (std::vector<std::string>{"Levels/Level_1.json", "Levels/Level_10.json",
                                      "Levels/Level_2.json"}));
  // Level_0.json comes first because the file name decides; by full path, "Levels/old" would sort
  // last.
  EXPECT_EQ(res.ListFiles("Levels/", ".json", true),
            (std::vector<std::string>{"Levels/old/Level_0.json", "Levels/Level_1.json",
                                      "Levels/Level_10.json", "Levels/Level_2.json"}));
  // Three JSON files and notes.txt; the subfolder and its file don't count.
  EXPECT_EQ(res.ListFiles("Levels").size(), 4u);
  EXPECT_TRUE(res.ListFiles("Nowhere").empty());
  EXPECT_TRUE(app.GetLog().Contains("no folder 'Nowhere'", LogLevel::Error));
}

TEST_F(ResourcesTest, JsonErrorsNameTheFileAndTheFault) {
  Resources res(root);
  nlohmann::json j;
  ASSERT_TRUE(res.LoadJson("Levels/Level_2.json", j));
  EXPECT_EQ(j["stages"], 2);

  std::string error;
  EXPECT_FALSE(res.LoadJson("Levels/Level_1.json", j, &error));
  // rfind from position 0 can match only at the start, so 0 means the message begins with this
  // text.
  EXPECT_EQ(
      error.rfind("RESOURCES: Levels/Level_1.json: is not valid JSON: parse error at line 3", 0),
      0u)
      << error;
  EXPECT_TRUE(app.GetLog().Contains("Levels/Level_1.json: is not valid JSON: parse error",
                                    LogLevel::Error));

  EXPECT_FALSE(res.LoadJson("Levels/missing.json", j, &error));
  EXPECT_NE(error.find("Levels/missing.json"), std::string::npos) << error;
  EXPECT_FALSE(res.LoadJson("../x.json", j, &error));
  EXPECT_NE(error.find("refused"), std::string::npos) << error;
}

TEST(ResourcesDefaults, RootIsTheBuildsContentFolder) {
  Resources res;
  EXPECT_EQ(res.Root(), BRUSHLINE_CONTENT_DIR);
}

}  // namespace
}  // namespace eng::test
