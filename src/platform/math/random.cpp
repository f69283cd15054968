#include "platform/math/random.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "platform/log/log.h"

namespace rh {
namespace {

constexpr uint64_t kPcgMultiplier = 6364136223846793005ULL;
// The default stream, so that a seed alone names one sequence.
constexpr uint64_t kDefaultStream = 0xda3e39cb94b95bdbULL;

constexpr uint32_t kFloatSteps = 1u << 24;  // every multiple of 2^-24 in [0, 1] is exact in float

}  // namespace

Random& Random::global() {
  static Random instance;
  return instance;
}

void Random::seed(uint64_t seed) {
  this->seed(seed, kDefaultStream);
}

void Random::seed(uint64_t seed, uint64_t stream) {
  // PCG's recommended initialisation: step once from zero, add the seed, step again.
  // The increment must be odd; the stream picks which odd number.
  state_ = 0;
  increment_ = (stream << 1u) | 1u;
  nextUint32();
  state_ += seed;
  nextUint32();
}

void Random::seedFromEntropy() {
  std::random_device device;
  const uint64_t fromDevice = (static_cast<uint64_t>(device()) << 32) ^ device();
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  seed(fromDevice ^ static_cast<uint64_t>(ticks));
}

uint32_t Random::nextUint32() {
  // PCG32, XSH-RR output: xorshift the high bits, then a state-dependent rotation.
  const uint64_t old = state_;
  state_ = old * kPcgMultiplier + increment_;
  const auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rotation = static_cast<uint32_t>(old >> 59u);
  return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

uint32_t Random::below(uint32_t span) {
  // Reject the lowest (2^32 mod span) raw values so every residue is equally likely.
  const uint32_t threshold = (0u - span) % span;
  for (;;) {
    const uint32_t raw = nextUint32();
    if (raw >= threshold) return raw % span;
  }
}

float Random::value01() {
  // kFloatSteps + 1 equally likely values, so 1 itself is as reachable as 0.
  return static_cast<float>(below(kFloatSteps + 1)) / static_cast<float>(kFloatSteps);
}

float Random::rangeFloatInclusive(float a, float b) {
  if (!std::isfinite(a) || !std::isfinite(b)) {
    Log::error("Random::rangeFloatInclusive: bounds must be finite numbers");
    return std::isfinite(a) ? a : 0.0f;
  }
  const double t = value01();
  // Weighted form so t == 0 gives exactly a and t == 1 exactly b. In double both products are
  // exact (24 x 25 bits) and nothing overflows, and rounding the sum cannot step past a float
  // bound, so the result never leaves [a, b].
  const double value = static_cast<double>(a) * (1.0 - t) + static_cast<double>(b) * t;
  return static_cast<float>(value);
}

int Random::rangeIntExclusive(int a, int b) {
  if (b <= a) return a;
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);  // in [1, 2^32 - 1]
  return static_cast<int>(static_cast<int64_t>(a) + below(span));
}

int Random::rangeIntInclusive(int a, int b) {
  if (b < a) {
    const int swap = a;
    a = b;
    b = swap;
  }
  const int64_t span = static_cast<int64_t>(b) - a + 1;  // in [1, 2^32]
  const uint32_t offset = span > UINT32_MAX ? nextUint32() : below(static_cast<uint32_t>(span));
  return static_cast<int>(static_cast<int64_t>(a) + offset);
}

glm::vec3 Random::insideUnitSphere() {
  // Rejection from the enclosing cube keeps the distribution uniform; about 1.9 tries on
  // average. The cap only guards against an endless loop and is never reached in practice.
  for (int attempt = 0; attempt < 64; ++attempt) {
    const glm::vec3 p(rangeFloatInclusive(-1.0f, 1.0f), rangeFloatInclusive(-1.0f, 1.0f),
                      rangeFloatInclusive(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
  return glm::vec3(0.0f);
}

glm::vec3 Random::onUnitSphere() {
  // A uniform height and a uniform angle around it give a uniform point on the sphere.
  const float z = rangeFloatInclusive(-1.0f, 1.0f);
  const float angle = value01() * 6.28318530717958647692f;
  const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return glm::normalize(glm::vec3(ring * std::cos(angle), ring * std::sin(angle), z));
}

}  // namespace rh
