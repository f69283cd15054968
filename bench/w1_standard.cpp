// The standard physics workload W1, once through the engine and once written straight against
// Bullet in the same binary:
//
//   a 200 x 1 x 200 m ground box at y = -0.5; 2,000 static 1 m boxes on a 50 x 40 grid 3 m
//   apart at y = 5 (they only populate the broadphase); 400 dynamic 0.5 m boxes of mass 1 in
//   100 stacks of 4 on a 10 x 10 grid 2 m apart, dropped from 0.35 m with 0.1 m gaps (they
//   settle, then sleep); 200 scripted objects walking towards a target at 3 m/s, a new
//   pseudo-random one every second; 64 closest-hit rays per frame from y = 4 straight down,
//   20 m long; 1/60 s frames, 0.02 s physics steps through an accumulator, 3,000 frames;
//   gravity 9.8, linear and angular damping 0.1, friction 1, sleeping thresholds 0.2 / 0.2.
//
// The two rows run interleaved (A, B, A, B, ...) unless the command line says otherwise, so a
// busy machine slows both alike; compare the median rows. Both versions must agree on the
// final height sum of the boxes, the ray hits and the mean hit distance: the program prints
// the comparison and exits with 1 when they differ.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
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
constexpr double kTimeEpsilon = 1e-6;  // the engine's accumulator slack
constexpr int kStaticsX = 50;
constexpr int kStaticsZ = 40;
constexpr float kStaticSpacing = 3.0f;
constexpr int kStacksPerSide = 10;
constexpr float kStackSpacing = 2.0f;
constexpr int kStackHeight = 4;
constexpr float kCrateSize = 0.5f;
constexpr float kDropHeight = 0.35f;  // the lowest crate's centre: 0.1 m above the ground
constexpr float kCrateGap = 0.1f;
constexpr int kMovers = 200;
constexpr float kMoverSpeed = 3.0f;
constexpr int kRaysPerSide = 8;
constexpr float kRayHeight = 4.0f;
constexpr float kRayLength = 20.0f;
constexpr float kGravity = 9.8f;
constexpr float kDamping = 0.1f;
constexpr float kFriction = 1.0f;
constexpr float kSleepThreshold = 0.2f;
constexpr uint64_t kSeed = 1234;

glm::vec3 staticPosition(int i) {
  const float x0 = -0.5f * kStaticSpacing * float(kStaticsX - 1);
  const float z0 = -0.5f * kStaticSpacing * float(kStaticsZ - 1);
  return {x0 + kStaticSpacing * float(i % kStaticsX), 5.0f,
          z0 + kStaticSpacing * float(i / kStaticsX)};
}
glm::vec3 crateStart(int stack, int level) {
  const float x0 = -0.5f * kStackSpacing * float(kStacksPerSide - 1);
  return {x0 + kStackSpacing * float(stack % kStacksPerSide),
          kDropHeight + (kCrateSize + kCrateGap) * float(level),
          x0 + kStackSpacing * float(stack / kStacksPerSide)};
}
// The rays cover the stacks' square: some land on crates, the rest on the ground between.
glm::vec3 rayOrigin(int i) {
  const float span = kStackSpacing * float(kStacksPerSide);
  const float step = span / float(kRaysPerSide);
  const float x0 = -0.5f * span + 0.5f * step;
  return {x0 + step * float(i % kRaysPerSide), kRayHeight, x0 + step * float(i / kRaysPerSide)};
}
glm::vec3 randomTarget(rh::Random& random) {
  return {random.rangeFloatInclusive(-90.0f, 90.0f), 1.0f,
          random.rangeFloatInclusive(-90.0f, 90.0f)};
}

// The engine's drag d slows by e^(-d t); Bullet's damping c by (1 - c)^t. The drag whose
// conversion gives exactly Bullet's 0.1, so both versions simulate the same bodies.
float dragForDamping(float damping) {
  float drag = -std::log(1.0f - damping);
  for (int i = 0; i < 64 && 1.0f - std::exp(-drag) != damping; ++i) {
    drag = std::nextafter(drag, 1.0f - std::exp(-drag) < damping ? 10.0f : 0.0f);
  }
  return drag;
}

struct Outcome {
  double heightSum = 0.0;
  long rayHits = 0;
  double hitDistanceSum = 0.0;
  double meanHitDistance() const { return rayHits ? hitDistanceSum / double(rayHits) : 0.0; }
};

std::optional<Outcome> engineOutcome;
std::optional<Outcome> rawOutcome;

