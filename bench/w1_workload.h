#pragma once
// The W1 physics workloads' shared half: one description of a workload (a ground box, 1 m
// static boxes, stacks of dynamic crates, scripted walkers, downward ray probes, a frame and
// step schedule) run once through the engine and once written straight against Bullet, the
// counters both report, and a main that runs the two rows side by side and checks that they
// simulated the same thing. Each benchmark file describes its own workload and registers its
// rows.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdint>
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

namespace w1 {

struct Workload {
  int frames = 3000;
  double frameTime = 1.0 / 60.0;
  double step = 0.02;
  float gravity = 9.8f;
  glm::vec3 groundCentre{0.0f, -0.5f, 0.0f};
  glm::vec3 groundSize{200.0f, 1.0f, 200.0f};
  std::vector<glm::vec3> statics;  // centres of 1 m static boxes
  std::vector<glm::vec3> crates;   // start centres of the dynamic crates, mass 1
  float crateSize = 0.5f;
  // Every body and collider; the engine's drag is converted to give Bullet's damping exactly.
  float linearDamping = 0.0f;
  float angularDamping = 0.0f;
  float friction = 0.5f;
  float sleepLinear = 0.8f;
  float sleepAngular = 1.0f;
  int walkers = 200;  // no collider: scripted objects walking to a new target every second
  float walkerSpeed = 3.0f;
  uint64_t seed = 1234;
  std::vector<glm::vec3> rayOrigins;  // closest-hit rays straight down, every frame
  float rayLength = 20.0f;
  // How far apart the two mean hit distances may be. Bullet's iterative ray test stops up to
  // 1 cm short of a surface, the engine's exact one does not, so they agree to within that
  // and no closer in general; how close a given workload comes depends on where its rays land.
  double hitDistanceTolerance = 0.011;
};

struct Outcome {
  double heightSum = 0.0;  // the crates' final heights
  long rayHits = 0;
  double hitDistanceSum = 0.0;
  double meanHitDistance() const { return rayHits ? hitDistanceSum / double(rayHits) : 0.0; }
};

inline glm::vec3 randomTarget(rh::Random& random) {
  return {random.rangeFloatInclusive(-90.0f, 90.0f), 1.0f,
          random.rangeFloatInclusive(-90.0f, 90.0f)};
}

// The engine's drag d slows by e^(-d t); Bullet's damping c by (1 - c)^t. The drag whose
// conversion gives exactly Bullet's c, so both versions simulate the same bodies.
inline float dragForDamping(float damping) {
  float drag = -std::log(1.0f - damping);
  for (int i = 0; i < 64 && 1.0f - std::exp(-drag) != damping; ++i) {
    drag = std::nextafter(drag, 1.0f - std::exp(-drag) < damping ? 10.0f : 0.0f);
  }
  return drag;
}

inline void report(benchmark::State& state, const Workload& w, double seconds, const Outcome& o) {
  state.SetIterationTime(seconds);
  state.counters["us_per_frame"] = seconds / w.frames * 1e6;
  state.counters["ray_hits"] = double(o.rayHits);
  state.counters["height_sum"] = o.heightSum;
  state.counters["mean_hit_m"] = o.meanHitDistance();
}

// The last outcome of each row, for the comparison after the runs.
inline std::optional<Outcome> engineOutcome;
inline std::optional<Outcome> rawOutcome;

// ---------------------------------------------------------------------------------------------
// Through the engine

class Walker : public rh::Component {
 public:
  rh::Random* random = nullptr;
  glm::vec3 target{0.0f};
  float speed = 0.0f;
  float timer = 0.0f;
  void onFrame() override {
    const float dt = float(engine().deltaTime());
    transform().setPosition(rh::moveTowards(transform().position(), target, speed * dt));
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
  const Workload* workload = nullptr;
  Outcome* outcome = nullptr;
  void onFrame() override {
    rh::RaycastHit hit;
    for (const glm::vec3& origin : workload->rayOrigins) {
      if (world->raycast({origin, {0.0f, -1.0f, 0.0f}}, workload->rayLength, hit)) {
        ++outcome->rayHits;
        outcome->hitDistanceSum += hit.distance;
      }
    }
  }
};

// The workload's scene in an engine: statics, crates and walkers (the probe is the caller's).
struct EngineScene {
  rh::Engine engine;
  rh::PhysicsWorld& world = rh::PhysicsWorld::of(engine);
  std::vector<rh::SceneObject*> crates;
  rh::Random random;

