/*
 * Checks the helpers that move scalars, vectors and rotations towards a target. moveTowards takes
 * steps of bounded length, the lerp family and the quaternion blends mix two ends by a fraction,
 * and smoothDamp is a spring whose state is the velocity that the caller hands back on each step.
 * Exact comparisons stand where a result must hit a value bit for bit, tolerances where rounding
 * enters. Parameterized suites run the same checks over both quaternion blends and over several
 * spring settings.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/mathx.h"

namespace rh {
namespace {

struct ScalarStepCase {
  float current;
  float target;
  float maxDistance;
  float expected;
};

TEST(MoveTowardsTest, ScalarStepsWithoutPassingTheTarget) {
  // A step of 3 from 0 towards 10 gives 3, while a step of 15 is cut to the gap and gives 10. In
  // the last row the step is just over the gap of about 0.2, so the result must be the target
  // itself and not a sum with its rounding error.
  const ScalarStepCase cases[] = {
      {0.0f, 10.0f, 3.0f, 3.0f},     {10.0f, 0.0f, 3.0f, 7.0f},   {0.0f, 10.0f, 15.0f, 10.0f},
      {0.0f, 10.0f, 10.0f, 10.0f},   {-2.0f, -5.0f, 1.0f, -3.0f}, {5.0f, 5.0f, 0.0f, 5.0f},
      {0.0f, 10.0f, -4.0f, 0.0f},  // negative distance: stays put, never moves away
      {0.1f, 0.3f, 0.2000001f, 0.3f}};
  for (const auto& c : cases) {
    EXPECT_EQ(moveTowards(c.current, c.target, c.maxDistance), c.expected)
        << c.current << " -> " << c.target << " by " << c.maxDistance;
  }
}

TEST(MoveTowardsTest, VectorWalksStraightAndLandsExactlyOnTarget) {
  const glm::vec3 start(1000.25f, -3.0f, 7.5f);
  const glm::vec3 target(1003.0f, 4.0f, -2.0f);
  const glm::vec3 direction = glm::normalize(target - start);
  glm::vec3 p = start;
  float previousGap = glm::distance(p, target);
  int steps = 0;
  // The loop ends on exact equality; the limit of 1000 steps keeps a walk that never quite lands
  // from running forever.
  while (p != target && steps < 1000) {
    const glm::vec3 next = moveTowards(p, target, 0.7f);
    // Near x = 1000 neighbouring floats lie about 6e-5 apart, so a measured step can come out
    // slightly longer than 0.7.
    EXPECT_LE(glm::distance(p, next), 0.7f + 1e-3f);
    // Still on the start side of the target: the remaining gap points the original way.
    EXPECT_GE(glm::dot(target - next, direction), -1e-4f);
    const float gap = glm::distance(next, target);
    EXPECT_LT(gap, previousGap);
    previousGap = gap;
    p = next;
    ++steps;
  }
  EXPECT_EQ(p, target);
  // The start is about 12.117 from the target, and 12.117 / 0.7 is about 17.3: seventeen full
  // steps and a short one make 18.
  EXPECT_EQ(steps, static_cast<int>(std::ceil(glm::distance(start, target) / 0.7f)));
}

TEST(MoveTowardsTest, VectorEdgeCases) {
  const glm::vec3 a(1.0f, 2.0f, 3.0f);
  EXPECT_EQ(moveTowards(a, a, 0.0f), a);
  // The offset is (3, 4, 0) with length 5, exactly the step, so the target is reached; a negative
  // step stays put as it does for scalars.
  EXPECT_EQ(moveTowards(a, glm::vec3(4.0f, 6.0f, 3.0f), 5.0f), glm::vec3(4.0f, 6.0f, 3.0f));
  EXPECT_EQ(moveTowards(a, glm::vec3(4.0f, 6.0f, 3.0f), -1.0f), a);
}

TEST(LerpTest, ClampedAndUnclampedBlends) {
  EXPECT_EQ(lerp(2.0f, 4.0f, 0.25f), 2.5f);
  // The fraction 1.5 is cut to 1 and gives the end value 4, whereas lerpUnclamped goes on to 2 + 2
  // * 1.5 = 5.
  EXPECT_EQ(lerp(2.0f, 4.0f, 1.5f), 4.0f);
  EXPECT_EQ(lerp(2.0f, 4.0f, -0.5f), 2.0f);
  EXPECT_EQ(lerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
  EXPECT_EQ(lerpUnclamped(2.0f, 4.0f, -0.5f), 1.0f);
  EXPECT_EQ(lerp(glm::vec3(0.0f), glm::vec3(2.0f, 4.0f, -8.0f), 2.0f),
            glm::vec3(2.0f, 4.0f, -8.0f));
  EXPECT_EQ(lerpUnclamped(glm::vec3(0.0f), glm::vec3(2.0f, 4.0f, -8.0f), 0.5f),
            glm::vec3(1.0f, 2.0f, -4.0f));
  EXPECT_EQ(clamp01(-0.1f), 0.0f);
  EXPECT_EQ(clamp01(0.4f), 0.4f);
  EXPECT_EQ(clamp01(7.0f), 1.0f);
}

TEST(LerpTest, InverseLerpIsClampedAndSafeForEmptyRanges) {
  EXPECT_FLOAT_EQ(inverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
  // (12 - 20) / (10 - 20) = 0.8.
  EXPECT_FLOAT_EQ(inverseLerp(20.0f, 10.0f, 12.0f), 0.8f);  // reversed range
  EXPECT_EQ(inverseLerp(10.0f, 20.0f, 30.0f), 1.0f);
  EXPECT_EQ(inverseLerp(10.0f, 20.0f, 0.0f), 0.0f);
  // An empty range would mean 0 / 0; the answer is defined as 0 so that no NaN comes out.
  EXPECT_EQ(inverseLerp(5.0f, 5.0f, 5.0f), 0.0f);
}

// Turns +Z towards +X for positive angles, which matches the atan2(x, z) in headingOf, so a yaw of
// 30 reads back as 30.
glm::quat yawDegrees(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

// Yaw of the rotated forward axis, in degrees in (-180, 180].
float headingOf(const glm::quat& q) {
  const glm::vec3 forward = q * glm::vec3(0.0f, 0.0f, 1.0f);
  return glm::degrees(std::atan2(forward.x, forward.z));
}

using QuatBlend = glm::quat (*)(const glm::quat&, const glm::quat&, float);

// The parameter is the blend function itself, so each test below runs once with nlerp and once
// with slerp.
class QuatBlendTest : public testing::TestWithParam<QuatBlend> {};

TEST_P(QuatBlendTest, TakesTheShortWayRegardlessOfSign) {
  const QuatBlend blend = GetParam();
  // -q is the same rotation as q; a naive blend towards it would swing the long way round.
  EXPECT_NEAR(headingOf(blend(glm::quat(1, 0, 0, 0), -yawDegrees(30.0f), 0.5f)), 15.0f, 1e-3f);
  // 350 degrees is 10 degrees the other way, so half way is -5, not 175.
  EXPECT_NEAR(headingOf(blend(yawDegrees(0.0f), yawDegrees(350.0f), 0.5f)), -5.0f, 1e-3f);
  // From 170 to -170 is a turn of 20 degrees across the 180 seam, so half way is 180 and not 0.
  EXPECT_NEAR(headingOf(blend(yawDegrees(170.0f), yawDegrees(-170.0f), 0.5f)), 180.0f, 1e-3f);
}

TEST_P(QuatBlendTest, ResultIsUnitLengthAndEndsAreClamped) {
  const QuatBlend blend = GetParam();
  const glm::quat a = glm::normalize(glm::quat(0.3f, -0.5f, 0.2f, 0.9f));
  const glm::quat b = glm::normalize(glm::quat(-0.7f, 0.1f, 0.6f, 0.2f));
  for (float t : {0.0f, 0.1f, 0.37f, 0.5f, 0.8f, 1.0f}) {
    EXPECT_NEAR(glm::length(blend(a, b, t)), 1.0f, 1e-5f) << t;
  }
  // Fractions of -3 and 4 are clamped to 0 and 1. The absolute value is needed because a blend may
  // return -q for q: the same rotation, but with a dot product of -1.
  EXPECT_NEAR(std::fabs(glm::dot(blend(a, b, -3.0f), a)), 1.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(glm::dot(blend(a, b, 4.0f), b)), 1.0f, 1e-5f);
  // Inputs that are not unit length still give a unit rotation.
  EXPECT_NEAR(glm::length(blend(a * 3.0f, b * 0.5f, 0.5f)), 1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Blends, QuatBlendTest, testing::Values(&nlerp, &slerp));

// With ends at 0 and 120 degrees, a fraction of 0.25 must give 30 from slerp, while nlerp gives
// about 27.8, enough to pass the one-degree check at the end.
TEST(SlerpTest, TurnsAtConstantAngularSpeed) {
  for (float t : {0.1f, 0.25f, 0.5f, 0.9f}) {
    EXPECT_NEAR(headingOf(slerp(yawDegrees(0.0f), yawDegrees(120.0f), t)), 120.0f * t, 1e-3f);
  }
  // nlerp bunches up in the middle of wide turns; that is the difference worth paying for.
  EXPECT_GT(std::fabs(headingOf(nlerp(yawDegrees(0.0f), yawDegrees(120.0f), 0.25f)) - 30.0f), 1.0f);
}

struct SpringCase {
  float smoothTime;
  float deltaTime;
};

class SmoothDampTest : public testing::TestWithParam<SpringCase> {};

TEST_P(SmoothDampTest, ScalarConvergesWithoutOvershoot) {
  const auto [smoothTime, deltaTime] = GetParam();
  float value = -4.0f;
  float velocity = 0.0f;
  float previous = value;
  // The second term guarantees about twenty steps even when smoothTime is 0; the 0.1 / 0.5 case
  // runs for 1 + 10 = 11 time units, or 22 steps.
  for (float time = 0.0f; time < 10.0f * smoothTime + 20.0f * deltaTime; time += deltaTime) {
    // `velocity` is both read and updated, so the same variable has to go into each step; clearing
    // it would restart the spring from rest.
    value = smoothDamp(value, 6.0f, velocity, smoothTime, kNoSpeedLimit, deltaTime);
    ASSERT_LE(value, 6.0f);
    ASSERT_GE(value, previous);  // critically damped: never turns back
    previous = value;
  }
  EXPECT_NEAR(value, 6.0f, 1e-2f);
  EXPECT_NEAR(velocity, 0.0f, 0.05f);
}

TEST_P(SmoothDampTest, VectorConvergesWithoutOvershoot) {
  const auto [smoothTime, deltaTime] = GetParam();
  const glm::vec3 target(3.0f, -1.0f, 8.0f);
  glm::vec3 value(-2.0f, 5.0f, 0.5f);
  const glm::vec3 direction = glm::normalize(target - value);
  glm::vec3 velocity(0.0f);
  float previousGap = glm::distance(value, target);
  for (float time = 0.0f; time < 10.0f * smoothTime + 20.0f * deltaTime; time += deltaTime) {
    value = smoothDamp(value, target, velocity, smoothTime, kNoSpeedLimit, deltaTime);
    // This product turns negative as soon as the value passes the target along the line of
    // approach.
    ASSERT_GE(glm::dot(target - value, direction), 0.0f);
    const float gap = glm::distance(value, target);
    ASSERT_LE(gap, previousGap);
    previousGap = gap;
  }
  EXPECT_LT(glm::distance(value, target), 2e-2f);
}

INSTANTIATE_TEST_SUITE_P(Springs, SmoothDampTest,
                         testing::Values(SpringCase{0.3f, 1.0f / 60.0f},
                                         SpringCase{0.3f, 1.0f / 240.0f},
                                         SpringCase{0.1f, 0.5f},  // frame far longer than spring
                                         SpringCase{0.0f, 1.0f / 60.0f}));  // clamped to 1e-4

TEST(SmoothDampTest, ReachesTargetInRoughlySmoothTime) {
  // The spring should be most of the way there after smoothTime and essentially there after a
  // few multiples; a spring that is far too slow or jumps instantly fails this.
  float value = 0.0f;
  float velocity = 0.0f;
  const float dt = 1.0f / 120.0f;
  // Sixty steps of 1/120 make 0.5, one smoothTime; the 180 steps further down bring the total to
  // 2.0, four of them.
  for (int i = 0; i < 60; ++i) value = smoothDamp(value, 1.0f, velocity, 0.5f, kNoSpeedLimit, dt);
  EXPECT_GT(value, 0.4f);
  EXPECT_LT(value, 0.9f);
  for (int i = 0; i < 180; ++i) value = smoothDamp(value, 1.0f, velocity, 0.5f, kNoSpeedLimit, dt);
  EXPECT_GT(value, 0.98f);
}

TEST(SmoothDampTest, MaxSpeedCapsTheApproach) {
  float value = 0.0f;
  float velocity = 0.0f;
  const float dt = 1.0f / 60.0f;
  float previous = value;
  // 3000 steps of 1/60 cover 50 time units. At the speed limit of 4, a distance of 100 needs at
  // least 25, which leaves time for the spring to settle.
  for (int i = 0; i < 3000; ++i) {
    value = smoothDamp(value, 100.0f, velocity, 0.5f, 4.0f, dt);
    // The extra 0.1 percent absorbs rounding in the subtraction and the division.
    ASSERT_LE((value - previous) / dt, 4.0f * 1.001f);
    previous = value;
  }
  EXPECT_NEAR(value, 100.0f, 1e-2f);

  glm::vec3 v(0.0f);
  glm::vec3 p(0.0f);
  p = smoothDamp(p, glm::vec3(50.0f, 0.0f, 0.0f), v, 0.5f, 0.0f, dt);  // zero speed: no motion
  EXPECT_EQ(p, glm::vec3(0.0f));
}

TEST(SmoothDampTest, IncomingVelocityDoesNotCarryPastTheTarget) {
  // A spring entered at speed would swing past the target; it stops there instead.
  float value = 0.0f;
  // At speed 40 one frame covers about 0.67 of the gap of 1, so an unchecked spring would soon be
  // past the target.
  float velocity = 40.0f;
  bool reached = false;
  for (int i = 0; i < 120; ++i) {
    value = smoothDamp(value, 1.0f, velocity, 0.3f, kNoSpeedLimit, 1.0f / 60.0f);
    ASSERT_LE(value, 1.0f);
    // Landing puts the value on the target itself, so exact equality works. The velocity has to
    // drop to 0 with it, or the leftover speed would carry into the next step.
    if (value == 1.0f) {
      reached = true;
      EXPECT_EQ(velocity, 0.0f);
      break;
    }
  }
  EXPECT_TRUE(reached);

  const glm::vec3 target(0.0f, 0.0f, 1.0f);
  glm::vec3 position(0.0f);
  glm::vec3 velocity3(0.0f, 0.0f, 40.0f);
  for (int i = 0; i < 120; ++i) {
    position = smoothDamp(position, target, velocity3, 0.3f, kNoSpeedLimit, 1.0f / 60.0f);
    ASSERT_LE(position.z, 1.0f);
  }
  // This loop does not stop on arrival, so the check also shows that the position stays on the
  // target in the steps that follow.
  EXPECT_EQ(position, target);
}

TEST(SmoothDampTest, VectorMaxSpeedCapsTheApproach) {
  const glm::vec3 target(60.0f, -80.0f, 0.0f);  // 100 away
  glm::vec3 position(0.0f);
  glm::vec3 velocity(0.0f);
  const float dt = 1.0f / 60.0f;
  for (int i = 0; i < 3000; ++i) {
    const glm::vec3 next = smoothDamp(position, target, velocity, 0.5f, 4.0f, dt);
    // The limit applies to the length of the move. Capping x and y separately at 4 would let a
    // diagonal move reach about 5.66 and fail here.
    ASSERT_LE(glm::distance(next, position) / dt, 4.0f * 1.001f);
    position = next;
  }
  EXPECT_LT(glm::distance(position, target), 1e-2f);
}

TEST(SmoothDampTest, NonPositiveDeltaTimeChangesNothing) {
  float velocity = 2.0f;
  // A zero or negative step returns the current value and leaves the velocity at 2, so a paused
  // motion can resume with the speed it had.
  EXPECT_EQ(smoothDamp(1.0f, 5.0f, velocity, 0.3f, kNoSpeedLimit, 0.0f), 1.0f);
  EXPECT_EQ(smoothDamp(1.0f, 5.0f, velocity, 0.3f, kNoSpeedLimit, -0.1f), 1.0f);
  EXPECT_EQ(velocity, 2.0f);
  glm::vec3 velocity3(1.0f);
  EXPECT_EQ(smoothDamp(glm::vec3(1.0f), glm::vec3(5.0f), velocity3, 0.3f, kNoSpeedLimit, 0.0f),
            glm::vec3(1.0f));
  EXPECT_EQ(velocity3, glm::vec3(1.0f));
}

}  // namespace
}  // namespace rh