void report(benchmark::State& state, double seconds, const Outcome& o) {
  state.SetIterationTime(seconds);
  state.counters["us_per_frame"] = seconds / kFrames * 1e6;
  state.counters["ray_hits"] = double(o.rayHits);
  state.counters["height_sum"] = o.heightSum;
  state.counters["mean_hit_m"] = o.meanHitDistance();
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
  Outcome* outcome = nullptr;
  void onFrame() override {
    rh::RaycastHit hit;
    for (int i = 0; i < kRaysPerSide * kRaysPerSide; ++i) {
      if (world->raycast({rayOrigin(i), {0.0f, -1.0f, 0.0f}}, kRayLength, hit)) {
        ++outcome->rayHits;
        outcome->hitDistanceSum += hit.distance;
      }
    }
  }
};

void BM_W1Standard_Engine(benchmark::State& state) {
  const float drag = dragForDamping(kDamping);
  for (auto _ : state) {
    Outcome outcome;
    rh::Engine engine;
    rh::PhysicsWorld& world = rh::PhysicsWorld::of(engine);
    world.setGravity({0.0f, -kGravity, 0.0f});
    rh::SceneObject& ground = engine.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    auto* groundBox = ground.addComponent<rh::BoxCollider>();
    groundBox->setSize({200, 1, 200});
    groundBox->setFriction(kFriction);
    for (int i = 0; i < kStaticsX * kStaticsZ; ++i) {
      rh::SceneObject& o = engine.createObject("Prop");
      o.transform().setPosition(staticPosition(i));
      o.addComponent<rh::BoxCollider>()->setFriction(kFriction);
    }
    std::vector<rh::SceneObject*> crates;
    for (int s = 0; s < kStacksPerSide * kStacksPerSide; ++s) {
      for (int k = 0; k < kStackHeight; ++k) {
        rh::SceneObject& o = engine.createObject("Crate");
        o.transform().setPosition(crateStart(s, k));
        auto* body = o.addComponent<rh::Rigidbody>();
        body->setDrag(drag);
        body->setAngularDrag(drag);
        body->setSleepThresholds(kSleepThreshold, kSleepThreshold);
        auto* box = o.addComponent<rh::BoxCollider>();
        box->setSize(glm::vec3(kCrateSize));
        box->setFriction(kFriction);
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
    probe->outcome = &outcome;

    const auto start = std::chrono::steady_clock::now();
    engine.runFrames(kFrames, kFrameTime);
    const auto end = std::chrono::steady_clock::now();

    for (rh::SceneObject* c : crates) outcome.heightSum += c->transform().position().y;
    report(state, std::chrono::duration<double>(end - start).count(), outcome);
    // Steps Bullet really ran; the rest found every body asleep and were skipped.
    state.counters["bullet_steps"] = double(world.simulatedStepCount());
    engineOutcome = outcome;
  }
}

// ---------------------------------------------------------------------------------------------
// Straight against Bullet, the way a game on plain Bullet would do it. Objects go into the
// world in the engine's order with the engine's collision groups, so both simulate alike.

constexpr int kGroupDynamic = 1;
constexpr int kGroupStatic = 2;
constexpr int kGroupMovingTrigger = 16;

struct RawWalker {
  glm::vec3 position{0.0f};
  glm::vec3 target{0.0f};
  float timer = 0.0f;
};

struct RawCrate {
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
  btBoxShape crateShape{btVector3(0.5f, 0.5f, 0.5f) * (kCrateSize)};
  std::vector<RawCrate> crates;
  rh::Random random{kSeed};
  std::vector<RawWalker> walkers;

  RawScene() {
    world.setGravity(btVector3(0, -kGravity, 0));
    world.setForceUpdateAllAabbs(false);
    addStatic({0, -0.5f, 0}, {200, 1, 200});
    for (int i = 0; i < kStaticsX * kStaticsZ; ++i) addStatic(staticPosition(i), glm::vec3(1.0f));
    btVector3 inertia(0, 0, 0);
    crateShape.calculateLocalInertia(1.0f, inertia);
    crates.resize(kStacksPerSide * kStacksPerSide * kStackHeight);
    for (int s = 0, n = 0; s < kStacksPerSide * kStacksPerSide; ++s) {
      for (int k = 0; k < kStackHeight; ++k, ++n) {
        const glm::vec3 p = crateStart(s, k);
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &crateShape, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
        info.m_linearDamping = kDamping;
        info.m_angularDamping = kDamping;
        info.m_friction = kFriction;
        info.m_linearSleepingThreshold = kSleepThreshold;
        info.m_angularSleepingThreshold = kSleepThreshold;
        crates[n].body = std::make_unique<btRigidBody>(info);
        world.addRigidBody(crates[n].body.get(), kGroupDynamic, -1);
      }
    }
    walkers.resize(kMovers);
    for (RawWalker& w : walkers) {
      w.position = randomTarget(random);
      w.target = randomTarget(random);
    }
  }
  ~RawScene() {
    for (RawCrate& c : crates) world.removeRigidBody(c.body.get());
    for (auto& co : statics) world.removeCollisionObject(co.get());
  }

  void addStatic(const glm::vec3& position, const glm::vec3& size) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
    auto co = std::make_unique<btCollisionObject>();
    co->setCollisionShape(shapes.back().get());
    co->setWorldTransform(
        btTransform(btQuaternion::getIdentity(), btVector3(position.x, position.y, position.z)));
    co->setInterpolationWorldTransform(co->getWorldTransform());
    co->setFriction(kFriction);
    world.addCollisionObject(co.get(), kGroupStatic, kGroupDynamic | kGroupMovingTrigger);
    co->setActivationState(ISLAND_SLEEPING);
    statics.push_back(std::move(co));
  }

  [[gnu::noinline]] void runFrames(int frames, Outcome& outcome) {
    double accumulator = 0.0;
    for (int frame = 0; frame < frames; ++frame) {
      accumulator += kFrameTime;
      while (accumulator + kTimeEpsilon >= kStep) {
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
      for (int i = 0; i < kRaysPerSide * kRaysPerSide; ++i) {
        const glm::vec3 o = rayOrigin(i);
        const btVector3 from(o.x, o.y, o.z);
        const btVector3 to(o.x, o.y - kRayLength, o.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world.rayTest(from, to, cb);
        if (cb.hasHit()) {
          ++outcome.rayHits;
          outcome.hitDistanceSum += cb.m_closestHitFraction * kRayLength;
        }
      }
      benchmark::DoNotOptimize(walkers.data());
    }
  }

  void readBackPoses() {
    for (RawCrate& c : crates) {
      const bool active = c.body->isActive();
      if (active || c.wasActive) {
        const btTransform& t = c.body->getWorldTransform();
        c.position = {t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z()};
        const btQuaternion q = t.getRotation();
        c.rotation = glm::quat(q.w(), q.x(), q.y(), q.z());
      }
      c.wasActive = active;
    }
  }
};

void BM_W1Standard_RawBullet(benchmark::State& state) {
  for (auto _ : state) {
    Outcome outcome;
    auto scene = std::make_unique<RawScene>();
    const auto start = std::chrono::steady_clock::now();
    scene->runFrames(kFrames, outcome);
    const auto end = std::chrono::steady_clock::now();
    for (const RawCrate& c : scene->crates) outcome.heightSum += c.position.y;
    report(state, std::chrono::duration<double>(end - start).count(), outcome);
    rawOutcome = outcome;
  }
}

// Bullet's iterative ray test stops up to 1 cm short of a surface, the engine's exact one does
// not: the mean hit distances agree to the millimetre, not to the last bit.
constexpr double kDistanceTolerance = 1e-3;

bool sameOutcome(const Outcome& a, const Outcome& b) {
  return a.heightSum == b.heightSum && a.rayHits == b.rayHits &&
         std::abs(a.meanHitDistance() - b.meanHitDistance()) <= kDistanceTolerance;
}

void print(const char* name, const Outcome& o) {
  std::printf("W1 standard %-10s height sum %.6f, ray hits %ld, mean hit distance %.6f m\n", name,
              o.heightSum, o.rayHits, o.meanHitDistance());
}

}  // namespace

BENCHMARK(BM_W1Standard_Engine)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(false);
BENCHMARK(BM_W1Standard_RawBullet)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(false);

int main(int argc, char** argv) {
  // Interleave the two rows by default: side by side, not one after the other.
  std::vector<char*> args(argv, argv + argc);
  bool interleaveGiven = false;
  for (int i = 1; i < argc; ++i) {
    interleaveGiven |= std::strstr(argv[i], "random_interleaving") != nullptr;
  }
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  if (!interleaveGiven) args.push_back(interleave.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!engineOutcome || !rawOutcome) return 0;  // a filter ran only one of them
  print("engine", *engineOutcome);
  print("raw Bullet", *rawOutcome);
  const bool same = sameOutcome(*engineOutcome, *rawOutcome);
  std::printf("W1 standard results %s\n", same ? "match" : "DIFFER");
  return same ? 0 : 1;
}
