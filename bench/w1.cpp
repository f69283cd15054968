// Workload W1: the physics of a busy level, once through the engine and once written straight
// against Bullet, to measure what the engine's physics layer costs on top.
//
//   a 200 x 1 x 200 m ground box; 2,000 static 1 m boxes on a grid (walls and idle props);
//   400 dynamic 0.5 m boxes of mass 1 dropped in stacks of 4 on a 10 x 10 grid; 200 objects
//   walking towards random targets, a new one every second; 64 downward 20 m ray casts per
//   frame over the stacks; 1/60 s frames, 0.02 s physics steps, 3,000 frames.
//
// Both versions build the same Bullet world (same settings, objects, order and step schedule),
// so they simulate exactly the same thing: the ray hit counts and the final height sum reported
// as counters must match. The figure to compare is us_per_frame: the median of the repetitions,
// and their minimum, which is steadier on a busy machine.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/math/mathx.h"
#include "platform/math/random.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace {

constexpr int kFrames = 3000;
constexpr double kFrameTime = 1.0 / 60.0;
constexpr double kStep = 0.02;
constexpr int kStaticsX = 50;
constexpr int kStaticsZ = 40;
constexpr int kStacks = 10;  // per side
constexpr int kStackHeight = 4;
constexpr int kMovers = 200;
constexpr int kRays = 64;
constexpr float kRayLength = 20.0f;
constexpr uint64_t kSeed = 1234;
constexpr float kMoverSpeed = 3.0f;
// What a Rigidbody's default angular drag of 0.05 per second is in Bullet's damping terms.
const float kAngularDamping = 1.0f - std::exp(-0.05f);

// Statics sit on the 4 m grid at odd multiples of 2 m, stacks at multiples of 4 m, so every
// stack stands in a gap 2 m from its neighbours.
glm::vec3 staticPosition(int i) {
  return {-98.0f + 4.0f * float(i % kStaticsX), 0.5f, -78.0f + 4.0f * float(i / kStaticsX)};
}
glm::vec3 stackBoxPosition(int stack, int level) {
  return {-20.0f + 4.0f * float(stack % kStacks), 1.0f + 0.6f * float(level),
          -20.0f + 4.0f * float(stack / kStacks)};
}
glm::vec3 rayOrigin(int i) {
  const glm::vec3 p = stackBoxPosition(i, 0);
  return {p.x + 0.1f, kRayLength, p.z - 0.1f};
}
glm::vec3 randomTarget(rh::Random& random) {
  return {random.rangeFloatInclusive(-90.0f, 90.0f), 1.0f,
          random.rangeFloatInclusive(-90.0f, 90.0f)};
}

void report(benchmark::State& state, double seconds, long rayHits, double heightSum) {
  state.SetIterationTime(seconds);
  state.counters["us_per_frame"] = seconds / kFrames * 1e6;
  state.counters["ray_hits"] = double(rayHits);
  state.counters["height_sum"] = heightSum;
}

// ---------------------------------------------------------------------------------------------
// Through the engine

class Walker : public rh::Component {
 public:
  rh::Random* random = nullptr;
  glm::vec3 target{0.0f};
  float timer = 0.0f;
  void onFrame() override {
    const float dt = float(engine().deltaTime());
    transform().setPosition(rh::moveTowards(transform().position(), target, kMoverSpeed * dt));
    timer += dt;
    if (timer >= 1.0f) {
      timer -= 1.0f;
      target = randomTarget(*random);
    }
  }
};

class RayProbe : public rh::Component {
 public:
  rh::PhysicsWorld* world = nullptr;
  long hits = 0;
  void onFrame() override {
    rh::RaycastHit hit;
    for (int i = 0; i < kRays; ++i) {
      hits += world->raycast({rayOrigin(i), {0.0f, -1.0f, 0.0f}}, kRayLength, hit);
    }
  }
};

void BM_W1_Engine(benchmark::State& state) {
  for (auto _ : state) {
    rh::Engine engine;
    rh::PhysicsWorld& world = rh::PhysicsWorld::of(engine);
    rh::SceneObject& ground = engine.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<rh::BoxCollider>()->setSize({200, 1, 200});
    for (int i = 0; i < kStaticsX * kStaticsZ; ++i) {
      rh::SceneObject& o = engine.createObject("Prop");
      o.transform().setPosition(staticPosition(i));
      o.addComponent<rh::BoxCollider>();
    }
    std::vector<rh::SceneObject*> crates;
    for (int s = 0; s < kStacks * kStacks; ++s) {
      for (int k = 0; k < kStackHeight; ++k) {
        rh::SceneObject& o = engine.createObject("Crate");
        o.transform().setPosition(stackBoxPosition(s, k));
        o.addComponent<rh::Rigidbody>();
        o.addComponent<rh::BoxCollider>()->setSize(glm::vec3(0.5f));
        crates.push_back(&o);
      }
    }
    rh::Random random(kSeed);
    for (int i = 0; i < kMovers; ++i) {
      rh::SceneObject& o = engine.createObject("Walker");
      o.transform().setPosition(randomTarget(random));
      auto* w = o.addComponent<Walker>();
      w->random = &random;
      w->target = randomTarget(random);
    }
    auto* probe = engine.createObject("Probe").addComponent<RayProbe>();
    probe->world = &world;

    const auto start = std::chrono::steady_clock::now();
    engine.runFrames(kFrames, kFrameTime);
    const auto end = std::chrono::steady_clock::now();

    double heights = 0.0;
    for (rh::SceneObject* c : crates) heights += c->transform().position().y;
    report(state, std::chrono::duration<double>(end - start).count(), probe->hits, heights);
  }
}

