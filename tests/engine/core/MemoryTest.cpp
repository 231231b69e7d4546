#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

extern char** environ;

namespace {

constexpr const char* kFreshProcess = "BRUSHLINE_ALLOCATOR_TEST_CHILD";

// Left alone, glibc raises its mmap threshold to the largest mapped block freed so far: after the
// 24 MB block below, the smaller ones would be carved from the heap and stay resident once freed.
// Configured, each gets a mapping of its own that goes back when it is freed. The check sets a
// process-wide allocator setting and depends on what earlier tests left free in the heap, so it
// runs in a fresh process of its own: the test binary started again on this test alone.
TEST(Allocator, LargeBlocksAreMappedAloneAndGoBackWhenFreed) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "not glibc's allocator";
#else
  if (!std::getenv(kFreshProcess)) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string self = "/proc/self/exe", filter = std::string("--gtest_filter=") +
                                                        info->test_suite_name() + "." +
                                                        info->name();
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) envText.emplace_back(*e);
    envText.push_back(std::string(kFreshProcess) + "=1");
    std::vector<char*> argv{const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()),
                            nullptr};
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0)
        << "could not start the test binary again";
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the check failed in its own process (its output is above); status " << status;
    return;
  }
  ASSERT_TRUE(eng::ConfigureAllocator());
  malloc_trim(0);  // no free top left to serve them
  auto mapped = [] { return mallinfo2().hblkhd; };
  for (size_t megabytes : {24, 16, 12, 16}) {
    SCOPED_TRACE(megabytes);
    const size_t bytes = megabytes << 20, before = mapped();
    auto* block = static_cast<volatile char*>(std::malloc(bytes));
    ASSERT_NE(block, nullptr);
    block[0] = 1;
    EXPECT_GE(mapped(), before + bytes) << "a mapping of its own";
    std::free(const_cast<char*>(block));
    EXPECT_LT(mapped(), before + bytes) << "returned when freed";
  }
#endif
}

}  // namespace
