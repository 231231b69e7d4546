// Writing a file that must not exist yet: numbering, links in the way, failures that leave nothing.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/resources/NewFile.h"

namespace eng::test {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(WriteNewFile, NeverWritesOverAFileOrThroughALink) {
  std::string pattern = (fs::temp_directory_path() / "brushline-newfile-XXXXXX").string();
  const fs::path root = mkdtemp(pattern.data());
  const fs::path folder = root / "a" / "b";  // made when missing
  std::string path, error;
  ASSERT_TRUE(WriteNewFile(folder.string(), "shot", ".png", "one", path, error)) << error;
  EXPECT_EQ(path, (folder / "shot.png").string());

  // A link where the next name would go is skipped, and its target is left alone.
  const fs::path victim = root / "victim";
  std::ofstream(victim) << "safe";
  fs::create_symlink(victim, folder / "shot-2.png");
  ASSERT_TRUE(WriteNewFile(folder.string(), "shot", ".png", "two", path, error)) << error;
  EXPECT_EQ(path, (folder / "shot-3.png").string());
  EXPECT_EQ(Read(folder / "shot.png"), "one");
  EXPECT_EQ(Read(folder / "shot-3.png"), "two");
  EXPECT_EQ(Read(victim), "safe");

  // A folder that can't be made: false, one line, nothing written.
  std::ofstream(root / "plain") << "x";
  EXPECT_FALSE(WriteNewFile((root / "plain" / "sub").string(), "shot", ".png", "x", path, error));
  EXPECT_NE(error.find("can't create the folder"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_TRUE(path.empty());
  fs::remove_all(root);
}

}  // namespace
}  // namespace eng::test
