// Walking, sprinting, jumping and looking with the virtual input.

#include <cmath>

#include "character_test_scene.h"
#include "platform/log/log.h"
#include "platform/math/mathx.h"

namespace rh::character_test {
namespace {

// Feeds virtual axes and buttons to a walker standing on a floor and measures where its body and
// camera end up. Each test starts from a settled player, sets the input, runs a known number of
// frames and compares the change in position or angle. A frame lasts a sixtieth of a second, so
// the distance covered in 60 frames equals the speed in metres per second. Movement axes keep
// their value until they are set again, while mouse axes count for one frame.
class WalkerTest : public CharacterScene {
 protected:
  void SetUp() override {
    addFloor();
    rig = addPlayer();
    engine.runFrames(10, kDt);  // settles on the floor
  }
  glm::vec3 position() const { return rig.root->transform().position(); }
  PlayerRig rig;
};

struct MoveCase {
  const char* name;
  float yaw;  // degrees the player faces, from +Z towards +X
  float horizontal, vertical;
  // Has length 1, so multiplying it by walkSpeed gives the distance expected after one second.
  glm::vec3 direction;  // expected world direction of travel
};

// Facing +X, the player's right is -Z, hence the sign in the fifth row. In the diagonal row both
// axes are at 1, yet the speed stays 3 m/s: about 2.12 m along each axis instead of 3.
TEST_F(WalkerTest, TheAxesMoveThePlayerRelativeToItsFacing) {
  const MoveCase cases[] = {
      {"forward", 0, 0, 1, {0, 0, 1}},
      {"back", 0, 0, -1, {0, 0, -1}},
      {"strafe right", 0, 1, 0, {1, 0, 0}},
      {"forward, facing right", 90, 0, 1, {1, 0, 0}},
      {"strafe right, facing right", 90, 1, 0, {0, 0, -1}},
      {"diagonal is no faster", 0, 1, 1, {0.7071f, 0, 0.7071f}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    rig.root->transform().setRotation(eulerDegreesToQuat({0, c.yaw, 0}));
    const glm::vec3 start = position();
    input.setAxis("Horizontal", c.horizontal);
    input.setAxis("Vertical", c.vertical);
    engine.runFrames(60, kDt);
    input.setAxis("Horizontal", 0);
    input.setAxis("Vertical", 0);
    // A frame with the axes at zero, so that no movement carries over into the next row.
    engine.frame(kDt);
    const glm::vec3 moved = position() - start;
    EXPECT_NEAR(moved.x, c.direction.x * rig.walker->walkSpeed, 0.1f);
    EXPECT_NEAR(moved.z, c.direction.z * rig.walker->walkSpeed, 0.1f);
    EXPECT_NEAR(moved.y, 0.0f, 0.02f) << "stays on the floor";
  }
}

TEST_F(WalkerTest, Fire2SprintsAtTheSprintSpeed) {
  rig.walker->sprintSpeed = 10;  // the game's sprint boost
  input.setAxis("Vertical", 1);
  input.press("Fire2");
  // The sprint gets one frame to take hold before the distance is measured; the release below is
  // treated the same way.
  engine.frame(kDt);
  const glm::vec3 start = position();
  engine.runFrames(60, kDt);
  EXPECT_TRUE(rig.walker->isSprinting());
  EXPECT_NEAR(position().z - start.z, 10.0f, 0.1f);
  input.release("Fire2");
  engine.frame(kDt);
  const glm::vec3 walking = position();
  engine.runFrames(60, kDt);
  EXPECT_FALSE(rig.walker->isSprinting());
  EXPECT_NEAR(position().z - walking.z, 3.0f, 0.1f);
}

// Presses Jump, optionally again `secondPressAfter` frames later, and returns the highest
// point reached above the start.
float jumpApex(Engine& engine, VirtualInput& input, SceneObject& root, int secondPressAfter) {
  const float startY = root.transform().position().y;
  float apex = startY;
  input.press("Jump");
  // 90 frames are 1.5 s. A jump at 4.5 m/s is back on the ground after about 0.92 s, so the player
  // has landed when the loop ends.
  for (int i = 0; i < 90; ++i) {
    // Jump is held for a single frame; it has to be up again before a second press can count as
    // new.
    if (i == 1) input.release("Jump");
    if (secondPressAfter > 0 && i == secondPressAfter) input.press("Jump");
    if (secondPressAfter > 0 && i == secondPressAfter + 1) input.release("Jump");
    engine.frame(kDt);
    apex = std::max(apex, root.transform().position().y);
  }
  return apex - startY;
}

TEST_F(WalkerTest, JumpLeavesTheGroundOnlyWhenGrounded) {
  ASSERT_TRUE(rig.walker->isGrounded());
  const float single = jumpApex(engine, input, *rig.root, 0);
  // v² / 2g with 4.5 m/s and 9.81 m/s²: about 1.03 m.
  EXPECT_NEAR(single, 4.5f * 4.5f / (2 * 9.81f), 0.1f);
  EXPECT_TRUE(rig.walker->isGrounded()) << "landed again";

  // Frame 15 is 0.25 s into the jump, at a height of about 0.8 m and still rising. A second jump
  // from there would peak near 1.85 m, far outside the tolerance.
  const float twice = jumpApex(engine, input, *rig.root, 15);
  EXPECT_NEAR(twice, single, 0.02f) << "a press in mid-air does not jump again";
}

TEST_F(WalkerTest, APlayerInTheAirFallsAndCannotJump) {
  PlayerRig high = addPlayer({10, 6, 0});
  input.press("Jump");
  engine.frame(kDt);
  EXPECT_FALSE(high.walker->isGrounded());
  EXPECT_LT(high.walker->verticalSpeed(), 0.0f) << "falling, not jumping";
  input.release("Jump");
  // The player rests at y = 1, so it falls 5 m from its start at 6. That takes about one second,
  // and two are allowed.
  engine.runFrames(120, kDt);
  EXPECT_TRUE(high.walker->isGrounded());
  EXPECT_NEAR(high.root->transform().position().y, 1.0f, 0.05f);
}

// Degrees turned are the axis value times the sensitivity: 10 x 2 is 20. Pitch is negative when
// looking up, so 15 on Mouse Y gives -30. The pull of -100 asks for 200 degrees down and is held
// at maxPitch, 80.
TEST_F(WalkerTest, TheMouseTurnsTheBodyAndPitchesTheCameraWithinLimits) {
  rig.walker->lookSensitivity = 2;
  input.setAxis("Mouse X", 10);  // 20 degrees to the right
  engine.frame(kDt);
  const glm::vec3 forward = rig.root->transform().forward();
  EXPECT_NEAR(glm::degrees(std::atan2(forward.x, forward.z)), 20.0f, 0.01f);
  // Runs with no new mouse input. If the delta were kept like a movement axis, the body would now
  // have turned 40 degrees.
  engine.frame(kDt);
  EXPECT_NEAR(glm::degrees(
                  std::atan2(rig.root->transform().forward().x, rig.root->transform().forward().z)),
              20.0f, 0.01f)
      << "mouse deltas do not repeat";

  input.setAxis("Mouse Y", 15);  // up: 30 degrees
  engine.frame(kDt);
  EXPECT_NEAR(rig.walker->pitch(), -30.0f, 0.01f);
  EXPECT_GT(rig.camera->transform().forward().y, 0.45f) << "looking up";
  input.setAxis("Mouse Y", -100);  // far down: held at the limit
  engine.frame(kDt);
  EXPECT_NEAR(rig.walker->pitch(), rig.walker->maxPitch, 0.01f);
  EXPECT_NEAR(rig.camera->transform().forward().y, -std::sin(glm::radians(80.0f)), 0.01f);
  // The body does not tilt with the camera.
  EXPECT_NEAR(rig.root->transform().forward().y, 0.0f, 1e-4f);
}

// The modifier is added to a fixed camera height of 0.6 each time: 0.6 + 0.25 is 0.85, then 0.6 -
// 0.5 is 0.1. Added to the previous result, the second value would be 0.35.
TEST_F(WalkerTest, TheHeightModifierRaisesTheCamera) {
  rig.walker->playerHeightModifier = 0.25f;
  engine.frame(kDt);
  EXPECT_NEAR(rig.camera->transform().localPosition().y, 0.85f, 1e-4f);
  rig.walker->playerHeightModifier = -0.5f;
  engine.frame(kDt);
  EXPECT_NEAR(rig.camera->transform().localPosition().y, 0.1f, 1e-4f);
}

// The one switch covers walking, turning and jumping alike, so all three are tried at once.
TEST_F(WalkerTest, WithInputOffNothingMovesIt) {
  rig.walker->inputEnabled = false;
  const glm::vec3 start = position();
  input.setAxis("Vertical", 1);
  input.setAxis("Mouse X", 30);
  input.press("Jump");
  engine.runFrames(30, kDt);
  EXPECT_NEAR(glm::distance(position(), start), 0.0f, 0.01f);
  EXPECT_NEAR(rig.root->transform().forward().x, 0.0f, 1e-4f);
}

// The walker is updated five times without a mover, and the message must still appear once rather
// than on each frame.
TEST_F(WalkerTest, AWalkerWithoutAMoverSaysSoOnce) {
  ScopedLogCapture log;
  SceneObject& o = engine.createObject("Ghost");
  o.addComponent<Walker>();
  engine.runFrames(5, kDt);
  EXPECT_EQ(log->count("Walker \"Ghost\" needs a CharacterMover on the same object"), 1);
}

}  // namespace
}  // namespace rh::character_test