  explicit EngineScene(const Workload& w) : random(w.seed) {
    const float drag = dragForDamping(w.linearDamping);
    const float angularDrag = dragForDamping(w.angularDamping);
    world.setGravity({0.0f, -w.gravity, 0.0f});
    rh::SceneObject& ground = engine.createObject("Ground");
    ground.transform().setPosition(w.groundCentre);
    auto* groundBox = ground.addComponent<rh::BoxCollider>();
    groundBox->setSize(w.groundSize);
    groundBox->setFriction(w.friction);
    for (const glm::vec3& p : w.statics) {
      rh::SceneObject& o = engine.createObject("Prop");
      o.transform().setPosition(p);
      o.addComponent<rh::BoxCollider>()->setFriction(w.friction);
    }
    for (const glm::vec3& p : w.crates) {
      rh::SceneObject& o = engine.createObject("Crate");
      o.transform().setPosition(p);
      auto* body = o.addComponent<rh::Rigidbody>();
      body->setDrag(drag);
      body->setAngularDrag(angularDrag);
      body->setSleepThresholds(w.sleepLinear, w.sleepAngular);
      auto* box = o.addComponent<rh::BoxCollider>();
      box->setSize(glm::vec3(w.crateSize));
      box->setFriction(w.friction);
      crates.push_back(&o);
    }
    for (int i = 0; i < w.walkers; ++i) {
      rh::SceneObject& o = engine.createObject("Walker");
      o.transform().setPosition(randomTarget(random));
      auto* walker = o.addComponent<Walker>();
      walker->random = &random;
      walker->speed = w.walkerSpeed;
      walker->target = randomTarget(random);
    }
  }

