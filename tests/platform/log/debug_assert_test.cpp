// RH_ASSERT stops a debug build at a broken invariant and costs nothing in a release build.

#include "platform/log/debug_assert.h"

#include <gtest/gtest.h>

namespace {

TEST(DebugAssertDeathTest, ABrokenInvariantStopsADebugBuildWithItsPlaceAndMessage) {
#ifdef NDEBUG
  GTEST_SKIP() << "release builds do not check";
#else
  const int members = 3;
  EXPECT_DEATH(RH_ASSERT(members == 4, "the list lost a member"),
               "Broken invariant at .*debug_assert_test.cpp:[0-9]+: the list lost a member "
               "\\(members == 4\\)");
#endif
}

TEST(DebugAssert, AKeptInvariantCostsOnlyItsCheck) {
  int evaluated = 0;
  RH_ASSERT(++evaluated == 1, "checked once");
#ifdef NDEBUG
  EXPECT_EQ(evaluated, 0) << "release builds must not evaluate the condition";
#else
  EXPECT_EQ(evaluated, 1);
#endif
}

}  // namespace
