/*
 * Moves rigidbodies through engine frames and compares their motion with values worked out by hand
 * from the 0.02 s physics step. Frames of 1/60 s do not line up with steps, so a test that needs
 * an exact count reads the world's step counter or advances in frames of 0.02 s. A frame of zero
 * length puts a new body into the world without stepping it, which lets a test push it from rest.
 * The remaining tests cover how colliders, child objects and kinematic bodies join in the
 * simulation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_test_support.h"
#include "platform/log/log.h"

namespace rh::physics_test {
namespace {

using RigidbodyTest = PhysicsFixture;

TEST_F(RigidbodyTest, BodyAddedAtRunTimeFallsAndLands) {
  for (bool colliderFirst : {true, false}) {
    SCOPED_TRACE(colliderFirst ? "collider first" : "rigidbody first");
    SceneObject& o = engine.createObject("Crate");
    o.transform().setPosition({0, 5.5f, 0});
    uint64_t firstStep = 0;
    if (colliderFirst) {
      o.addComponent<BoxCollider>();
      engine.frame(kFrame);  // a static collider for a while
      EXPECT_EQ(hitName({0, 20, 0}, kDown), "Crate");
      // Read after the collider-only frame, since a step taken while the object was still static
      // adds nothing to the fall.
      firstStep = world.stepCount();
      o.addComponent<Rigidbody>();
    } else {
      // Read before the body exists: a step taken in the frame without a collider already counts
      // as falling.
      firstStep = world.stepCount();
      o.addComponent<Rigidbody>();
      engine.frame(kFrame);
      o.addComponent<BoxCollider>();
    }
    runSeconds(0.5);
    // It falls from its first step on, as the step integrates it: v += g dt, then x += v dt.
    const float n = float(world.stepCount() - firstStep);
    const float fallen = 5.5f - o.transform().position().y;
    // After step k the speed is k g dt, so n steps add up to g dt² (1 + 2 + ... + n) = g dt² n(n +
    // 1) / 2. With n = 25 that is 9.81 * 0.0004 * 325, about 1.275 m.
    EXPECT_NEAR(fallen, 9.81f * 0.02f * 0.02f * n * (n + 1) / 2, 1e-3f);
    EXPECT_EQ(hitName({0, 20, 0}, kDown), "Crate") << "the collider moves with the body";
    runSeconds(2.5);
    // At rest the centre sits half a box height above the floor's top at y = 0.
    EXPECT_NEAR(o.transform().position().y, 0.5f, 0.02f);
    engine.destroy(o);
    engine.frame(kFrame);
  }
}

// Counts the step callbacks a component receives, apart from the world's own step counter.
class StepCounter : public Component {
 public:
  int steps = 0;
  void onPhysicsStep() override { ++steps; }
};

TEST_F(RigidbodyTest, NothingMovesOrStepsAtTimeScaleZero) {
  SceneObject& crate = addCrate(engine, "Crate", {0, 5, 0});
  auto* counter = crate.addComponent<StepCounter>();
  crate.getComponent<Rigidbody>()->setVelocity({3, 0, 0});
  runSeconds(0.2);
  engine.setTimeScale(0.0f);
  // Sampled after the scale drops to zero and before another frame runs. The comparisons below can
  // then be exact, because two seconds of frames must change nothing.
  const glm::vec3 frozen = crate.transform().position();
  const uint64_t steps = world.stepCount();
  const int callbacks = counter->steps;
  runSeconds(2.0);
  EXPECT_EQ(crate.transform().position(), frozen);
  EXPECT_EQ(world.stepCount(), steps);
  EXPECT_EQ(counter->steps, callbacks);
  engine.setTimeScale(1.0f);
  runSeconds(0.2);
  EXPECT_LT(crate.transform().position().y, frozen.y);
  EXPECT_GT(world.stepCount(), steps);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    glm::vec3 push;
    float velocityAfterOneStep;  // mass 2, no gravity, from rest
  };
  // Mass divides Force and Impulse only: 10 / 2 * 0.02 = 0.1 and 4 / 2 = 2. The other two modes
  // ignore it: 5 * 0.02 = 0.1, and 1.5 as given.
  const Case cases[] = {
      {ForceMode::Force, {10, 0, 0}, 10.0f / 2.0f * 0.02f},
      {ForceMode::Acceleration, {5, 0, 0}, 5.0f * 0.02f},
      {ForceMode::Impulse, {4, 0, 0}, 2.0f},
      {ForceMode::VelocityChange, {1.5f, 0, 0}, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    SceneObject& o = addCrate(engine, "Puck", {0, 10, 0});
    auto* body = o.getComponent<Rigidbody>();
    body->setMass(2.0f);
    body->setUseGravity(false);
    body->setAngularDrag(0.0f);
    engine.frame(0.0);  // no step yet; the body is in the world
    body->addForce(c.push, c.mode);
    // These two modes change the velocity inside the call; Force and Acceleration wait for the
    // next step to integrate them.
    if (c.mode == ForceMode::Impulse || c.mode == ForceMode::VelocityChange) {
      EXPECT_NEAR(body->velocity().x, c.velocityAfterOneStep, 1e-4f) << "at once";
    }
    engine.frame(0.02);  // exactly one step
    EXPECT_NEAR(body->velocity().x, c.velocityAfterOneStep, 1e-4f);
    // No new push is given, so a force carried over into this step would raise the speed again.
    engine.frame(0.02);
    EXPECT_NEAR(body->velocity().x, c.velocityAfterOneStep, 1e-4f) << "forces last one step";
    engine.destroy(o);
    engine.frame(kFrame);
  }
}

TEST_F(RigidbodyTest, DragDecaysSpeedExponentially) {
  SceneObject& o = addCrate(engine, "Puck", {0, 10, 0});
  auto* body = o.getComponent<Rigidbody>();
  body->setUseGravity(false);
  body->setDrag(0.5f);
  body->setVelocity({4, 0, 0});
  engine.runFrames(50, 0.02);  // one second
  // This is 4 * e^-0.5, about 2.426. Scaling the speed by 1 - 0.5 * 0.02 in each of 50 steps would
  // give 2.420, so the tolerance admits either form of decay.
  EXPECT_NEAR(body->velocity().x, 4.0f * std::exp(-0.5f), 0.02f);
}

TEST_F(RigidbodyTest, TorqueSpinsAndRelativeForceFollowsTheBody) {
  SceneObject& o = addCrate(engine, "Spinner", {0, 10, 0});
  auto* body = o.getComponent<Rigidbody>();
  body->setUseGravity(false);
  body->setAngularDrag(0.0f);
  engine.frame(0.0);
  body->addTorque({0, 2, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(body->angularVelocity().y, 2.0f, 1e-5f);
  body->setAngularVelocity({0, 0, 0});
  o.transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  // The rotation was set just above with no frame in between, so the call has to use the
  // transform's current rotation. A quarter turn about y carries local +z onto world +x.
  body->addRelativeForce({0, 0, 1}, ForceMode::VelocityChange);  // local forward
  const glm::vec3 expected = o.transform().rotation() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(glm::distance(body->velocity(), expected), 0.0f, 1e-5f);
}

TEST_F(RigidbodyTest, RemovingTheRigidbodyLeavesAStaticCollider) {
  SceneObject& o = addCrate(engine, "Crate", {0, 5, 0});
  runSeconds(0.3);
  const float y = o.transform().position().y;
  // The crate is still in mid-air here, so any further simulation would show as a change in y.
  engine.destroy(*o.getComponent<Rigidbody>());
  runSeconds(1.0);
  EXPECT_EQ(o.transform().position().y, y) << "no longer simulated";
  EXPECT_EQ(hitName({0, 20, 0}, kDown), "Crate");
  EXPECT_EQ(world.simulatedObjectCount(), 2);  // floor and the crate's static collider
}

TEST_F(RigidbodyTest, ChildCollidersBelongToTheParentsBody) {
  SceneObject& parent = engine.createObject("Dumbbell");
  parent.transform().setPosition({0, 4, 0});
  auto* body = parent.addComponent<Rigidbody>();
  for (float x : {-1.0f, 1.0f}) {
    // The children carry the colliders and the parent carries the only Rigidbody, so a hit names
    // the child as its object but the parent's body as its rigidbody.
    SceneObject& end = engine.createObject(x < 0 ? "Left" : "Right", &parent);
    end.transform().setLocalPosition({x, 0, 0});
    end.addComponent<BoxCollider>()->setSize(glm::vec3(0.5f));
  }
  engine.frame(kFrame);
  EXPECT_EQ(body->solidColliders().size(), 2u);
  RaycastHit hit;
  ASSERT_TRUE(world.raycast({{1, 20, 0}, kDown}, 30, hit));
  EXPECT_EQ(hit.object->name(), "Right");
  EXPECT_EQ(hit.rigidbody, body);
  EXPECT_EQ(world.simulatedObjectCount(), 2) << "one compound body, not two colliders";
  runSeconds(2.0);
  // The ends are 0.5 high and level with the parent, so the parent comes to rest at 0.25.
  EXPECT_NEAR(parent.transform().position().y, 0.25f, 0.03f) << "both ends rest on the floor";
}

TEST_F(RigidbodyTest, KinematicBodyPushesSimulatedBodies) {
  SceneObject& crate = addCrate(engine, "Crate", {0, 0.5f, 0});
  SceneObject& pusher = addBox(engine, "Pusher", {-3, 0.5f, 0}, glm::vec3(1));
  pusher.addComponent<Rigidbody>()->setKinematic(true);
  runSeconds(0.5);  // the crate settles and may fall asleep
  for (int i = 0; i < 120; ++i) {
    // The pusher moves by its transform: 120 * 0.05 = 6 m, from x = -3 to 3. It meets a crate that
    // may be asleep, so the contact has to wake it.
    pusher.transform().translate({0.05f, 0, 0});
    engine.frame(kFrame);
  }
  EXPECT_GT(crate.transform().position().x, 2.0f);
  EXPECT_NEAR(pusher.transform().position().x, 3.0f, 1e-4f) << "nothing pushes back";
}

TEST_F(RigidbodyTest, BadValuesAreRefusedWithAnError) {
  SceneObject& o = addCrate(engine, "Crate", {0, 5, 0});
  auto* body = o.getComponent<Rigidbody>();
  ScopedLogCapture log;
  // Each refused call logs one entry and leaves the old value standing: mass 1 and drag 0.
  body->setMass(-1.0f);
  body->setDrag(NAN);
  body->addForce({NAN, 0, 0});
  EXPECT_EQ(body->mass(), 1.0f);
  EXPECT_EQ(body->drag(), 0.0f);
  EXPECT_EQ(log->entries().size(), 3u);
  EXPECT_TRUE(log->containsSubstring("mass must be"));
  body->setEnabled(false);
  body->addForce({1, 0, 0});
  EXPECT_TRUE(log->containsSubstring("ignored while the body is not active"));
}

}  // namespace
}  // namespace rh::physics_test