  double heightSum() const {
    double sum = 0.0;
    for (const rh::SceneObject* c : crates) sum += c->transform().position().y;
    return sum;
  }
};

inline void runEngine(benchmark::State& state, const Workload& w) {
  for (auto _ : state) {
    Outcome outcome;
    EngineScene scene(w);
    auto* probe = scene.engine.createObject("Probe").addComponent<RayProbe>();
    probe->world = &scene.world;
    probe->workload = &w;
    probe->outcome = &outcome;

    const auto start = std::chrono::steady_clock::now();
    scene.engine.runFrames(w.frames, w.frameTime);
    const auto end = std::chrono::steady_clock::now();

    outcome.heightSum = scene.heightSum();
    report(state, w, std::chrono::duration<double>(end - start).count(), outcome);
    // Steps Bullet really ran; the rest found every body asleep and were skipped.
    state.counters["bullet_steps"] = double(scene.world.simulatedStepCount());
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

// The engine's accumulator slack: a step is due when the accumulator is within it of a step.
constexpr double kTimeEpsilon = 1e-6;

struct RawScene {
  const Workload& w;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  btBoxShape crateShape;
  std::vector<RawCrate> crates;
  rh::Random random;
  std::vector<RawWalker> walkers;

  explicit RawScene(const Workload& workload)
      : w(workload),
        crateShape(btVector3(0.5f, 0.5f, 0.5f) * workload.crateSize),
        random(workload.seed) {
    world.setGravity(btVector3(0, -w.gravity, 0));
    world.setForceUpdateAllAabbs(false);
    addStatic(w.groundCentre, w.groundSize);
    for (const glm::vec3& p : w.statics) addStatic(p, glm::vec3(1.0f));
    btVector3 inertia(0, 0, 0);
    crateShape.calculateLocalInertia(1.0f, inertia);
    crates.resize(w.crates.size());
    for (size_t i = 0; i < w.crates.size(); ++i) {
      const glm::vec3& p = w.crates[i];
      btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &crateShape, inertia);
      info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
      info.m_linearDamping = w.linearDamping;
      info.m_angularDamping = w.angularDamping;
      info.m_friction = w.friction;
      info.m_linearSleepingThreshold = w.sleepLinear;
      info.m_angularSleepingThreshold = w.sleepAngular;
      crates[i].body = std::make_unique<btRigidBody>(info);
      world.addRigidBody(crates[i].body.get(), kGroupDynamic, -1);
    }
    walkers.resize(static_cast<size_t>(w.walkers));
    for (RawWalker& walker : walkers) {
      walker.position = randomTarget(random);
      walker.target = randomTarget(random);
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
    co->setFriction(w.friction);
    world.addCollisionObject(co.get(), kGroupStatic, kGroupDynamic | kGroupMovingTrigger);
    co->setActivationState(ISLAND_SLEEPING);
    statics.push_back(std::move(co));
  }

  // The timed part: the frame loop a game on plain Bullet would run.
  [[gnu::noinline]] void runFrames(Outcome& outcome) {
    double accumulator = 0.0;
    for (int frame = 0; frame < w.frames; ++frame) {
      accumulator += w.frameTime;
      while (accumulator + kTimeEpsilon >= w.step) {
        world.stepSimulation(btScalar(w.step), 0);
        accumulator -= w.step;
        readBackPoses();
      }
      const float dt = float(w.frameTime);
      for (RawWalker& walker : walkers) {
        walker.position = rh::moveTowards(walker.position, walker.target, w.walkerSpeed * dt);
        walker.timer += dt;
        if (walker.timer >= 1.0f) {
          walker.timer -= 1.0f;
          walker.target = randomTarget(random);
        }
      }
      for (const glm::vec3& o : w.rayOrigins) {
        const btVector3 from(o.x, o.y, o.z);
        const btVector3 to(o.x, o.y - w.rayLength, o.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world.rayTest(from, to, cb);
        if (cb.hasHit()) {
          ++outcome.rayHits;
          outcome.hitDistanceSum += cb.m_closestHitFraction * w.rayLength;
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

  double heightSum() const {
    double sum = 0.0;
    for (const RawCrate& c : crates) sum += c.position.y;
    return sum;
  }
};

inline void runRawBullet(benchmark::State& state, const Workload& w) {
  for (auto _ : state) {
    Outcome outcome;
    auto scene = std::make_unique<RawScene>(w);
    const auto start = std::chrono::steady_clock::now();
    scene->runFrames(outcome);
    const auto end = std::chrono::steady_clock::now();
    outcome.heightSum = scene->heightSum();
    report(state, w, std::chrono::duration<double>(end - start).count(), outcome);
    rawOutcome = outcome;
  }
}

// ---------------------------------------------------------------------------------------------
// Side by side, then compared

inline bool sameOutcome(const Workload& w, const Outcome& a, const Outcome& b) {
  return a.heightSum == b.heightSum && a.rayHits == b.rayHits &&
         std::abs(a.meanHitDistance() - b.meanHitDistance()) <= w.hitDistanceTolerance;
}

inline void print(const char* workload, const char* side, const Outcome& o) {
  std::printf("%s %-10s height sum %.6f, ray hits %ld, mean hit distance %.6f m\n", workload, side,
              o.heightSum, o.rayHits, o.meanHitDistance());
}

// Runs the registered rows interleaved (A, B, A, B, ...) unless the command line says
// otherwise, so a busy machine slows both alike; then prints both outcomes and whether they
// match. Exits with 1 when they differ.
inline int benchmarkMain(const char* workload, const Workload& w, int argc, char** argv) {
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
  print(workload, "engine", *engineOutcome);
  print(workload, "raw Bullet", *rawOutcome);
  const bool same = sameOutcome(w, *engineOutcome, *rawOutcome);
  std::printf("%s results %s\n", workload, same ? "match" : "DIFFER");
  return same ? 0 : 1;
}

}  // namespace w1
