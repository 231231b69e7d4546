#include "engine/core/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

bool ConfigureAllocator() {
#if defined(__GLIBC__)
  // Setting them stops their own adjustment.
  return mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockBytes)) == 1 &&
         mallopt(M_TRIM_THRESHOLD, static_cast<int>(kHeapSlackBytes)) == 1;
#else
  return false;
#endif
}

}  // namespace eng
