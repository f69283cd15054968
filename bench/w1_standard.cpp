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

#include "w1_workload.h"

namespace {

constexpr int kStaticsX = 50;
constexpr int kStaticsZ = 40;
constexpr float kStaticSpacing = 3.0f;
constexpr int kStacksPerSide = 10;
constexpr float kStackSpacing = 2.0f;
constexpr int kStackHeight = 4;
constexpr float kCrateSize = 0.5f;
constexpr float kDropHeight = 0.35f;  // the lowest crate's centre: 0.1 m above the ground
constexpr float kCrateGap = 0.1f;
constexpr int kRaysPerSide = 8;
constexpr float kRayHeight = 4.0f;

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

w1::Workload standard() {
  w1::Workload w;
  w.gravity = 9.8f;
  w.linearDamping = 0.1f;
  w.angularDamping = 0.1f;
  w.friction = 1.0f;
  w.sleepLinear = 0.2f;
  w.sleepAngular = 0.2f;
  w.crateSize = kCrateSize;
  for (int i = 0; i < kStaticsX * kStaticsZ; ++i) w.statics.push_back(staticPosition(i));
  for (int s = 0; s < kStacksPerSide * kStacksPerSide; ++s) {
    for (int k = 0; k < kStackHeight; ++k) w.crates.push_back(crateStart(s, k));
  }
  for (int i = 0; i < kRaysPerSide * kRaysPerSide; ++i) w.rayOrigins.push_back(rayOrigin(i));
  w.rayLength = 20.0f;
  // On these rays the two means come within 0.2 mm; a millimetre is what the comparison allows.
  w.hitDistanceTolerance = 1e-3;
  return w;
}

const w1::Workload kStandard = standard();

void BM_W1Standard_Engine(benchmark::State& state) {
  w1::runEngine(state, kStandard);
}

void BM_W1Standard_RawBullet(benchmark::State& state) {
  w1::runRawBullet(state, kStandard);
}

// ---------------------------------------------------------------------------------------------
// The other two queries the game's bots lean on, in the same world once it has settled:
// every hit along a ray (line of fire through a crowd), and a sphere's closest hit (will a
// body fit through). Rays run across the stack rows at the crates' heights, through about
// ten crates each; timed alone, without the steps.

constexpr int kQueryRounds = 300;
constexpr int kQueriesPerRound = 64;
constexpr float kQueryLength = 30.0f;
constexpr float kSphereRadius = 0.2f;

struct QueryRay {
  glm::vec3 origin;
  glm::vec3 direction;
};
QueryRay queryRay(int i) {
  const int row = i % kStacksPerSide;
  const int level = (i / kStacksPerSide) % kStackHeight;
  const float z = crateStart(row * kStacksPerSide, 0).z + (i < 32 ? 0.1f : -0.15f);
  const float y = kCrateSize * 0.5f + (kCrateSize + 0.01f) * float(level) + 0.05f;
  const float side = i % 2 == 0 ? 1.0f : -1.0f;
  return {{-side * 0.5f * kQueryLength, y, z}, {side, 0.0f, 0.0f}};
}

struct QueryOutcome {
  long allHits = 0;
  double allDistanceSum = 0.0;
  long sphereHits = 0;
  double sphereDistanceSum = 0.0;
};
std::optional<QueryOutcome> engineQueries;
std::optional<QueryOutcome> rawQueries;

void reportQueries(benchmark::State& state, double seconds, const QueryOutcome& o) {
  state.SetIterationTime(seconds);
  state.counters["us_per_round"] = seconds / kQueryRounds * 1e6;
  state.counters["all_hits"] = double(o.allHits);
  state.counters["sphere_hits"] = double(o.sphereHits);
}

// Settled: every crate asleep, as after the main rows' first 122 steps.
constexpr int kSettleFrames = 600;

void BM_W1StandardQueries_Engine(benchmark::State& state) {
  for (auto _ : state) {
    w1::EngineScene scene(kStandard);
    scene.engine.runFrames(kSettleFrames, kStandard.frameTime);
    QueryOutcome o;
    std::vector<rh::RaycastHit> hits;
    hits.reserve(64);
    rh::RaycastHit hit;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kQueryRounds; ++round) {
      for (int i = 0; i < kQueriesPerRound; ++i) {
        const QueryRay q = queryRay(i);
        const int n = scene.world.raycastAll({q.origin, q.direction}, kQueryLength, hits);
        o.allHits += n;
        for (const rh::RaycastHit& h : hits) o.allDistanceSum += h.distance;
        const glm::vec3 up(0.0f, 0.1f, 0.0f);
        if (scene.world.sphereCast({q.origin + up, q.direction}, kSphereRadius, kQueryLength,
                                   hit)) {
          ++o.sphereHits;
          o.sphereDistanceSum += hit.distance;
        }
      }
    }
    const auto end = std::chrono::steady_clock::now();
    reportQueries(state, std::chrono::duration<double>(end - start).count(), o);
    engineQueries = o;
  }
}

