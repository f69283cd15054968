/*
 * Checks Random with exact expectations and with statistics. Apart from the test of the shared
 * global instance, each test builds its own generator from a fixed seed, so the draws repeat from
 * run to run and the tolerances cannot fail by chance. Ranges are covered by parameterised suites
 * that feed argument pairs, including reversed ones, through one test body. The remaining tests
 * cover seeding, extreme and invalid bounds, bias, and the shape of the sphere distributions.
 */
#include "platform/math/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "platform/log/log.h"

namespace rh {
namespace {

TEST(RandomTest, MatchesThePcg32ReferenceSequence) {
  // The published reference outputs of PCG32 for seed 42 on stream 54: proves the generator
  // core is the real algorithm, so sequences agree with any other correct implementation.
  Random random;
  // Seeding replaces the state of the default-constructed generator. The comparison must start
  // with the very next draw, because each nextUint32 call advances the sequence.
  random.seed(42, 54);
  const std::vector<uint32_t> expected = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                          0x83d2f293, 0xbfa4784b, 0xcbed606e};
  for (uint32_t value : expected) EXPECT_EQ(random.nextUint32(), value);
}

// Interleaves the draw methods on one generator, so a method that consumed a different amount of
// raw output would shift the values after it. Each round adds 10 numbers, 2000 in total; int and
// float both convert to double exactly, so whole vectors can be compared with ==.
std::vector<double> mixedDraws(Random& random) {
  std::vector<double> draws;
  for (int i = 0; i < 200; ++i) {
    draws.push_back(random.value01());
    draws.push_back(random.rangeFloatInclusive(-3.0f, 8.0f));
    draws.push_back(random.rangeIntExclusive(0, 1000));
    draws.push_back(random.rangeIntInclusive(-50, 50));
    const glm::vec3 p = random.insideUnitSphere();
    const glm::vec3 d = random.onUnitSphere();
    draws.insert(draws.end(), {p.x, p.y, p.z, d.x, d.y, d.z});
  }
  return draws;
}

TEST(RandomTest, SameSeedGivesSameSequenceAndReseedingRestartsIt) {
  Random first(1234);
  Random second(1234);
  const std::vector<double> firstDraws = mixedDraws(first);
  EXPECT_EQ(firstDraws, mixedDraws(second));

  // By now first has moved 200 rounds on, so equality holds only if seed discards everything the
  // earlier draws left behind.
  first.seed(1234);
  EXPECT_EQ(firstDraws, mixedDraws(first));

  Random other(1235);
  EXPECT_NE(firstDraws, mixedDraws(other));
}

TEST(RandomTest, GlobalInstanceIsSharedAndSeedable) {
  EXPECT_EQ(&Random::global(), &Random::global());
  // This reseeds state shared by the whole process and leaves it 20 draws further on, so a test
  // that needs known values from the global instance has to seed it itself.
  Random::global().seed(99);
  Random fresh(99);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::global().nextUint32(), fresh.nextUint32());
}

// The arguments a and b are kept in the order they are passed. Both expected limits are inclusive,
// even for the exclusive method: 0 and 6 give 0..5 there, but 0..6 for the inclusive one.
struct IntRangeCase {
  int a;
  int b;
  int expectedMin;
  int expectedMax;
};

class RandomIntExclusiveTest : public testing::TestWithParam<IntRangeCase> {};

TEST_P(RandomIntExclusiveTest, StaysInsideAndReachesEveryValue) {
  const IntRangeCase c = GetParam();
  Random random(7);
  std::set<int> seen;
  for (int i = 0; i < 20000; ++i) {
    const int value = random.rangeIntExclusive(c.a, c.b);
    ASSERT_GE(value, c.expectedMin);
    ASSERT_LE(value, c.expectedMax);
    seen.insert(value);
  }
  // With the bounds asserted in the loop, a matching set size proves that no value was skipped:
  // -3..2 must yield 2 - (-3) + 1 = 6 distinct values. With 20000 draws, missing one by chance is
  // practically impossible.
  EXPECT_EQ(static_cast<int>(seen.size()), c.expectedMax - c.expectedMin + 1);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntExclusiveTest,
                         testing::Values(IntRangeCase{0, 6, 0, 5}, IntRangeCase{-3, 3, -3, 2},
                                         IntRangeCase{10, 11, 10, 10},
                                         IntRangeCase{5, 5, 5, 5},    // empty: returns a
                                         IntRangeCase{9, 2, 9, 9}));  // reversed: returns a

