/*
 * Checks that physics components set up from scene text or by copying really hold and use their
 * values. Scenes are loaded from JSON, then read back through getters, by running frames and by
 * casting rays into the engine's PhysicsWorld. Bad values must be logged without reaching the
 * component, and an instantiated copy must fall just like its original. Each test, and each
 * bad-value case, builds its own Engine, so nothing carries over.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_test_support.h"
#include "platform/log/log.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/sphere_collider.h"

namespace rh::physics_test {
namespace {

// The puck has no gravity and starts at 2 m/s, so only its drag changes its velocity. It alone
// sits on layer 3, which lets a ray mask it out. Pillar, ramp and puck stand well apart, so a
// downward ray over one of them does not meet the others.
const char* kScene = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [
    {"type": "BoxCollider", "fields": {"size": [40, 1, 40], "friction": 0.8, "bounciness": 0.1}}]},
  {"name": "Puck", "position": [0, 5, 0], "layer": 3, "components": [
    {"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5], "center": [0, 0.25, 0]}},
    {"type": "Rigidbody", "fields": {"mass": 4, "drag": 0.5, "angularDrag": 0, "useGravity": false,
                                     "velocity": [2, 0, 0], "freezeRotation": true}}]},
  {"name": "Zone", "position": [20, 1, 0], "components": [
    {"type": "SphereCollider", "fields": {"radius": 2, "isTrigger": true}}]},
  {"name": "Pillar", "position": [-10, 1, 0], "components": [
    {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 4, "direction": "Z"}}]},
  {"name": "Ramp", "position": [10, 0, 10], "components": [
    {"type": "MeshCollider", "fields": {"vertices": [[0, 0, 0], [4, 2, 0], [0, 0, 4]],
                                        "indices": [0, 1, 2]}}]},
  {"name": "Player", "position": [0, 0.1, -10], "components": [
    {"type": "CharacterMover", "fields": {"height": 1.8, "radius": 0.4, "center": [0, 0.9, 0],
                                          "stepOffset": 0.25, "slopeLimit": 50,
                                          "collisionMask": 7}}]}
]})";

TEST(PhysicsScene, SceneFilesSetColliderAndRigidbodyFields) {
  Engine engine;
  // Stops the test on failure, because the lookups below dereference what find returns.
  ASSERT_TRUE(engine.loadSceneFromText("Physics", kScene));
  auto* floor = engine.find("Floor")->getComponent<BoxCollider>();
  EXPECT_EQ(floor->size(), glm::vec3(40, 1, 40));
  EXPECT_FLOAT_EQ(floor->friction(), 0.8f);
  EXPECT_FLOAT_EQ(floor->bounciness(), 0.1f);
  auto* body = engine.find("Puck")->getComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(body->mass(), 4.0f);
  EXPECT_FALSE(body->useGravity());
  EXPECT_TRUE(body->freezeRotation());
  EXPECT_EQ(engine.find("Puck")->getComponent<BoxCollider>()->center(), glm::vec3(0, 0.25f, 0));
  EXPECT_TRUE(engine.find("Zone")->getComponent<SphereCollider>()->isTrigger());
  auto* pillar = engine.find("Pillar")->getComponent<CapsuleCollider>();
  EXPECT_EQ(pillar->direction(), CapsuleDirection::Z);
  EXPECT_FLOAT_EQ(pillar->height(), 4.0f);
  EXPECT_EQ(engine.find("Ramp")->getComponent<MeshCollider>()->indices().size(), 3u);
  auto* player = engine.find("Player")->getComponent<CharacterMover>();
  EXPECT_FLOAT_EQ(player->stepOffset(), 0.25f);
  EXPECT_FLOAT_EQ(player->slopeLimit(), 50.0f);
  EXPECT_EQ(player->collisionMask(), 7u);

  // The fields take effect: the puck glides at its starting speed, slowed by drag alone.
  engine.runFrames(60, 1.0 / 60.0);
  // Sixty frames of 1/60 s make one second, so drag 0.5 leaves 2 * e^-0.5, about 1.21 m/s.
  EXPECT_NEAR(body->velocity().x, 2.0f * std::exp(-0.5f), 0.03f);
  EXPECT_NEAR(body->velocity().y, 0.0f, 1e-4f);
  PhysicsWorld& world = PhysicsWorld::of(engine);
  RaycastHit hit;
  // The capsule lies along z: 4 m long, 0.6 m across.
  ASSERT_TRUE(world.raycast({{-10, 10, 1.5f}, kDown}, 20, hit));
  // The ray comes down 1.5 m from the pillar's centre along z. A capsule of radius 0.3 lying along
  // another axis would not reach that far, and the ray would hit the floor instead.
  EXPECT_EQ(hit.object->name(), "Pillar");
  EXPECT_NEAR(hit.point.y, 1.0f + 0.3f, 0.02f);
  // This ray passes 0.5 m beside the axis, outside the 0.3 m radius, but would hit a capsule lying
  // along x. It ends at y = 0.5, short of the floor's top at 0, so a miss is the right answer.
  EXPECT_FALSE(world.raycast({{-9.5f, 10, 0}, kDown}, 9.5f, hit));
  // The mesh is one sloped triangle, and the ray on the puck's layer is masked out.
  ASSERT_TRUE(world.raycast({{11, 10, 11}, kDown}, 20, hit));
  EXPECT_EQ(hit.object->name(), "Ramp");
  // The triangle rises from y = 0 at x = 10 to y = 2 at x = 14, so at x = 11 it is 0.5 high.
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
  // The puck has glided along x, so the ray starts above its current position. The puck's box
  // spans y from 5 to 5.5, right in the ray's path, and only the mask keeps it from being hit. The
  // length of 9.9 ends the ray 0.1 above the floor.
  EXPECT_FALSE(
      world.raycast({{body->transform().position().x, 10, 0}, kDown}, 9.9f, hit, ~(1u << 3)));
}

TEST(PhysicsScene, BadFieldValuesAreReportedNotApplied) {
  struct Case {
    const char* fields;
    bool loads;
    const char* message;
  };
  // Two kinds of failure: a value that cannot be read as the field's type fails the whole load,
  // while a readable value that breaks a rule is logged and the scene still loads.
  const Case cases[] = {
      {R"({"type": "Rigidbody", "fields": {"mass": "heavy"}})", false, "expected a number"},
      {R"({"type": "Rigidbody", "fields": {"mass": -2}})", true, "mass must be"},
      {R"({"type": "BoxCollider", "fields": {"size": [1, -1, 1]}})", true, "size must be"},
      {R"({"type": "CapsuleCollider", "fields": {"direction": "W"}})", false, "unknown value"},
      {R"({"type": "MeshCollider", "fields": {"vertices": [[0,0,0]], "indices": [0, 1, 2]}})", true,
       "past the 1 vertices"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    Engine engine;
    // Set up before the load, since the load is what produces the expected message.
    ScopedLogCapture log;
    const std::string scene =
        std::string(R"({"objects": [{"name": "Thing", "components": [)") + c.fields + "]}]}";
    EXPECT_EQ(engine.loadSceneFromText("Bad", scene), c.loads);
    EXPECT_TRUE(log->containsSubstring(c.message));
    if (!c.loads) continue;
    // One loop body serves every case, so each check runs only if Thing has that component. The
    // refused value must leave the default in place: mass 1, size 1 on each side.
    if (auto* body = engine.find("Thing")->getComponent<Rigidbody>()) {
      EXPECT_FLOAT_EQ(body->mass(), 1.0f);
    }
    if (auto* box = engine.find("Thing")->getComponent<BoxCollider>()) {
      EXPECT_EQ(box->size(), glm::vec3(1));
    }
    engine.runFrames(5, 1.0 / 60.0);  // and the world runs with it
  }
}

TEST(PhysicsScene, CopiesOfATemplateCarryTheirPhysics) {
  Engine engine;
  SceneObject& original = addCrate(engine, "Crate", {0, 5, 0}, 0.5f);
  original.getComponent<Rigidbody>()->setMass(3.0f);
  original.getComponent<BoxCollider>()->setFriction(0.2f);
  // The copy starts 4 m to the side at the same height, so the two crates never touch.
  SceneObject& copy = engine.instantiate(original, glm::vec3(4, 5, 0), glm::quat(1, 0, 0, 0));
  EXPECT_FLOAT_EQ(copy.getComponent<Rigidbody>()->mass(), 3.0f);
  EXPECT_EQ(copy.getComponent<BoxCollider>()->size(), glm::vec3(0.5f));
  EXPECT_FLOAT_EQ(copy.getComponent<BoxCollider>()->friction(), 0.2f);
  engine.runFrames(30, 1.0 / 60.0);
  // Half a second of free fall is about 1.2 m, from 5 down to roughly 3.8. A copy whose body was
  // not simulated would still be at 5.
  EXPECT_LT(copy.transform().position().y, 4.5f);
  EXPECT_NEAR(copy.transform().position().y, original.transform().position().y, 1e-4f);
}

}  // namespace
}  // namespace rh::physics_test
