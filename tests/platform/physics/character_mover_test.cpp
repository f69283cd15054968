#include "platform/physics/character_mover.h"

#include <gtest/gtest.h>

#include <cmath>

#include "physics_test_support.h"
#include "platform/log/log.h"

namespace rh::physics_test {
namespace {

// A 2 m tall, 0.5 m radius character whose object sits at its feet, on the floor at y = 0.
class CharacterMoverTest : public PhysicsFixture {
 protected:
  CharacterMover& spawn(const glm::vec3& feet) {
    SceneObject& o = engine.createObject("Player");
    o.transform().setPosition(feet);
    mover = o.addComponent<CharacterMover>();
    mover->setCenter({0, 1, 0});
    return *mover;
  }
  glm::vec3 feet() const { return mover->transform().position(); }
  // One frame of walking with gravity folded in, as game code does it.
  uint32_t walk(const glm::vec3& perSecond) {
    const uint32_t flags = mover->move((perSecond + glm::vec3(0, -9.81f, 0)) * float(kFrame));
    engine.frame(kFrame);
    return flags;
  }
  CharacterMover* mover = nullptr;
};

TEST_F(CharacterMoverTest, GroundedOnTheFloorNotWhileFalling) {
  spawn({0, 3, 0});
  mover->move({0, -0.1f, 0});
  EXPECT_FALSE(mover->isGrounded());
  EXPECT_NEAR(feet().y, 2.9f, 1e-4f);
  for (int i = 0; i < 120; ++i) walk({});
  EXPECT_TRUE(mover->isGrounded());
  EXPECT_NEAR(feet().y, 0.0f, 0.03f) << "rests on the floor, a skin width above it";
  EXPECT_NE(mover->collisionFlags() & kCollidedBelow, 0u);
  // Standing still with no downward motion stays grounded; a jump leaves the ground.
  mover->move({0, 0, 0});
  EXPECT_TRUE(mover->isGrounded());
  mover->move({0, 0.5f, 0});
  EXPECT_FALSE(mover->isGrounded());
}

TEST_F(CharacterMoverTest, CannotPassAWallHoweverFastAndSlidesAlongIt) {
  // A 0.1 m thick wall whose near face is at x = 2.95.
  addBox(engine, "Wall", {3, 1.5f, 0}, {0.1f, 3, 20});
  spawn({0, 0.02f, 0});
  walk({});
  mover->move({50, 0, 0});  // one huge step into the wall
  EXPECT_LE(feet().x, 2.95f - 0.5f + 1e-3f);
  EXPECT_GT(feet().x, 2.3f);
  EXPECT_NE(mover->collisionFlags() & kCollidedSides, 0u);
  const float z = feet().z;
  for (int i = 0; i < 120; ++i) walk({4, 0, 4});  // diagonally into the wall
  EXPECT_LE(feet().x, 2.95f - 0.5f + 1e-3f);
  EXPECT_GT(feet().z - z, 6.0f) << "the sideways part is kept";
  EXPECT_TRUE(mover->isGrounded());
  EXPECT_NEAR(mover->velocity().z, 4.0f, 0.1f);
}

TEST_F(CharacterMoverTest, ClimbsStepsUpToStepOffset) {
  struct Case {
    float stepHeight;
    bool climbs;
  };
  for (const Case c : {Case{0.2f, true}, Case{0.6f, false}}) {
    SCOPED_TRACE(c.stepHeight);
    SceneObject& step = addBox(engine, "Step", {3, c.stepHeight / 2, 0}, {2, c.stepHeight, 4});
    spawn({0, 0.02f, 0});
    for (int i = 0; i < 60; ++i) walk({3, 0, 0});
    if (c.climbs) {
      EXPECT_GT(feet().x, 2.5f);
      EXPECT_NEAR(feet().y, c.stepHeight, 0.03f);
    } else {
      EXPECT_LT(feet().x, 2.0f - 0.5f + 1e-3f);
      EXPECT_NEAR(feet().y, 0.0f, 0.03f);
    }
    EXPECT_TRUE(mover->isGrounded());
    engine.destroy(step);
    engine.destroy(mover->object());
    engine.frame(kFrame);
  }
}

TEST_F(CharacterMoverTest, WalksUpGentleSlopesButNotSteepOnes) {
  struct Case {
    float degrees;
    bool climbs;
  };
  for (const Case c : {Case{25.0f, true}, Case{60.0f, false}}) {
    SCOPED_TRACE(c.degrees);
    // A long ramp rising towards +x whose top surface meets the floor at x = 2.
    SceneObject& ramp = addBox(engine, "Ramp", {0, 0, 0}, {20, 0.5f, 6});
    const float r = glm::radians(c.degrees);
    ramp.transform().setRotation(glm::angleAxis(r, glm::vec3(0, 0, 1)));
    ramp.transform().setPosition(
        {2 + 10 * std::cos(r) + 0.25f * std::sin(r), 10 * std::sin(r) - 0.25f * std::cos(r), 0});
    spawn({0, 0.02f, 0});
    for (int i = 0; i < 180; ++i) walk({3, 0, 0});
    if (c.climbs) {
      EXPECT_GT(feet().y, 1.5f);
      EXPECT_TRUE(mover->isGrounded());
    } else {
      EXPECT_LT(feet().y, 0.6f);
    }
    engine.destroy(ramp);
    engine.destroy(mover->object());
    engine.frame(kFrame);
  }
}

TEST_F(CharacterMoverTest, IsPushedOutOfABodyThatLandsInIt) {
  spawn({0, 0.02f, 0});
  walk({});
  // A box placed overlapping the capsule's side.
  addBox(engine, "Crate", {0.9f, 1, 0}, glm::vec3(1));
  engine.frame(kFrame);
  walk({});
  EXPECT_LT(feet().x, 0.9f - 0.5f - 0.5f + 0.01f);
}

TEST_F(CharacterMoverTest, MovingWhileInactiveIsRefused) {
  spawn({0, 0.02f, 0});
  mover->setEnabled(false);
  ScopedLogCapture log;
  EXPECT_EQ(mover->move({1, 0, 0}), 0u);
  EXPECT_EQ(feet().x, 0.0f);
  EXPECT_TRUE(log->containsSubstring("move ignored"));
}

}  // namespace
}  // namespace rh::physics_test
