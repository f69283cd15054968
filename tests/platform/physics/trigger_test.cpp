/*
 * Sends visitors through a trigger box and checks the enter and exit events recorded on both
 * sides. A visitor may be a kinematic body, a simulated body without gravity or a character mover,
 * and travel moves each in its own way while running the frames that deliver events. The zone and
 * its recorder live for the whole test, while visitors are created and destroyed per round, so the
 * zone's lists must be cleared or counted with earlier rounds in mind.
 */
#include <gtest/gtest.h>

#include "physics_test_support.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/sphere_collider.h"

namespace rh::physics_test {
namespace {

// A 2 m trigger box around (0, 1.5, 0) and something that passes through it along x.
class TriggerTest : public PhysicsFixture {
 protected:
  TriggerTest() {
    SceneObject& zone = addBox(engine, "Zone", {0, 1.5f, 0}, glm::vec3(2));
    zone.getComponent<BoxCollider>()->setTrigger(true);
    zoneLog = zone.addComponent<PhysicsRecorder>();
  }

  enum class Visitor { KinematicBody, FloatingBody, Character };

  // Creates the visitor at the zone's height, y = 1.5, where it touches neither the floor nor
  // anything else until it reaches the zone at x = -1 or 1.
  SceneObject& addVisitor(Visitor kind, float x) {
    SceneObject& o = engine.createObject("Visitor");
    o.transform().setPosition({x, 1.5f, 0});
    if (kind == Visitor::Character) {
      auto* mover = o.addComponent<CharacterMover>();
      mover->setHeight(1.0f);
      mover->setRadius(0.3f);
    } else {
      o.addComponent<SphereCollider>()->setRadius(0.3f);
      auto* body = o.addComponent<Rigidbody>();
      body->setKinematic(kind == Visitor::KinematicBody);
      // Without this the floating body would sink away from the zone's height as it travels.
      body->setUseGravity(false);
    }
    // Points at the newest visitor's recorder and must not be used once that visitor is destroyed.
    visitorLog = o.addComponent<PhysicsRecorder>();
    return o;
  }

  // Moves the visitor to x over `frames` frames, the way its kind is moved.
  void travel(Visitor kind, SceneObject& o, float toX, int frames) {
    // Worked out once from the starting position: from -5 to 0 in 60 frames is about 0.083 m a
    // frame.
    const float step = (toX - o.transform().position().x) / float(frames);
    for (int i = 0; i < frames; ++i) {
      switch (kind) {
        case Visitor::Character:
          o.getComponent<CharacterMover>()->move({step, 0, 0});
          break;
        case Visitor::KinematicBody:
          o.transform().translate({step, 0, 0});
          break;
        case Visitor::FloatingBody:
          // The physics step moves this body, so the distance per frame becomes a speed: 0.083 m
          // in 1/60 s is 5 m/s.
          o.getComponent<Rigidbody>()->setVelocity({step / float(kFrame), 0, 0});
          break;
      }
      engine.frame(kFrame);
    }
    // Stops the body where it is; otherwise it would drift on through the zone during the frames
    // that follow.
    if (kind == Visitor::FloatingBody) o.getComponent<Rigidbody>()->setVelocity({0, 0, 0});
  }

