#pragma once
// The game's random numbers: one seedable generator (PCG32) with a process-wide instance.
//
// Every mapping from raw bits to a range is done here, not by <random> distributions, so a seed
// gives the same sequence on every compiler and platform (replays, tests, debris layouts).
// Integer ranges are unbiased (rejection sampling, no modulo bias). Nothing allocates.
// Not thread-safe: use global() from the main thread and give worker code its own instance.

#include <cstdint>
#include <glm/glm.hpp>

namespace rh {

class Random {
 public:
  static constexpr uint64_t kDefaultSeed = 0x5eed5eedULL;

  Random() : Random(kDefaultSeed) {}
  explicit Random(uint64_t seed) { this->seed(seed); }

  // The shared generator for game code. Starts from kDefaultSeed until someone reseeds it.
  static Random& global();

  // Restarts the sequence: the same seed always gives the same draws.
  void seed(uint64_t seed);
  // As above on one of 2^63 independent streams, for systems that want a sequence of their
  // own that does not overlap with the default stream for the same seed.
  void seed(uint64_t seed, uint64_t stream);
  // Reseeds from std::random_device and the clock, for runs that should differ.
  void seedFromEntropy();

  // 32 raw bits.
  uint32_t nextUint32();

  // A float in [0, 1]; both 0 and 1 can come out (steps of 2^-24).
  float value01();

  // A float in [a, b], both ends reachable. The bounds may come in either order. Non-finite
  // bounds are a caller bug: they log an error and return a (or 0 when a is not finite).
  float rangeFloatInclusive(float a, float b);

  // An int in [a, b). Returns a when b <= a (an empty range has nothing else to offer).
  int rangeIntExclusive(int a, int b);

  // An int in [a, b], both ends reachable. The bounds may come in either order.
  int rangeIntInclusive(int a, int b);

  // A uniformly distributed point in the solid unit ball (length <= 1).
  glm::vec3 insideUnitSphere();
  // A uniformly distributed direction (length 1).
  glm::vec3 onUnitSphere();

 private:
  // Unbiased draw in [0, span) for span >= 1.
  uint32_t below(uint32_t span);

  uint64_t state_ = 0;
  uint64_t increment_ = 0;
};

}  // namespace rh
