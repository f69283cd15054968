/*
 * Casts rays and one sphere into a small engine scene and checks which object, distance and normal
 * come back. The fixture stacks three boxes over the floor, so one downward ray from y = 20 shows
 * by name and distance what the mask, trigger mode and length let through. The later tests place
 * their own objects beside that column and then disable, move or rescale them. Queries after such
 * a change run either at once, after some frames or after an explicit sync, and that timing is
 * part of what each test checks.
 */
#include <gtest/gtest.h>

#include "physics_test_support.h"
#include "platform/log/log.h"
#include "platform/physics/sphere_collider.h"

namespace rh::physics_test {
namespace {

// A column of things under a downward ray from y = 20: a trigger (top at 9.5), a box on
// layer 5 (top at 6.5), a box on layer 0 (top at 3.5) and the floor (top at 0).
class RaycastTest : public PhysicsFixture {
 protected:
  // The base constructor has already built the engine and the floor. Each box is 1 high, so its
  // top is its centre plus 0.5, for example 9 + 0.5 = 9.5 for Zone.
  RaycastTest() {
    addBox(engine, "Low", {0, 3, 0}, glm::vec3(1));
    addBox(engine, "High", {0, 6, 0}, glm::vec3(1), 5);
    SceneObject& zone = addBox(engine, "Zone", {0, 9, 0}, glm::vec3(1));
    zone.getComponent<BoxCollider>()->setTrigger(true);
  }
};

TEST_F(RaycastTest, HitsTheNearestColliderAllowedByMaskTriggersAndLength) {
  struct Case {
    const char* what;
    uint32_t mask;
    TriggerMode triggers;
    float maxDistance;
    // An empty name means the ray must miss; distance is then not looked at.
    const char* expected;
    float distance;
  };
  // Distances run from y = 20 down to a box's top: High 20 - 6.5 = 13.5, Zone 20 - 9.5 = 10.5, Low
  // 20 - 3.5 = 16.5. The 13.0 ray ends half a metre above High.
  const Case cases[] = {
      {"triggers ignored by default", kAllLayers, TriggerMode::Ignore, 30, "High", 13.5f},
      {"triggers asked for", kAllLayers, TriggerMode::Collide, 30, "Zone", 10.5f},
      {"layer 5 masked out", ~(1u << 5), TriggerMode::Ignore, 30, "Low", 16.5f},
      {"only layer 5", 1u << 5, TriggerMode::Collide, 30, "High", 13.5f},
      {"too short to reach", kAllLayers, TriggerMode::Ignore, 13.0f, "", 0},
      {"no layer at all", 0u, TriggerMode::Collide, 30, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    const bool any = world.raycast({{0, 20, 0}, kDown}, c.maxDistance, hit, c.mask, c.triggers);
    // A miss becomes the empty string, so hit.object is read only after a successful cast and one
    // comparison serves both kinds of row.
    EXPECT_EQ(any ? hit.object->name() : std::string(), c.expected);
    if (!any) continue;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.y, 20.0f - c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(&hit.collider->object(), hit.object.get());
  }
}

TEST_F(RaycastTest, RaycastAllListsEveryHitNearestFirst) {
  std::vector<RaycastHit> hits;
  // Zone is a trigger and is left out here; the last call asks for triggers and counts it as the
  // fourth.
  ASSERT_EQ(world.raycastAll({{0, 20, 0}, kDown}, 30, hits), 3);
  EXPECT_EQ(hits[0].object->name(), "High");
  EXPECT_EQ(hits[1].object->name(), "Low");
  EXPECT_EQ(hits[2].object->name(), "Floor");
  EXPECT_NEAR(hits[2].distance, 20.0f, 1e-3f);
  EXPECT_EQ(world.raycastAll({{0, 20, 0}, kDown}, 30, hits, kAllLayers, TriggerMode::Collide), 4);
}

TEST_F(RaycastTest, NonUnitDirectionsAreNormalisedAndBadRaysLogAnError) {
  // The direction is 7 long. High's top is 13.5 below the origin, so a limit of 14 reaches it and
  // stops short of Low at 16.5.
  EXPECT_EQ(hitName({0, 20, 0}, {0, -7, 0}, 14.0f), "High");
  ScopedLogCapture log;
  RaycastHit hit;
  EXPECT_FALSE(world.raycast({{0, 20, 0}, {0, 0, 0}}, 30, hit));
  EXPECT_FALSE(world.raycast({{0, NAN, 0}, kDown}, 30, hit));
  EXPECT_EQ(log->entries().size(), 2u);
  EXPECT_TRUE(log->containsSubstring("ray cast"));
  EXPECT_EQ(hit.collider, nullptr);
}

// The thin ray's length of 17 ends it at y = 3, below the tops of both boxes but above the floor,
// so a miss reads as "" and not as "Floor".
TEST_F(RaycastTest, SphereCastTouchesWhatAThinRayMisses) {
  // The ray passes 0.8 m beside the boxes; a sphere of radius 1 does not.
  EXPECT_EQ(hitName({1.3f, 20, 0}, kDown, 17.0f), "");
  RaycastHit hit;
  ASSERT_TRUE(world.sphereCast({{1.3f, 20, 0}, kDown}, 1.0f, 30, hit));
  EXPECT_EQ(hit.object->name(), "High");
}

// Every way a collider can stop being live removes it from queries at once, in the same frame.
TEST_F(RaycastTest, ColliderThatStopsBeingLiveIsGoneFromRayCastsAtOnce) {
  struct Case {
    const char* what;
    std::function<void(Engine&, SceneObject&)> remove;
  };
  const Case cases[] = {
      {"component disabled",
       [](Engine&, SceneObject& o) { o.getComponent<BoxCollider>()->setEnabled(false); }},
      {"object switched off", [](Engine&, SceneObject& o) { o.setActive(false); }},
      {"object destroyed", [](Engine& e, SceneObject& o) { e.destroy(o); }},
      {"component destroyed",
       [](Engine& e, SceneObject& o) { e.destroy(*o.getComponent<BoxCollider>()); }},
      {"parent switched off",
       [](Engine& e, SceneObject& o) {
         SceneObject& parent = e.createObject("Parent");
         // The target itself stays switched on; only its parent's state takes it out of the world.
         o.transform().setParent(&parent.transform());
         parent.setActive(false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject& target = addBox(engine, "Target", {5, 2, 5}, glm::vec3(1));
    // Two rows destroy something during the test, so cleanup asks this reference whether the
    // object still exists instead of using target.
    ObjectRef ref(target);
    const size_t colliders = world.colliderCount();
    ASSERT_EQ(hitName({5, 20, 5}, kDown), "Target");
    c.remove(engine, target);
    EXPECT_EQ(hitName({5, 20, 5}, kDown), "Floor") << "same frame";
    engine.frame(kFrame);
    EXPECT_EQ(hitName({5, 20, 5}, kDown), "Floor");
    EXPECT_EQ(world.colliderCount(), colliders - 1);
    if (ref) engine.destroy(*ref);
    // Only the parent row creates this object, and it is inactive by now, so the lookup has to
    // include inactive objects.
    if (SceneObject* p = engine.findIncludingInactive("Parent")) engine.destroy(*p);
    engine.frame(kFrame);
  }
}

TEST_F(RaycastTest, CollidersFollowTheirObjectWhenItMoves) {
  struct Case {
    const char* what;
    bool kinematicBody;
  };
  for (const Case c : {Case{"static collider", false}, Case{"kinematic rigidbody", true}}) {
    SCOPED_TRACE(c.what);
    SceneObject& mover = addBox(engine, "Mover", {-10, 1, 0}, glm::vec3(1));
    if (c.kinematicBody) mover.addComponent<Rigidbody>()->setKinematic(true);
    engine.frame(kFrame);
    ASSERT_EQ(hitName({-10, 20, 0}, kDown), "Mover");
    mover.transform().setPosition({-10, 1, 8});
    // One frame of 1/60 s is shorter than the 0.02 s physics step and may run none; two frames add
    // up to 0.033 s.
    engine.runFrames(2, kFrame);  // at least one step
    EXPECT_EQ(hitName({-10, 20, 0}, kDown), "Floor");
    EXPECT_EQ(hitName({-10, 20, 8}, kDown), "Mover");
    EXPECT_NEAR(mover.transform().position().z, 8.0f, 1e-5f) << "nothing moved it back";
    engine.destroy(mover);
    engine.frame(kFrame);
  }
}

TEST_F(RaycastTest, ScaledObjectsScaleTheirColliders) {
  SceneObject& ball = engine.createObject("Ball");
  ball.transform().setPosition({10, 1, 0});
  ball.transform().setLocalScale(glm::vec3(3));
  // Radius 0.5 times scale 3 gives 1.5, so the top is at 1 + 1.5 = 2.5.
  ball.addComponent<SphereCollider>()->setRadius(0.5f);
  EXPECT_NEAR(
      [&] {
        RaycastHit hit;
        world.raycast({{10, 20, 0}, kDown}, 30, hit);
        return hit.point.y;
      }(),
      2.5f, 1e-3f);
  // Rescaling a static object rebuilds its shape at the next sync.
  ball.transform().setLocalScale(glm::vec3(1));
  // No frame runs in this test, so the new scale reaches the shape through this call. The radius
  // is 0.5 again: x = 11.2 lies 1.2 from the centre, inside the old ball but outside the new one,
  // while 10.4 is inside both.
  world.syncTransforms();
  EXPECT_EQ(hitName({11.2f, 20, 0}, kDown), "Floor");
  EXPECT_EQ(hitName({10.4f, 20, 0}, kDown), "Ball");
}

}  // namespace
}  // namespace rh::physics_test
