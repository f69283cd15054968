/*
 * Pins down the float and int forms of rounding half to even, and the tolerance of approximately.
 * One table of inputs serves both rounding tests: the float test also compares the sign of zero,
 * and the int test skips entries that do not fit in int.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>

#include "platform/log/log.h"
#include "platform/math/mathx.h"

namespace rh {
namespace {

struct RoundCase {
  float input;
  float expected;
};

// The values next to 0.5 and around 2^23 catch the shortcut floor(x + 0.5): in float, 0.49999997 +
// 0.5 rounds to 1, and 8388609 + 0.5 rounds to 8388610. 8388607.5 is the largest float with a
// fractional part.
const RoundCase kRoundCases[] = {{0.5f, 0.0f},
                                 {1.5f, 2.0f},
                                 {2.5f, 2.0f},
                                 {3.5f, 4.0f},
                                 {-0.5f, -0.0f},
                                 {-1.5f, -2.0f},
                                 {-2.5f, -2.0f},
                                 {-3.5f, -4.0f},
                                 {0.49999997f, 0.0f},
                                 {0.50000006f, 1.0f},
                                 {2.4f, 2.0f},
                                 {2.6f, 3.0f},
                                 {-2.6f, -3.0f},
                                 {-0.4f, -0.0f},
                                 {0.0f, 0.0f},
                                 {7.0f, 7.0f},
                                 {8388607.5f, 8388608.0f},
                                 {8388609.0f, 8388609.0f},
                                 {1e10f, 1e10f},
                                 {-1e10f, -1e10f}};

TEST(RoundingTest, HalvesGoToTheEvenNeighbour) {
  for (const auto& c : kRoundCases) {
    const float result = roundHalfToEven(c.input);
    EXPECT_EQ(result, c.expected) << c.input;
    // The signs are compared separately because -0.0f == 0.0f is true.
    EXPECT_EQ(std::signbit(result), std::signbit(c.expected)) << "sign of zero for " << c.input;
  }
  EXPECT_TRUE(std::isnan(roundHalfToEven(NAN)));
  EXPECT_EQ(roundHalfToEven(-INFINITY), -INFINITY);
}

TEST(RoundingTest, DoesNotDependOnTheRoundingMode) {
  const int previous = std::fegetround();
  std::fesetround(FE_UPWARD);
  const float half = roundHalfToEven(2.5f);
  const float below = roundHalfToEven(-0.5f);
  // The mode is restored before the expectations, so a failure cannot leave it changed for later
  // tests. Rounding that followed FE_UPWARD would turn 2.5 into 3.
  std::fesetround(previous);
  EXPECT_EQ(half, 2.0f);
  EXPECT_EQ(below, 0.0f);
}

TEST(RoundingTest, ToIntRoundsHalvesToEvenAndSaturates) {
  for (const auto& c : kRoundCases) {
    // Skips the 1e10 entries, because casting them to int is undefined behaviour.
    if (std::fabs(c.expected) > 1e9f) continue;
    EXPECT_EQ(roundToIntHalfToEven(c.input), static_cast<int>(c.expected)) << c.input;
  }
  EXPECT_EQ(roundToIntHalfToEven(-2147483648.0f), INT_MIN);

  ScopedLogCapture log;
  EXPECT_EQ(roundToIntHalfToEven(3e9f), INT_MAX);
  EXPECT_EQ(roundToIntHalfToEven(-3e9f), INT_MIN);
  // 2^31 is one more than INT_MAX, which float cannot represent exactly. It must saturate, and
  // together with 3e9 it accounts for the two "too large" messages.
  EXPECT_EQ(roundToIntHalfToEven(2147483648.0f), INT_MAX);
  EXPECT_EQ(roundToIntHalfToEven(NAN), 0);
  EXPECT_EQ(log->count("roundToIntHalfToEven: value too large for int, saturating"), 2);
  EXPECT_TRUE(log->contains("roundToIntHalfToEven: value too small for int, saturating"));
  EXPECT_TRUE(log->contains("roundToIntHalfToEven: NaN has no integer value, using 0"));
}

TEST(ApproximatelyTest, ToleranceIsRelativeWithAFloorNearZero) {
  struct Case {
    float a;
    float b;
    bool expected;
  };
  // A gap of 0.5 passes at 1e6 while 1e-5 fails at 1, so the tolerance grows with the magnitude.
  // Equal infinities need care because their difference is NaN.
  const Case cases[] = {{1.0f, 1.0f + 1e-7f, true}, {1.0f, 1.00001f, false},
                        {0.0f, 1e-7f, true},        {0.0f, 1e-5f, false},
                        {1e6f, 1e6f + 0.5f, true},  {1e6f, 1e6f + 2.0f, false},
                        {-3.0f, 3.0f, false},       {INFINITY, INFINITY, true},
                        {NAN, NAN, false},          {0.7f - 0.4f, 0.3f, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(approximately(c.b, c.a), c.expected) << "symmetric: " << c.b << " vs " << c.a;
  }
}

}  // namespace
}  // namespace rh
