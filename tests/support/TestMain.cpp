#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace {

// Every test gets a fresh folder of its own under the system's temporary folder, named by
// ::testing::TempDir() while it runs and removed with its content when it ends: tests of one run,
// or of two runs side by side, never share a file name. While the test runs it is also the
// temporary folder (TMPDIR) of the test and of the programs it starts, so a folder a test makes
// under std::filesystem::temp_directory_path() is its own and goes with it.
class OwnTempFolder : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "brushline-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      std::fprintf(stderr, "test main: could not make a temporary folder from %s\n",
                   pattern.c_str());
      return;
    }
    _folder = pattern;
    const char* outer = std::getenv("TMPDIR");
    _outerTmp = outer ? std::optional<std::string>(outer) : std::nullopt;
    ::setenv("TEST_TMPDIR", _folder.c_str(), 1);
    ::setenv("TMPDIR", _folder.c_str(), 1);
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (_folder.empty()) return;
    ::unsetenv("TEST_TMPDIR");
    if (_outerTmp)
      ::setenv("TMPDIR", _outerTmp->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    std::error_code ec;
    std::filesystem::remove_all(_folder, ec);
    _folder.clear();
  }

 private:
  std::string _folder;
  std::optional<std::string> _outerTmp;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new OwnTempFolder);
  return RUN_ALL_TESTS();
}