// ---------------------------------------------------------------------------------------------
// Straight against Bullet: the same world the engine builds, with plain structs for the rest.

// The engine's collision groups for the three kinds of object in this workload.
constexpr int kGroupDynamic = 1;
constexpr int kGroupStatic = 2;
constexpr int kGroupMovingTrigger = 16;

struct RawWalker {
  glm::vec3 position{0.0f};
  glm::vec3 target{0.0f};
  float timer = 0.0f;
};

struct RawBody {
  std::unique_ptr<btRigidBody> body;
  glm::vec3 position{0.0f};  // what a renderer would read
  glm::quat rotation{1, 0, 0, 0};
  bool wasActive = true;
};

struct RawScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  btBoxShape crateShape{btVector3(0.25f, 0.25f, 0.25f)};
  std::vector<RawBody> bodies;
  rh::Random random{kSeed};
  std::vector<RawWalker> walkers;

  RawScene() {
    world.setGravity(btVector3(0, btScalar(-9.81), 0));
    world.setForceUpdateAllAabbs(false);
    addStatic({0, -0.5f, 0}, {200, 1, 200});
    for (int i = 0; i < kStaticsX * kStaticsZ; ++i) addStatic(staticPosition(i), glm::vec3(1.0f));
    btVector3 inertia(0, 0, 0);
    crateShape.calculateLocalInertia(1.0f, inertia);
    bodies.resize(kStacks * kStacks * kStackHeight);
    for (int s = 0, n = 0; s < kStacks * kStacks; ++s) {
      for (int k = 0; k < kStackHeight; ++k, ++n) {
        const glm::vec3 p = stackBoxPosition(s, k);
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &crateShape, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
        info.m_angularDamping = kAngularDamping;
        bodies[n].body = std::make_unique<btRigidBody>(info);
        world.addRigidBody(bodies[n].body.get(), kGroupDynamic, -1);
      }
    }
    walkers.resize(kMovers);
    for (RawWalker& w : walkers) {
      w.position = randomTarget(random);
      w.target = randomTarget(random);
    }
  }
  ~RawScene() {
    for (RawBody& b : bodies) world.removeRigidBody(b.body.get());
    for (auto& co : statics) world.removeCollisionObject(co.get());
  }

  void addStatic(const glm::vec3& position, const glm::vec3& size) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
    auto co = std::make_unique<btCollisionObject>();
    co->setCollisionShape(shapes.back().get());
    co->setWorldTransform(
        btTransform(btQuaternion::getIdentity(), btVector3(position.x, position.y, position.z)));
    co->setInterpolationWorldTransform(co->getWorldTransform());
    world.addCollisionObject(co.get(), kGroupStatic, kGroupDynamic | kGroupMovingTrigger);
    co->setActivationState(ISLAND_SLEEPING);
    statics.push_back(std::move(co));
  }

  // The timed part: the frame loop a game on plain Bullet would run. Returns the ray hits.
  [[gnu::noinline]] long runFrames(int frames) {
    long hits = 0;
    double accumulator = 0.0;
    for (int frame = 0; frame < frames; ++frame) {
      accumulator += kFrameTime;
      while (accumulator + 1e-6 >= kStep) {
        world.stepSimulation(btScalar(kStep), 0);
        accumulator -= kStep;
        readBackPoses();
      }
      const float dt = float(kFrameTime);
      for (RawWalker& w : walkers) {
        w.position = rh::moveTowards(w.position, w.target, kMoverSpeed * dt);
        w.timer += dt;
        if (w.timer >= 1.0f) {
          w.timer -= 1.0f;
          w.target = randomTarget(random);
        }
      }
      for (int i = 0; i < kRays; ++i) {
        const glm::vec3 o = rayOrigin(i);
        const btVector3 from(o.x, o.y, o.z);
        const btVector3 to(o.x, o.y - kRayLength, o.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world.rayTest(from, to, cb);
        hits += cb.hasHit();
      }
      benchmark::DoNotOptimize(walkers.data());
    }
    return hits;
  }

  void readBackPoses() {
    for (RawBody& b : bodies) {
      const bool active = b.body->isActive();
      if (active || b.wasActive) {
        const btTransform& t = b.body->getWorldTransform();
        b.position = {t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z()};
        const btQuaternion q = t.getRotation();
        b.rotation = glm::quat(q.w(), q.x(), q.y(), q.z());
      }
      b.wasActive = active;
    }
  }
};

void BM_W1_RawBullet(benchmark::State& state) {
  for (auto _ : state) {
    auto scene = std::make_unique<RawScene>();
    const auto start = std::chrono::steady_clock::now();
    const long hits = scene->runFrames(kFrames);
    const auto end = std::chrono::steady_clock::now();
    double heights = 0.0;
    for (const RawBody& b : scene->bodies) heights += b.position.y;
    report(state, std::chrono::duration<double>(end - start).count(), hits, heights);
  }
}

// The smallest repetition is the least disturbed by other work on the machine.
double fastest(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}

}  // namespace

BENCHMARK(BM_W1_Engine)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_W1_RawBullet)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
