#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/mathx.h"
#include "platform/math/random.h"

namespace rh {
namespace {

void expectNearVec(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Same rotation: q and -q are equal as rotations.
void expectSameRotation(const glm::quat& actual, const glm::quat& expected) {
  EXPECT_NEAR(std::fabs(glm::dot(glm::normalize(actual), glm::normalize(expected))), 1.0f, 1e-5f);
}

struct AxisCase {
  glm::vec3 euler;
  glm::vec3 input;
  glm::vec3 expected;
};

TEST(EulerTest, FollowsTheDocumentedAxesAndOrder) {
  const AxisCase cases[] = {
      // Single axes: +Z forward, +Y up, +X right.
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},  // yaw right
      {{0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},
      {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // pitch down
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},   // roll
      {{0, 180, 0}, {0, 0, 1}, {0, 0, -1}},
      // Order: pitch applies before yaw. Yaw first would send right to (0, 1, 0) instead.
      {{90, 90, 0}, {1, 0, 0}, {0, 0, -1}},
      {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
      // Order: roll applies before pitch. Pitch first would leave up at (0, 0, 1).
      {{90, 0, 90}, {0, 1, 0}, {-1, 0, 0}},
      // All three: forward is pitched 45 down, then turned 90 right; roll spins about forward.
      {{45, 90, 30}, {0, 0, 1}, {0.70710678f, -0.70710678f, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    expectNearVec(eulerDegreesToQuat(c.euler) * c.input, c.expected, 1e-5f);
  }
}

struct RoundTripCase {
  glm::vec3 input;
  glm::vec3 expected;  // in [0, 360)
};

TEST(EulerTest, RoundTripsAnglesIntoZeroTo360) {
  const RoundTripCase cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-30, 200, -45}, {330, 200, 315}},
      {{45, -1, 361}, {45, 359, 1}},
      {{89, 10, 10}, {89, 10, 10}},
      {{271, 123, 321}, {271, 123, 321}},
      {{0, 720.5f, 0}, {0, 0.5f, 0}},
      {{5, 0, 180}, {5, 0, 180}},
      {{359.5f, 359.5f, 359.5f}, {359.5f, 359.5f, 359.5f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "euler " << c.input.x << "," << c.input.y << "," << c.input.z);
    const glm::vec3 result = quatToEulerDegrees(eulerDegreesToQuat(c.input));
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_GE(result[axis], 0.0f);
      EXPECT_LT(result[axis], 360.0f);
      EXPECT_NEAR(deltaAngle(result[axis], c.expected[axis]), 0.0f, 2e-3f) << "axis " << axis;
    }
  }
}

TEST(EulerTest, AmbiguousAndLockedAnglesStillDescribeTheSameRotation) {
  // Pitch past 90 has a twin with pitch below 90; straight up/down locks yaw to roll. The
  // angles may differ from the input, the rotation may not.
  const glm::vec3 inputs[] = {{100, 30, 40}, {180, 0, 0}, {90, 30, 20},
                              {270, 45, 10}, {-90, 0, 0}, {90.0001f, 12, 0}};
  for (const glm::vec3& input : inputs) {
    SCOPED_TRACE(testing::Message() << "euler " << input.x << "," << input.y << "," << input.z);
    const glm::quat original = eulerDegreesToQuat(input);
    const glm::vec3 angles = quatToEulerDegrees(original);
    expectSameRotation(eulerDegreesToQuat(angles), original);
  }
  const glm::vec3 locked = quatToEulerDegrees(eulerDegreesToQuat({90, 30, 20}));
  EXPECT_NEAR(locked.x, 90.0f, 1e-3f);
  EXPECT_EQ(locked.z, 0.0f);
  EXPECT_NEAR(locked.y, 10.0f, 1e-3f);  // looking down, yaw 30 and roll 20 cancel to 10
}

TEST(EulerTest, ArbitraryRotationsRoundTrip) {
  Random random(21);
  for (int i = 0; i < 2000; ++i) {
    const glm::quat q =
        glm::angleAxis(random.rangeFloatInclusive(-7.0f, 7.0f), random.onUnitSphere());
    const glm::vec3 angles = quatToEulerDegrees(q);
    for (int axis = 0; axis < 3; ++axis) {
      ASSERT_GE(angles[axis], 0.0f);
      ASSERT_LT(angles[axis], 360.0f);
    }
    expectSameRotation(eulerDegreesToQuat(angles), q);
  }
}

TEST(EulerTest, ScaleOfTheQuaternionDoesNotMatterAndZeroIsSafe) {
  const glm::quat q = eulerDegreesToQuat({20, 50, 70});
  const glm::vec3 unit = quatToEulerDegrees(q);
  expectNearVec(quatToEulerDegrees(q * 3.0f), unit, 1e-3f);
  expectNearVec(quatToEulerDegrees(-q), unit, 1e-3f);
  EXPECT_EQ(quatToEulerDegrees(glm::quat(0, 0, 0, 0)), glm::vec3(0.0f));
}

TEST(AngleTest, DeltaAngleIsTheShortSignedTurn) {
  struct Case {
    float a;
    float b;
    float expected;
  };
  const Case cases[] = {{0, 90, 90},          {90, 0, -90},  {0, 180, 180}, {180, 0, 180},
                        {0, -180, 180},       {0, 270, -90}, {350, 10, 20}, {10, 350, -20},
                        {0, 540, 180},        {720, 0, 0},   {-725, 5, 10}, {179, -179, 2},
                        {1e6f, 1e6f + 90, 90}};
  for (const auto& c : cases) {
    const float result = deltaAngle(c.a, c.b);
    EXPECT_NEAR(result, c.expected, 1e-3f) << c.a << " -> " << c.b;
    EXPECT_GT(result, -180.0f);
    EXPECT_LE(result, 180.0f);
  }
}

TEST(AngleTest, WrapDegreesStaysBelow360) {
  EXPECT_EQ(wrapDegrees(360.0f), 0.0f);
  EXPECT_EQ(wrapDegrees(-90.0f), 270.0f);
  EXPECT_EQ(wrapDegrees(720.5f), 0.5f);
  // Just below zero wraps to just below 360, which rounds to 360 in float: it must become 0.
  EXPECT_EQ(wrapDegrees(-1e-8f), 0.0f);
  EXPECT_FALSE(std::signbit(wrapDegrees(-0.0f)));
}

}  // namespace
}  // namespace rh