class RandomIntInclusiveTest : public testing::TestWithParam<IntRangeCase> {};

TEST_P(RandomIntInclusiveTest, StaysInsideAndReachesEveryValue) {
  const IntRangeCase c = GetParam();
  Random random(8);
  std::set<int> seen;
  for (int i = 0; i < 20000; ++i) {
    const int value = random.rangeIntInclusive(c.a, c.b);
    ASSERT_GE(value, c.expectedMin);
    ASSERT_LE(value, c.expectedMax);
    seen.insert(value);
  }
  EXPECT_EQ(static_cast<int>(seen.size()), c.expectedMax - c.expectedMin + 1);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntInclusiveTest,
                         testing::Values(IntRangeCase{0, 6, 0, 6}, IntRangeCase{-3, 3, -3, 3},
                                         IntRangeCase{5, 5, 5, 5},
                                         IntRangeCase{7, 3, 3, 7}));  // either order

TEST(RandomTest, ExtremeIntRangesDoNotOverflow) {
  Random random(9);
  bool sawNegative = false;
  bool sawPositive = false;
  for (int i = 0; i < 1000; ++i) {
    // The full range holds 2^32 values, a count that wraps to 0 in 32 bits, and INT_MAX - INT_MIN
    // does not fit in int either.
    const int full = random.rangeIntInclusive(INT_MIN, INT_MAX);
    sawNegative |= full < 0;
    sawPositive |= full > 0;
    EXPECT_LT(random.rangeIntExclusive(INT_MIN, INT_MAX), INT_MAX);
    const int top = random.rangeIntInclusive(INT_MAX - 1, INT_MAX);
    EXPECT_GE(top, INT_MAX - 1);
  }
  EXPECT_TRUE(sawNegative);
  EXPECT_TRUE(sawPositive);
}

TEST(RandomTest, IntRangesAreUnbiased) {
  // A span of 3 * 2^30 leaves 2^32 mod span = 2^30 raw values over: a plain modulo would map
  // them onto the lowest third too, giving it half of all draws instead of a third.
  Random random(10);
  constexpr int kDraws = 60000;
  constexpr int64_t kSpan = int64_t{3} << 30;
  const int low = INT_MIN;
  // The sum is computed in int64_t because kSpan exceeds INT_MAX. The result, 2^30 - 1 =
  // 1073741823, fits in int again.
  const int high = static_cast<int>(INT_MIN + kSpan - 1);
  int lowestThird = 0;
  for (int i = 0; i < kDraws; ++i) {
    const int value = random.rangeIntInclusive(low, high);
    ASSERT_LE(value, high);
    // Widening comes before the subtraction, since the offset from low can reach 3 * 2^30 - 1,
    // which would overflow int.
    if (static_cast<int64_t>(value) - low < (int64_t{1} << 30)) ++lowestThird;
  }
  EXPECT_NEAR(lowestThird / static_cast<double>(kDraws), 1.0 / 3.0, 0.01);
}

TEST(RandomTest, FloatDrawsReachBothEndsAndNeverLeaveThem) {
  // value01 has 2^24 + 1 equally likely results, so over 2^26 draws each end shows up a few
  // times. A mapping that excludes 1 (or 0) fails this for any seed.
  Random random(11);
  int zeros = 0;
  int ones = 0;
  for (int i = 0; i < (1 << 26); ++i) {
    const float t = random.value01();
    if (t == 0.0f) ++zeros;
    if (t == 1.0f) ++ones;
    // A plain if keeps the 67 million iterations from building a gtest assertion result each; FAIL
    // also leaves the test at the first bad value.
    if (t < 0.0f || t > 1.0f) FAIL() << "value01 gave " << t;
  }
  EXPECT_GT(zeros, 0);
  EXPECT_GT(ones, 0);
}

struct FloatRangeCase {
  float a;
  float b;
};

