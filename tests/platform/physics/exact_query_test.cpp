// The exact ray tests and the query trees against Bullet's own ray test: the same hits, the same
// colliders, distances within Bullet's tolerance; and queries that follow the world as objects
// move, come and go. Also: a world whose bodies all sleep stops stepping Bullet.

#include <gtest/gtest.h>

#include <cmath>

#include "physics_test_support.h"
#include "platform/math/random.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/sphere_collider.h"

namespace rh::physics_test {
namespace {

// Bullet's iterative ray test stops up to 1 cm short of a surface (measured across it).
constexpr float kBulletTolerance = 0.011f;

// A field of shapes of every kind in many poses, static and on bodies.
class ExactQueryTest : public PhysicsFixture {
 protected:
  ExactQueryTest() {
    Random random(7);
    for (int i = 0; i < 60; ++i) {
      SceneObject& o = engine.createObject("Shape" + std::to_string(i));
      o.transform().setPosition({random.rangeFloatInclusive(-8, 8),
                                 random.rangeFloatInclusive(0, 6),
                                 random.rangeFloatInclusive(-8, 8)});
      o.transform().setRotation(glm::quat(glm::radians(
          glm::vec3(random.rangeFloatInclusive(0, 360), random.rangeFloatInclusive(0, 360),
                    random.rangeFloatInclusive(0, 360)))));
      switch (i % 5) {
        case 0:
          o.addComponent<BoxCollider>()->setSize({random.rangeFloatInclusive(0.05f, 2),
                                                  random.rangeFloatInclusive(0.05f, 2),
                                                  random.rangeFloatInclusive(0.05f, 2)});
          break;
        case 1:
          o.addComponent<SphereCollider>()->setRadius(random.rangeFloatInclusive(0.1f, 1));
          break;
        case 2: {
          auto* c = o.addComponent<CapsuleCollider>();
          c->setRadius(random.rangeFloatInclusive(0.1f, 0.6f));
          c->setHeight(random.rangeFloatInclusive(0.2f, 3));
          c->setDirection(static_cast<CapsuleDirection>(i % 3));
          break;
        }
        case 3: {
          // Scaled, on a kinematic body: the scale goes into the shape.
          o.transform().setLocalScale({1.5f, 0.5f, 1.0f});
          o.addComponent<Rigidbody>()->setKinematic(true);
          o.addComponent<BoxCollider>();
          break;
        }
        default: {
          // A mesh: always Bullet's test.
          auto* m = o.addComponent<MeshCollider>();
          m->setMesh({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}, {0, 1, 0}},
                     {0, 1, 2, 0, 1, 3, 1, 2, 3, 2, 0, 3});
          break;
        }
      }
    }
    engine.runFrames(1, kFrame);
  }

  // How far a point lies outside the box collider it is said to be on (boxes only).
  static float outsideBox(const RaycastHit& hit) {
    const auto* box = hit.object->getComponent<BoxCollider>();
    if (!box) return 0.0f;
    const Transform& t = hit.object->transform();
    const glm::vec3 half = 0.5f * box->size() * glm::abs(t.lossyScale());
    const glm::vec3 local = glm::inverse(t.rotation()) * (hit.point - t.position());
    return glm::length(glm::max(glm::abs(local) - half, glm::vec3(0.0f)));
  }

