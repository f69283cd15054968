// Workload W1: the physics of a busy level, once through the engine and once written straight
// against Bullet, to measure what the engine's physics layer costs on top.
//
//   a 200 x 1 x 200 m ground box; 2,000 static 1 m boxes on a grid (walls and idle props);
//   400 dynamic 0.5 m boxes of mass 1 dropped in stacks of 4 on a 10 x 10 grid; 200 objects
//   walking towards random targets, a new one every second; 64 downward 20 m ray casts per
//   frame over the stacks; 1/60 s frames, 0.02 s physics steps, 3,000 frames; the engine's
//   default body settings (no drag, angular drag 0.05, friction 0.5, Bullet's sleep speeds).
//
// Both versions build the same Bullet world (same settings, objects, order and step schedule),
// so they simulate exactly the same thing: the program prints both outcomes and exits with 1
// when the ray hits or the final height sum differ, or the mean hit distances by more than
// Bullet's 1 cm stopping distance (its rays stop up to that short of a surface, the engine's
// exact tests do not; on these rays the means are about 5 mm apart). The figure to compare is
// us_per_frame: the median of the repetitions, and their minimum, which is steadier on a busy
// machine. The standard workload (bench/w1_standard.cpp) is the one to quote against others.

#include <algorithm>

#include "w1_workload.h"

namespace {

constexpr int kStaticsX = 50;
constexpr int kStaticsZ = 40;
constexpr int kStacks = 10;  // per side
constexpr int kStackHeight = 4;
constexpr int kRays = 64;

// Statics sit on the 4 m grid at odd multiples of 2 m, stacks at multiples of 4 m, so every
// stack stands in a gap 2 m from its neighbours.
glm::vec3 staticPosition(int i) {
  return {-98.0f + 4.0f * float(i % kStaticsX), 0.5f, -78.0f + 4.0f * float(i / kStaticsX)};
}
glm::vec3 stackBoxPosition(int stack, int level) {
  return {-20.0f + 4.0f * float(stack % kStacks), 1.0f + 0.6f * float(level),
          -20.0f + 4.0f * float(stack / kStacks)};
}

w1::Workload busyLevel() {
  w1::Workload w;
  w.gravity = 9.81f;
  w.angularDamping = 1.0f - std::exp(-0.05f);  // a Rigidbody's default angular drag
  for (int i = 0; i < kStaticsX * kStaticsZ; ++i) w.statics.push_back(staticPosition(i));
  for (int s = 0; s < kStacks * kStacks; ++s) {
    for (int k = 0; k < kStackHeight; ++k) w.crates.push_back(stackBoxPosition(s, k));
  }
  for (int i = 0; i < kRays; ++i) {
    const glm::vec3 p = stackBoxPosition(i, 0);
    w.rayOrigins.push_back({p.x + 0.1f, w.rayLength, p.z - 0.1f});
  }
  return w;
}

const w1::Workload kBusyLevel = busyLevel();

void BM_W1_Engine(benchmark::State& state) {
  w1::runEngine(state, kBusyLevel);
}

void BM_W1_RawBullet(benchmark::State& state) {
  w1::runRawBullet(state, kBusyLevel);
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

int main(int argc, char** argv) {
  return w1::benchmarkMain("W1", kBusyLevel, argc, argv);
}