class RandomFloatRangeTest : public testing::TestWithParam<FloatRangeCase> {};

TEST_P(RandomFloatRangeTest, StaysInsideAndSpreadsEvenly) {
  const auto [a, b] = GetParam();
  const float low = std::fmin(a, b);
  const float high = std::fmax(a, b);
  Random random(12);
  int buckets[4] = {0, 0, 0, 0};
  constexpr int kDraws = 40000;
  for (int i = 0; i < kDraws; ++i) {
    const float value = random.rangeFloatInclusive(a, b);
    ASSERT_GE(value, low);
    ASSERT_LE(value, high);
    ASSERT_TRUE(std::isfinite(value));
    // The width is taken in double because 3.4e38 - (-3.4e38) is beyond the largest float.
    const double where = (static_cast<double>(value) - low) / (static_cast<double>(high) - low);
    // A draw equal to high gives where = 1 and index 4, so min folds it into the last bucket. For
    // 2..5, the value 3.5 gives where = 0.5 and lands in bucket 2.
    ++buckets[std::min(3, static_cast<int>(where * 4.0))];
  }
  for (int count : buckets) EXPECT_NEAR(count / static_cast<double>(kDraws), 0.25, 0.02);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomFloatRangeTest,
                         testing::Values(FloatRangeCase{2.0f, 5.0f}, FloatRangeCase{-1.0f, 1.0f},
                                         FloatRangeCase{5.0f, 1.0f},           // either order
                                         FloatRangeCase{-3.4e38f, 3.4e38f}));  // no overflow

TEST(RandomTest, DegenerateAndInvalidFloatRanges) {
  Random random(13);
  EXPECT_EQ(random.rangeFloatInclusive(2.5f, 2.5f), 2.5f);

  ScopedLogCapture log;
  EXPECT_EQ(random.rangeFloatInclusive(1.0f, NAN), 1.0f);
  // An infinite first bound yields 0, not the finite second bound, while the call above returns
  // its finite first bound. Both calls log the same message, hence the count of 2.
  EXPECT_EQ(random.rangeFloatInclusive(-INFINITY, 4.0f), 0.0f);
  EXPECT_EQ(log->count("Random::rangeFloatInclusive: bounds must be finite numbers"), 2);
}

TEST(RandomTest, InsideUnitSphereFillsTheBallUniformly) {
  Random random(14);
  constexpr int kDraws = 40000;
  glm::dvec3 sum(0.0);
  int innerHalf = 0;
  for (int i = 0; i < kDraws; ++i) {
    const glm::vec3 p = random.insideUnitSphere();
    ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
    sum += glm::dvec3(p);
    if (glm::length(p) < 0.5f) ++innerHalf;
  }
  const glm::dvec3 mean = sum / static_cast<double>(kDraws);
  // A coordinate of a uniform ball has a standard deviation of about 0.45, so the mean of 40000
  // draws strays by about 0.002; 0.02 leaves ample room.
  EXPECT_NEAR(mean.x, 0.0, 0.02);
  EXPECT_NEAR(mean.y, 0.0, 0.02);
  EXPECT_NEAR(mean.z, 0.0, 0.02);
  // Uniform in volume: the inner half radius holds 1/8 of the points, not 1/2.
  EXPECT_NEAR(innerHalf / static_cast<double>(kDraws), 0.125, 0.01);
}

TEST(RandomTest, OnUnitSphereGivesUnitDirectionsInEveryOctant) {
  Random random(15);
  constexpr int kDraws = 40000;
  int octants[8] = {};
  for (int i = 0; i < kDraws; ++i) {
    const glm::vec3 d = random.onUnitSphere();
    ASSERT_NEAR(glm::length(d), 1.0f, 1e-5f);
    // The signs form a 3-bit index with x as 1, y as 2 and z as 4: (0.6, -0.8, 0) has only x
    // positive and counts in octant 1.
    ++octants[(d.x > 0 ? 1 : 0) + (d.y > 0 ? 2 : 0) + (d.z > 0 ? 4 : 0)];
  }
  for (int count : octants) EXPECT_NEAR(count / static_cast<double>(kDraws), 0.125, 0.01);
}

}  // namespace
}  // namespace rh
