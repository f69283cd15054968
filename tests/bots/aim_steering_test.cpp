#include "bots/aim_steering.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(AimError, SignsFollowTheWalkersTurnAndPitch) {
  const glm::vec3 ahead(0, 0, 1);
  const struct {
    glm::vec3 wanted;
    float yaw;
    float pitch;
  } cases[] = {
      {{1, 0, 0}, 90, 0},                             // to the right: a positive turn
      {{-1, 0, 0}, -90, 0},                           // to the left
      {{0, -1, 1}, 0, 45},                            // below: a positive pitch
      {{0, 1, 1}, 0, -45},                            // above
      {{1, -1, 1}, 45, 35.26f}, {{0, 1, 0}, 0, -90},  // straight up has no yaw to speak of
      {{0, 0, 2}, 0, 0},                              // lengths do not matter
  };
  for (const auto& c : cases) {
    const AimError e = aimError(ahead, c.wanted);
    EXPECT_NEAR(e.yawDegrees, c.yaw, 0.01f) << c.wanted.x << "," << c.wanted.y << "," << c.wanted.z;
    EXPECT_NEAR(e.pitchDegrees, c.pitch, 0.01f)
        << c.wanted.x << "," << c.wanted.y << "," << c.wanted.z;
  }
  EXPECT_NEAR(std::fabs(aimError(ahead, {0, 0, -1}).yawDegrees), 180.0f, 0.01f);
  // Measured from wherever the view points, not from +Z.
  EXPECT_NEAR(aimError({1, 0, 0}, {0, 0, -1}).yawDegrees, 90.0f, 0.01f);
  const AimError none = aimError({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(none.yawDegrees, 0.0f);
  EXPECT_EQ(none.pitchDegrees, 0.0f);
}

TEST(AimSteering, EasesInAtAShareOfTheErrorAndNoFasterThanTheHand) {
  const AimSteering s;  // 35 % a frame, 360 degrees a second at most
  const float frame = 1.0f / 60.0f;
  const float sensitivity = 2;

  const MouseDelta small = s.step({10, -4}, frame, sensitivity);
  EXPECT_NEAR(small.x * sensitivity, 3.5f, 1e-4f);
  EXPECT_NEAR(-small.y * sensitivity, -1.4f, 1e-4f);  // "Mouse Y" up looks up

  const MouseDelta big = s.step({120, 90}, frame, sensitivity);
  EXPECT_NEAR(big.x * sensitivity, 6.0f, 1e-4f);
  EXPECT_NEAR(-big.y * sensitivity, 6.0f, 1e-4f);

  // The last bit is taken at once, so the aim settles exactly.
  const MouseDelta last = s.step({0.04f, 0}, frame, sensitivity);
  EXPECT_NEAR(last.x * sensitivity, 0.04f, 1e-6f);

  // The walker turns the other way with a negative sensitivity; none turns nothing.
  EXPECT_NEAR(s.step({10, 0}, frame, -2).x, -1.75f, 1e-4f);
  const MouseDelta stuck = s.step({10, 10}, frame, 0);
  EXPECT_EQ(stuck.x, 0.0f);
  EXPECT_EQ(stuck.y, 0.0f);
  EXPECT_EQ(s.step({10, 10}, 0, 2).x, 0.0f);  // a frozen frame
}

TEST(AimSteering, ConvergesOnTheTargetWithinAFewFrames) {
  const AimSteering s;
  AimError e{150, -40};
  int frames = 0;
  while ((std::fabs(e.yawDegrees) > 0.01f || std::fabs(e.pitchDegrees) > 0.01f) && frames < 200) {
    const MouseDelta d = s.step(e, 1.0f / 60.0f, 2);
    e.yawDegrees -= d.x * 2;
    e.pitchDegrees += d.y * 2;
    ++frames;
  }
  EXPECT_LT(frames, 60);
}

}  // namespace
}  // namespace game
