// A running physics scene must not allocate per step in our layer. Every malloc is counted
// through the address sanitizer's allocation hooks (debug builds run under it; without it the
// test is skipped). Bullet's own allocations are counted apart through its allocator hook:
// its broadphase allocates a tree node now and then when a moving proxy migrates between its
// two trees, which raw Bullet does just the same; those are reported, not failed.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "LinearMath/btAlignedAllocator.h"
#include "physics_test_support.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/sphere_collider.h"
#include "support/address_sanitizer.h"

#if RH_ADDRESS_SANITIZER
#define RH_COUNT_MALLOCS 1
// From the sanitizer runtime's allocator interface (not every compiler ships its header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

namespace rh::physics_test {
namespace {

std::atomic<bool> counting{false};
std::atomic<long> mallocs{0};
std::atomic<long> bulletMallocs{0};

[[maybe_unused]] void countMalloc(const volatile void*, size_t) {
  if (counting.load(std::memory_order_relaxed)) mallocs.fetch_add(1, std::memory_order_relaxed);
}
[[maybe_unused]] void ignoreFree(const volatile void*) {}

// Bullet's default allocator is malloc and free; this one only counts on top.
void* countingBulletAlloc(size_t size) {
  if (counting.load(std::memory_order_relaxed)) {
    bulletMallocs.fetch_add(1, std::memory_order_relaxed);
  }
  return std::malloc(size);
}

bool installHooks() {
#ifdef RH_COUNT_MALLOCS
  static const bool installed =
      __sanitizer_install_malloc_and_free_hooks(countMalloc, ignoreFree) != 0;
  return installed;
#else
  return false;
#endif
}

// Moves back and forth along x, forever.
class Shuttle : public Component {
 public:
  float speed = 3.0f;
  float range = 6.0f;
  void onFrame() override {
    const float x = transform().position().x + speed * float(engine().deltaTime());
    if (std::abs(x) > range) speed = -speed;
    transform().setPosition({x, transform().position().y, transform().position().z});
  }
};

// Walks in a circle and casts rays, like player code does every frame.
class Walker : public Component {
 public:
  CharacterMover* mover = nullptr;
  std::vector<RaycastHit> hits;
  float angle = 0.0f;
  int rayHits = 0;
  void onFrame() override {
    const float dt = float(engine().deltaTime());
    angle += dt;
    mover->move(glm::vec3(std::cos(angle) * 3, -9.81f, std::sin(angle) * 3) * dt);
    PhysicsWorld& world = PhysicsWorld::of(engine());
    RaycastHit hit;
    rayHits += world.raycast({transform().position() + glm::vec3(0, 5, 0), kDown}, 20, hit);
    world.raycastAll({glm::vec3(0, 10, 0), kDown}, 20, hits, kAllLayers, TriggerMode::Collide);
    world.sphereCast({glm::vec3(3, 10, 3), kDown}, 0.5f, 20, hit);
  }
};

TEST(PhysicsAllocation, ARunningSceneAllocatesNothingPerStep) {
  if (!installHooks()) GTEST_SKIP() << "needs the address sanitizer's allocation hooks";
  Engine engine;
  SceneObject& floor = addBox(engine, "Floor", {0, -0.5f, 0}, {60, 1, 60});
  floor.getComponent<BoxCollider>()->setBounciness(1.0f);
  for (int i = 0; i < 50; ++i) {
    addBox(engine, "Prop", {-20.0f + float(i % 10) * 4, 0.5f, 12.0f + float(i / 10) * 3},
           glm::vec3(1));
  }
  for (int i = 0; i < 24; ++i) {
    addCrate(engine, "Crate", {-6.0f + float(i / 4) * 2, 0.3f + float(i % 4) * 0.55f, -6}, 0.5f);
  }
  // A ball that never stops bouncing: a new contact every bounce.
  SceneObject& ball = engine.createObject("Ball");
  ball.transform().setPosition({8, 2, 8});
  auto* sphere = ball.addComponent<SphereCollider>();
  sphere->setRadius(0.3f);
  sphere->setBounciness(1.0f);
  ball.addComponent<Rigidbody>()->setAngularDrag(0.0f);
  auto* ballLog = ball.addComponent<PhysicsRecorder>();
  ballLog->contacts.reserve(4096);
  // A kinematic shuttle through a trigger: an enter and an exit on every pass.
  SceneObject& zone = addBox(engine, "Zone", {0, 1, 3}, glm::vec3(2));
  zone.getComponent<BoxCollider>()->setTrigger(true);
  auto* zoneLog = zone.addComponent<PhysicsRecorder>();
  zoneLog->enters.reserve(4096);
  zoneLog->exits.reserve(4096);
  SceneObject& shuttle = addBox(engine, "Shuttle", {0, 1, 3}, glm::vec3(0.5f));
  shuttle.addComponent<Rigidbody>()->setKinematic(true);
  shuttle.addComponent<Shuttle>();
  SceneObject& player = engine.createObject("Player");
  player.transform().setPosition({0, 0.1f, -12});
  auto* walker = player.addComponent<Walker>();
  walker->mover = player.addComponent<CharacterMover>();
  walker->hits.reserve(16);

  engine.runFrames(600, kFrame);  // warm-up: bodies settle, every array reaches its size
  const size_t enters = zoneLog->enters.size();
  const size_t bounces = ballLog->contacts.size();
  btAlignedAllocSetCustom(countingBulletAlloc, std::free);
  mallocs = 0;
  bulletMallocs = 0;
  counting = true;
  engine.runFrames(600, kFrame);
  counting = false;
  btAlignedAllocSetCustom(nullptr, nullptr);
  EXPECT_EQ(mallocs.load() - bulletMallocs.load(), 0) << "allocations outside Bullet";
  std::printf("Bullet allocated %ld times in 500 steps\n", bulletMallocs.load());
  // The work really ran.
  EXPECT_GE(zoneLog->enters.size() - enters, 2u);
  EXPECT_GE(ballLog->contacts.size() - bounces, 2u);
  EXPECT_GT(walker->rayHits, 500);
}

}  // namespace
}  // namespace rh::physics_test
