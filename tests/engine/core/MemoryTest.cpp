#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Left alone, glibc raises its mmap threshold to the largest mapped block freed so far: after the
// 24 MB block below, the smaller ones would be carved from the heap and stay resident once freed.
// Configured, each gets a mapping of its own that goes back when it is freed. (Sizes no earlier
// test leaves lying free in the heap, which would serve them first.)
TEST(Allocator, LargeBlocksAreMappedAloneAndGoBackWhenFreed) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "not glibc's allocator";
#else
  ASSERT_TRUE(eng::ConfigureAllocator());
  malloc_trim(0);  // no free top left from earlier tests to serve them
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