  PhysicsRecorder* zoneLog = nullptr;
  PhysicsRecorder* visitorLog = nullptr;
};

TEST_F(TriggerTest, EachPassReportsOneEnterAndOneExitToBothObjects) {
  for (Visitor kind : {Visitor::KinematicBody, Visitor::FloatingBody, Visitor::Character}) {
    SCOPED_TRACE(int(kind));
    zoneLog->enters.clear();
    zoneLog->exits.clear();
    SceneObject& v = addVisitor(kind, -5.0f);
    travel(kind, v, 0.0f, 60);  // inside, and it stays a while
    // Staying inside for 30 more frames must not repeat the enter event.
    engine.runFrames(30, kFrame);
    EXPECT_EQ(zoneLog->enters, std::vector<std::string>{"Visitor"});
    EXPECT_TRUE(zoneLog->exits.empty());
    EXPECT_EQ(visitorLog->enters, std::vector<std::string>{"Zone"});
    travel(kind, v, 5.0f, 60);
    EXPECT_EQ(zoneLog->exits, std::vector<std::string>{"Visitor"});
    EXPECT_EQ(visitorLog->exits, std::vector<std::string>{"Zone"});
    travel(kind, v, -5.0f, 120);  // back through: a second entry
    EXPECT_EQ(zoneLog->enters.size(), 2u);
    EXPECT_EQ(zoneLog->exits.size(), 2u);
    EXPECT_EQ(visitorLog->enters.size(), 2u);
    EXPECT_TRUE(zoneLog->contacts.empty()) << "trigger pairs are not contacts";
    engine.destroy(v);
    engine.frame(kFrame);
  }
}

// A collider that leaves the world while inside a trigger reports the exit (both ways).
TEST_F(TriggerTest, LeavingTheWorldInsideATriggerReportsAnExit) {
  struct Case {
    const char* what;
    std::function<void(Engine&, SceneObject& visitor, SceneObject& zone)> leave;
    // A visitor that is switched off or destroyed hears nothing more, but one with only its
    // collider disabled is still active and gets its exit. The same rule silences the zone when it
    // is the one switched off.
    bool visitorHearsIt;
    bool zoneHearsIt;
  };
  const Case cases[] = {
      {"visitor switched off", [](Engine&, SceneObject& v, SceneObject&) { v.setActive(false); },
       false, true},
      {"visitor's collider disabled",
       [](Engine&, SceneObject& v, SceneObject&) {
         v.getComponent<SphereCollider>()->setEnabled(false);
       },
       true, true},
      {"visitor destroyed", [](Engine& e, SceneObject& v, SceneObject&) { e.destroy(v); }, false,
       true},
      {"trigger switched off", [](Engine&, SceneObject&, SceneObject& z) { z.setActive(false); },
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject& zone = *engine.findIncludingInactive("Zone");
    // Gives each row a live trigger, whatever the row before did to it.
    zone.setActive(true);
    SceneObject& v = addVisitor(Visitor::KinematicBody, 0.0f);
    // The leave action may destroy the visitor, so v and vLog are used afterwards only if this
    // reference still holds.
    const ObjectRef visitor(v);
    PhysicsRecorder* vLog = visitorLog;
    engine.runFrames(3, kFrame);
    ASSERT_EQ(vLog->enters.size(), 1u);
    zoneLog->exits.clear();
    c.leave(engine, v, zone);
    engine.frame(kFrame);
    EXPECT_EQ(zoneLog->exits.size(), c.zoneHearsIt ? 1u : 0u);
    if (visitor) {
      EXPECT_EQ(vLog->exits.size(), c.visitorHearsIt ? 1u : 0u);
      engine.destroy(*visitor);
    }
    engine.frame(kFrame);
    // Zone and visitor both hang clear of the floor, so a pair counted here would be left over
    // from the visitor.
    EXPECT_EQ(world.touchingPairCount(), 0u);
  }
}

TEST_F(TriggerTest, ATriggerRidingOnABodyDoesNotReportItsOwnBody) {
  SceneObject& cart = addCrate(engine, "Cart", {8, 0.5f, 0});
  SceneObject& sensor = engine.createObject("Sensor", &cart);
  auto* sphere = sensor.addComponent<SphereCollider>();
  // Centred on the cart at y = 0.5, the sphere reaches down to -1, through the floor's top, and
  // encloses the whole cart.
  sphere->setRadius(1.5f);
  sphere->setTrigger(true);
  PhysicsRecorder* sensorLog = sensor.addComponent<PhysicsRecorder>();
  runSeconds(0.5);
  // The floor it reaches down into counts; the cart it belongs to does not.
  EXPECT_EQ(sensorLog->enters, std::vector<std::string>{"Floor"});
  // It rides along: a body dropped next to the cart is noticed.
  addCrate(engine, "Visitor", {9.5f, 3.0f, 0}, 0.5f);
  // The dropped box is 0.5 wide, so its near side is at x = 9.25, only 1.25 from the sensor's
  // centre and within its 1.5 radius once it has fallen, yet clear of the cart's side at 8.5.
  runSeconds(1.0);
  EXPECT_EQ(sensorLog->enters, (std::vector<std::string>{"Floor", "Visitor"}));
  EXPECT_EQ(sphere->attachedRigidbody(), cart.getComponent<Rigidbody>());
}

}  // namespace
}  // namespace rh::physics_test