  struct Cast {
    bool any = false;
    RaycastHit hit;
  };
  Cast cast(bool exact, const Ray& ray, float length) {
    world.setExactRayTests(exact);
    Cast c;
    c.any = world.raycast(ray, length, c.hit);
    world.setExactRayTests(true);
    return c;
  }
};

TEST_F(ExactQueryTest, ClosestHitsMatchBulletsRayTest) {
  Random random(11);
  int hits = 0;
  int bulletStrays = 0;
  for (int i = 0; i < 4000; ++i) {
    const glm::vec3 from(random.rangeFloatInclusive(-12, 12), random.rangeFloatInclusive(-1, 9),
                         random.rangeFloatInclusive(-12, 12));
    const glm::vec3 to(random.rangeFloatInclusive(-12, 12), random.rangeFloatInclusive(-1, 9),
                       random.rangeFloatInclusive(-12, 12));
    const Ray ray{from, to - from};
    const float length = glm::length(to - from) * 1.2f;
    const Cast exact = cast(true, ray, length);
    const Cast bullet = cast(false, ray, length);
    SCOPED_TRACE("ray " + std::to_string(i));
    if (exact.any != bullet.any) {
      // Bullet's convex cast now and then reports a hit on the plane of a box face well
      // outside the box. Every such disagreement must be one of those.
      ASSERT_TRUE(bullet.any) << "the exact test hit " << exact.hit.object->name();
      EXPECT_GT(outsideBox(bullet.hit), kBulletTolerance) << bullet.hit.object->name();
      ++bulletStrays;
      continue;
    }
    if (!exact.any) continue;
    ++hits;
    // Where two colliders lie within Bullet's tolerance along the ray either may come first.
    if (exact.hit.collider != bullet.hit.collider) {
      EXPECT_NEAR(exact.hit.distance, bullet.hit.distance, kBulletTolerance);
      continue;
    }
    // Bullet stops within 1 cm of the surface, before it: along a ray that meets the surface
    // at a slant that is further. Its point lies just outside the face the exact test hit.
    const float slant = -glm::dot(exact.hit.normal, glm::normalize(ray.direction));
    EXPECT_GE(exact.hit.distance, bullet.hit.distance - 1e-4f);
    EXPECT_LE(exact.hit.distance - bullet.hit.distance, kBulletTolerance / slant);
    const float outside = glm::dot(bullet.hit.point - exact.hit.point, exact.hit.normal);
    EXPECT_GE(outside, -1e-4f);
    EXPECT_LE(outside, kBulletTolerance);
    EXPECT_NEAR(glm::length(exact.hit.normal), 1.0f, 1e-4f);
    EXPECT_LT(glm::dot(exact.hit.normal, ray.direction), 0.0f);
    EXPECT_EQ(exact.hit.object.get(), bullet.hit.object.get());
  }
  EXPECT_GT(hits, 1000);  // the field is dense enough for the comparison to mean something
  EXPECT_LT(bulletStrays, hits / 100);
}

TEST_F(ExactQueryTest, RaycastAllListsTheSameCollidersInTheSameOrder) {
  Random random(5);
  std::vector<RaycastHit> exact;
  std::vector<RaycastHit> bullet;
  for (int i = 0; i < 500; ++i) {
    const glm::vec3 from(random.rangeFloatInclusive(-12, 12), 10,
                         random.rangeFloatInclusive(-12, 12));
    const Ray ray{
        from, glm::vec3(random.rangeFloatInclusive(-1, 1), -1, random.rangeFloatInclusive(-1, 1))};
    world.setExactRayTests(true);
    world.raycastAll(ray, 30, exact);
    world.setExactRayTests(false);
    world.raycastAll(ray, 30, bullet);
    world.setExactRayTests(true);
    SCOPED_TRACE("ray " + std::to_string(i));
    ASSERT_EQ(exact.size(), bullet.size());
    for (size_t k = 0; k < exact.size(); ++k) {
      EXPECT_EQ(exact[k].collider, bullet[k].collider);
      EXPECT_GE(exact[k].distance, bullet[k].distance - 1e-4f);
      const float outside = glm::dot(bullet[k].point - exact[k].point, exact[k].normal);
      EXPECT_GE(outside, -1e-4f);
      EXPECT_LE(outside, kBulletTolerance);
    }
  }
}

// Sphere casts walk the query trees nearest first and skip candidates beyond the closest hit;
// with exact tests off they go through Bullet's sweep over every candidate. The shape test is
// Bullet's in both, so the skipping must lose no hit: the same collider at the same distance.
TEST_F(ExactQueryTest, SphereCastsSkipOnlyWhatCannotBeTheClosestHit) {
  Random random(3);
  int hits = 0;
  for (int i = 0; i < 1500; ++i) {
    const glm::vec3 from(random.rangeFloatInclusive(-12, 12), random.rangeFloatInclusive(-1, 9),
                         random.rangeFloatInclusive(-12, 12));
    const glm::vec3 to(random.rangeFloatInclusive(-12, 12), random.rangeFloatInclusive(-1, 9),
                       random.rangeFloatInclusive(-12, 12));
    const Ray ray{from, to - from};
    const float radius = random.rangeFloatInclusive(0.05f, 0.8f);
    const float length = glm::length(to - from) * 1.2f;
    RaycastHit pruned;
    RaycastHit full;
    world.setExactRayTests(true);
    const bool anyPruned = world.sphereCast(ray, radius, length, pruned);
    world.setExactRayTests(false);
    const bool anyFull = world.sphereCast(ray, radius, length, full);
    world.setExactRayTests(true);
    SCOPED_TRACE("cast " + std::to_string(i));
    ASSERT_EQ(anyPruned, anyFull);
    if (!anyFull) continue;
    ++hits;
    EXPECT_EQ(pruned.distance, full.distance);
    // Two colliders met at the very same distance may come in either order.
    if (pruned.collider != full.collider) continue;
    EXPECT_EQ(pruned.point, full.point);
    EXPECT_EQ(pruned.normal, full.normal);
  }
  EXPECT_GT(hits, 500);  // the field is dense enough for the comparison to mean something
}

// The query trees refit and rebuild lazily: every kind of change must show in the next query.
TEST_F(PhysicsFixture, QueriesFollowObjectsThatMoveComeAndGo) {
  SceneObject& wall = addBox(engine, "Wall", {0, 1, 5}, {4, 2, 0.5f});
  const Ray ray{{0, 1, 0}, {0, 0, 1}};
  EXPECT_EQ(hitName(ray.origin, ray.direction), "Wall");

  struct Step {
    const char* what;
    std::function<void()> change;
    const char* expected;
    float distance;
  };
  SceneObject* crate = nullptr;
  const Step steps[] = {
      {"static moved",
       [&] {
         wall.transform().setPosition({0, 1, 8});
       },
       "Wall", 7.75f},
      {"static switched off", [&] { wall.setActive(false); }, "", 0},
      {"static back on", [&] { wall.setActive(true); }, "Wall", 7.75f},
      {"body added in front",
       [&] {
         crate = &addCrate(engine, "Crate", {0, 1, 3});
         crate->getComponent<Rigidbody>()->setUseGravity(false);
       },
       "Crate", 2.5f},
      {"body teleported aside",
       [&] {
         crate->transform().setPosition({3, 1, 3});
       },
       "Wall", 7.75f},
      {"body back",
       [&] {
         crate->transform().setPosition({0, 1, 2});
       },
       "Crate", 1.5f},
      {"body destroyed", [&] { crate->getComponent<BoxCollider>()->setEnabled(false); }, "Wall",
       7.75f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    world.syncTransforms();
    RaycastHit hit;
    const bool any = world.raycast(ray, 50, hit);
    EXPECT_EQ(any ? hit.object->name() : std::string(), s.expected);
    if (any) {
      EXPECT_NEAR(hit.distance, s.distance, 1e-4f);
    }
  }
}

TEST_F(PhysicsFixture, QueriesSeeBodiesWhereTheStepLeftThem) {
  SceneObject& crate = addCrate(engine, "Crate", {0, 5, 0});
  runSeconds(0.3);
  RaycastHit hit;
  ASSERT_TRUE(world.raycast({{0, 20, 0}, kDown}, 30, hit));
  EXPECT_EQ(hit.object.get(), &crate);
  EXPECT_NEAR(hit.point.y, crate.transform().position().y + 0.5f, 1e-4f);
}

TEST_F(PhysicsFixture, AWorldAtRestStopsSteppingBulletUntilSomethingWakes) {
  SceneObject& crate = addCrate(engine, "Crate", {0, 0.6f, 0});
  runSeconds(4.0);  // lands and falls asleep
  ASSERT_TRUE(crate.getComponent<Rigidbody>()->isSleeping());
  const uint64_t simulated = world.simulatedStepCount();
  const uint64_t steps = world.stepCount();
  const glm::vec3 resting = crate.transform().position();
  runSeconds(1.0);
  EXPECT_EQ(world.simulatedStepCount(), simulated);
  EXPECT_EQ(world.stepCount(), steps + 50);
  EXPECT_EQ(crate.transform().position(), resting);

  struct Wake {
    const char* what;
    std::function<void()> wake;
  };
  PhysicsRecorder* recorder = crate.addComponent<PhysicsRecorder>();
  const Wake wakes[] = {
      {"a push",
       [&] {
         crate.getComponent<Rigidbody>()->addForce({0, 300, 0});
       }},
      {"a body added",
       [&] {
         addCrate(engine, "Dropped", {0, 3, 0});
       }},
      {"a static moved into it",
       [&] {
         floor.transform().setPosition({0, -0.45f, 0});
       }},
  };
  for (const Wake& w : wakes) {
    SCOPED_TRACE(w.what);
    const uint64_t before = world.simulatedStepCount();
    w.wake();
    runSeconds(0.1);
    EXPECT_GT(world.simulatedStepCount(), before);
  }
  // The dropped crate lands on the first one: contacts are still reported.
  runSeconds(1.0);
  bool touchedDropped = false;
  for (const SeenContact& c : recorder->contacts) touchedDropped |= c.other == "Dropped";
  EXPECT_TRUE(touchedDropped);
}

}  // namespace
}  // namespace rh::physics_test
