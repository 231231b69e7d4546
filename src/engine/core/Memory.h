#pragma once
// How the process gives large blocks of memory back.
//
// Large buffers (decoded art, paint canvases, the GL driver's copies of textures, from a few
// hundred kB to megabytes each) come and go with every level. Left alone, glibc's malloc raises
// its mmap threshold to the size of the largest mapped block freed so far, so after the first
// level such buffers are carved from the heap instead, where a freed one stays resident while
// smaller live blocks sit around it: the resident size then grows level after level until the
// holes happen to fit (some 60 MB over a dozen levels).
//
// ConfigureAllocator (once, at start, before the platform is up: RunApp does) fixes the threshold
// at kLargeBlockBytes: every block that large that no free heap space holds gets a mapping of its
// own, returned when freed. The heap's free top goes back once it passes kHeapSlackBytes: a
// frame's own churn of smaller blocks (a few hundred kB) stays in place, so steady frames fault no
// pages in. A no-op where the allocator has no such controls (the browser build).

#include <cstddef>

namespace eng {

inline constexpr size_t kLargeBlockBytes = size_t{256} << 10;
inline constexpr size_t kHeapSlackBytes = size_t{8} << 20;

// True when the allocator took the settings.
bool ConfigureAllocator();

}  // namespace eng