void BM_W1StandardQueries_RawBullet(benchmark::State& state) {
  for (auto _ : state) {
    w1::Workload settle = kStandard;
    settle.frames = kSettleFrames;
    settle.rayOrigins.clear();
    auto scene = std::make_unique<w1::RawScene>(settle);
    w1::Outcome unused;
    scene->runFrames(unused);
    QueryOutcome o;
    btSphereShape sphere(kSphereRadius);
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kQueryRounds; ++round) {
      for (int i = 0; i < kQueriesPerRound; ++i) {
        const QueryRay q = queryRay(i);
        const glm::vec3 to = q.origin + q.direction * kQueryLength;
        btCollisionWorld::AllHitsRayResultCallback all(
            btVector3(q.origin.x, q.origin.y, q.origin.z), btVector3(to.x, to.y, to.z));
        scene->world.rayTest(all.m_rayFromWorld, all.m_rayToWorld, all);
        o.allHits += all.m_hitFractions.size();
        for (int k = 0; k < all.m_hitFractions.size(); ++k) {
          o.allDistanceSum += all.m_hitFractions[k] * kQueryLength;
        }
        const btVector3 from(q.origin.x, q.origin.y + 0.1f, q.origin.z);
        const btVector3 end(to.x, to.y + 0.1f, to.z);
        btCollisionWorld::ClosestConvexResultCallback closest(from, end);
        scene->world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                     btTransform(btQuaternion::getIdentity(), end), closest);
        if (closest.hasHit()) {
          ++o.sphereHits;
          o.sphereDistanceSum += closest.m_closestHitFraction * kQueryLength;
        }
      }
    }
    const auto end = std::chrono::steady_clock::now();
    reportQueries(state, std::chrono::duration<double>(end - start).count(), o);
    rawQueries = o;
  }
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

BENCHMARK(BM_W1StandardQueries_Engine)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(false);
BENCHMARK(BM_W1StandardQueries_RawBullet)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(false);

namespace {

// The same hits, their distances within Bullet's stopping distance; sphere casts go through
// Bullet's own sweep on both sides, so their distances must agree to the bit.
bool sameQueries(const QueryOutcome& a, const QueryOutcome& b) {
  const double meanA = a.allHits ? a.allDistanceSum / double(a.allHits) : 0.0;
  const double meanB = b.allHits ? b.allDistanceSum / double(b.allHits) : 0.0;
  return a.allHits == b.allHits && std::abs(meanA - meanB) <= 0.011 &&
         a.sphereHits == b.sphereHits && a.sphereDistanceSum == b.sphereDistanceSum;
}

void printQueries(const char* side, const QueryOutcome& o) {
  std::printf(
      "W1 standard queries %-10s all-hits %ld (distance sum %.6f m), sphere hits %ld "
      "(distance sum %.6f m)\n",
      side, o.allHits, o.allDistanceSum, o.sphereHits, o.sphereDistanceSum);
}

}  // namespace

int main(int argc, char** argv) {
  int result = w1::benchmarkMain("W1 standard", kStandard, argc, argv);
  if (!engineQueries || !rawQueries) return result;  // a filter ran only one of them
  printQueries("engine", *engineQueries);
  printQueries("raw Bullet", *rawQueries);
  const bool same = sameQueries(*engineQueries, *rawQueries);
  std::printf("W1 standard queries %s\n", same ? "match" : "DIFFER");
  return same ? result : 1;
}
