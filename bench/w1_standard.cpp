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
  return w1::benchmarkMain("W1 standard", kStandard, argc, argv);
}
