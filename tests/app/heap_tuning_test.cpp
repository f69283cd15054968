// The allocator setting for steady frames: small freed blocks are merged as they are freed, none
// is parked in a "fast bin" for a bulk merge by some later allocation.

#include "app/heap_tuning.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rh {
namespace {

TEST(HeapTuning, SmallFreedBlocksAreNotParkedForALaterBulkMerge) {
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
  GTEST_SKIP() << "the sanitizers' allocator (or a C library other than glibc) stands in for "
                  "the one this setting tunes; the release build's tests run this";
#else
  tuneHeapForSteadyFrames();
  std::vector<void*> blocks(20000);
  for (void*& b : blocks) b = std::malloc(48);
  for (void* b : blocks) std::free(b);
  const struct mallinfo2 info = mallinfo2();
  EXPECT_EQ(info.smblks, 0u) << "freed blocks waiting in fast bins";
#endif
}

}  // namespace
}  // namespace rh
