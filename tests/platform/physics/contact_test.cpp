#include <gtest/gtest.h>

#include <cmath>

#include "physics_test_support.h"

namespace rh::physics_test {
namespace {

// A 1 m crate whose bottom starts `drop` metres above the floor, both recording contacts.
class ContactTest : public PhysicsFixture {
 protected:
  void dropCrate(float drop) {
    crate = &addCrate(engine, "Crate", {0, drop + 0.5f, 0});
    crateLog = crate->addComponent<PhysicsRecorder>();
    floorLog = floor.addComponent<PhysicsRecorder>();
  }
  SceneObject* crate = nullptr;
  PhysicsRecorder* crateLog = nullptr;
  PhysicsRecorder* floorLog = nullptr;
};

TEST_F(ContactTest, FallingCrateReportsOneContactWithItsImpactSpeedToBothObjects) {
  const float drop = 5.0f;
  dropCrate(drop);
  runSeconds(3.0);  // lands after about 1 s, then rests
  const float impact = std::sqrt(2.0f * 9.81f * drop);
  ASSERT_EQ(crateLog->contacts.size(), 1u);
  ASSERT_EQ(floorLog->contacts.size(), 1u);
  const SeenContact& onCrate = crateLog->contacts[0];
  const SeenContact& onFloor = floorLog->contacts[0];
  EXPECT_EQ(onCrate.other, "Floor");
  EXPECT_EQ(onFloor.other, "Crate");
  // Seen from the crate the floor comes up at it; seen from the floor the crate comes down.
  EXPECT_NEAR(onCrate.relativeVelocity.y, impact, 0.05f * impact);
  EXPECT_NEAR(onFloor.relativeVelocity.y, -impact, 0.05f * impact);
  EXPECT_NEAR(glm::length(glm::vec2(onCrate.relativeVelocity.x, onCrate.relativeVelocity.z)), 0.0f,
              1e-3f);
  EXPECT_NEAR(onCrate.normal.y, 1.0f, 1e-3f);
  EXPECT_NEAR(onFloor.normal.y, -1.0f, 1e-3f);
  EXPECT_NEAR(onCrate.point.y, 0.0f, 0.1f);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f) << "it rests on the floor";
}

TEST_F(ContactTest, ContactAfterSeparatingIsReportedAgain) {
  dropCrate(1.0f);
  runSeconds(2.0);
  ASSERT_EQ(crateLog->contacts.size(), 1u);
  crate->getComponent<Rigidbody>()->setVelocity({0, 6, 0});  // hop up about 1.8 m
  runSeconds(3.0);
  ASSERT_EQ(crateLog->contacts.size(), 2u);
  EXPECT_EQ(floorLog->contacts.size(), 2u);
  EXPECT_GT(crateLog->contacts[1].relativeVelocity.y, 4.0f);
}

// Callbacks that destroy or switch off objects must leave nothing dangling (this test is most
// useful under the address sanitizer) and must stop later callbacks for what they removed.
TEST_F(ContactTest, CallbacksMayDestroyOrSwitchOffEitherSide) {
  struct Case {
    const char* what;
    std::function<void(PhysicsRecorder&, const Contact&)> action;
    bool otherSideStillCalled;
  };
  const Case cases[] = {
      {"destroy own object",
       [](PhysicsRecorder& r, const Contact&) { r.engine().destroy(r.object()); }, false},
      {"destroy the other object",
       [](PhysicsRecorder& r, const Contact& c) { r.engine().destroy(*c.otherObject); }, false},
      {"switch off the other object",
       [](PhysicsRecorder&, const Contact& c) { c.otherObject->setActive(false); }, false},
      {"disable the other collider",
       [](PhysicsRecorder&, const Contact& c) { c.other->setEnabled(false); }, false},
      {"only look", [](PhysicsRecorder&, const Contact&) {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine e;
    PhysicsWorld& w = PhysicsWorld::of(e);
    SceneObject& ground = addBox(e, "Ground", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject& box = addCrate(e, "Box", {0, 1.0f, 0});
    PhysicsRecorder* groundLog = ground.addComponent<PhysicsRecorder>();
    PhysicsRecorder* boxLog = box.addComponent<PhysicsRecorder>();
    int heard = 0;
    groundLog->whenContact = boxLog->whenContact = [&](PhysicsRecorder& r, const Contact& contact) {
      ++heard;
      c.action(r, contact);
    };
    const ObjectRef groundRef(ground);
    const ObjectRef boxRef(box);
    e.runFrames(120, kFrame);
    // Whichever side heard first acted; the other heard too only if nothing was removed.
    EXPECT_EQ(heard, c.otherSideStillCalled ? 2 : 1);
    // Whatever is gone is out of Bullet, and the world still steps and answers queries.
    const bool groundLive = groundRef && groundRef->activeInHierarchy() &&
                            groundRef->getComponent<BoxCollider>()->enabled();
    const bool boxActive = boxRef && boxRef->activeInHierarchy();
    const bool boxColliderLive = boxActive && boxRef->getComponent<BoxCollider>()->enabled();
    EXPECT_EQ(w.colliderCount(), size_t(groundLive) + size_t(boxColliderLive));
    EXPECT_EQ(w.simulatedObjectCount(), int(groundLive) + int(boxActive));
    RaycastHit hit;
    w.raycast({{0, 10, 0}, kDown}, 20, hit);
    e.runFrames(30, kFrame);
  }
}

TEST_F(ContactTest, ResolvedContactsDoNotRepeatWhileResting) {
  // A stack of three crates: two pairs on top of the floor pair, each reported once.
  floorLog = floor.addComponent<PhysicsRecorder>();
  std::vector<PhysicsRecorder*> logs;
  for (int i = 0; i < 3; ++i) {
    SceneObject& c = addCrate(engine, "Crate" + std::to_string(i), {0, 0.5f + 1.05f * i, 0});
    logs.push_back(c.addComponent<PhysicsRecorder>());
  }
  runSeconds(5.0);
  EXPECT_EQ(floorLog->contacts.size(), 1u);
  EXPECT_EQ(logs[0]->contacts.size(), 2u);
  EXPECT_EQ(logs[1]->contacts.size(), 2u);
  EXPECT_EQ(logs[2]->contacts.size(), 1u);
  EXPECT_EQ(world.touchingPairCount(), 3u);
}

}  // namespace
}  // namespace rh::physics_test
