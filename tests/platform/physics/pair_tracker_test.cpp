/*
 * Runs PairTracker on bare integer slots, with no physics world behind it. One test plays hundreds
 * of random steps next to a std::set model and compares what began, what ended and how many pairs
 * remain. The other removes one slot's pairs between steps. A step follows a fixed order:
 * beginStep, then refresh for each touching pair with insert where refresh returned false, then
 * endStep, which reports the pairs that were not seen again.
 */
#include "platform/physics/pair_tracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/math/random.h"

namespace rh {
namespace {

// Steps of random touching sets, checked against a plain std::set: what began and ended must
// match exactly, through table growth and the backward-shift erases of many removals.
TEST(PairTracker, ReportsExactlyThePairsThatBeganAndEnded) {
  Random random(7);
  PairTracker tracker;
  std::set<uint64_t> model;
  for (int step = 0; step < 400; ++step) {
    std::set<uint64_t> now;
    // Up to 600 draws over 60 slots fill the table for 200 steps; the drop to at most 40 then
    // forces mass removals.
    const int count = random.rangeIntInclusive(0, step < 200 ? 600 : 40);
    for (int i = 0; i < count; ++i) {
      const auto a = static_cast<uint32_t>(random.rangeIntExclusive(0, 60));
      const auto b = static_cast<uint32_t>(random.rangeIntExclusive(0, 60));
      if (a != b) now.insert(PairTracker::key(a, b));
    }
    std::vector<uint64_t> began;
    std::vector<uint64_t> ended;
    tracker.beginStep();
    for (uint64_t k : now) {
      if (!tracker.refresh(k)) {
        tracker.insert(k);
        began.push_back(k);
      }
    }
    tracker.endStep([&](uint64_t k) { ended.push_back(k); });
    // The set hands out keys in ascending order, so began is already sorted; ended comes in the
    // tracker's own order.
    std::sort(ended.begin(), ended.end());
    std::vector<uint64_t> expectBegan;
    std::vector<uint64_t> expectEnded;
    std::set_difference(now.begin(), now.end(), model.begin(), model.end(),
                        std::back_inserter(expectBegan));
    std::set_difference(model.begin(), model.end(), now.begin(), now.end(),
                        std::back_inserter(expectEnded));
    ASSERT_EQ(began, expectBegan) << "step " << step;
    ASSERT_EQ(ended, expectEnded) << "step " << step;
    model = now;
    ASSERT_EQ(tracker.touchingCount(), model.size());
  }
}

TEST(PairTracker, ForgetDropsEveryPairOfOneSlot) {
  PairTracker tracker;
  tracker.beginStep();
  // Slot 5 comes first here but second in two of the expected keys, so key must not depend on
  // argument order.
  for (uint32_t other : {1u, 2u, 9u}) tracker.insert(PairTracker::key(5, other));
  tracker.insert(PairTracker::key(1, 2));
  std::vector<uint64_t> removed;
  tracker.forget(5, [&](uint64_t k) { removed.push_back(k); });
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<uint64_t>{PairTracker::key(1, 5), PairTracker::key(2, 5),
                                            PairTracker::key(5, 9)}));
  EXPECT_EQ(tracker.touchingCount(), 1u);
  EXPECT_TRUE(tracker.refresh(PairTracker::key(2, 1)));
  EXPECT_FALSE(tracker.refresh(PairTracker::key(5, 9)));
}

}  // namespace
}  // namespace rh
