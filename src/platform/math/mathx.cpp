#include "platform/math/mathx.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/log/log.h"

namespace rh {
namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

glm::quat identityQuat() {
  return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace

// --- Stepping and interpolation -----------------------------------------------------------

float moveTowards(float current, float target, float maxDistance) {
  const float gap = target - current;
  if (std::fabs(gap) <= maxDistance) return target;
  if (maxDistance <= 0.0f) return current;
  return current + std::copysign(maxDistance, gap);
}

glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance) {
  const glm::vec3 gap = target - current;
  const float distance = glm::length(gap);
  if (distance <= maxDistance || distance == 0.0f) return target;
  if (maxDistance <= 0.0f) return current;
  return current + gap * (maxDistance / distance);
}

float clamp01(float value) {
  return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

float lerp(float a, float b, float t) {
  return lerpUnclamped(a, b, clamp01(t));
}

glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t) {
  return lerpUnclamped(a, b, clamp01(t));
}

float lerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}

glm::vec3 lerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t) {
  return a + (b - a) * t;
}

float inverseLerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  return clamp01((value - a) / (b - a));
}

glm::quat nlerp(const glm::quat& a, const glm::quat& b, float t) {
  t = clamp01(t);
  // q and -q are the same rotation; pick the sign that makes the blend take the short way.
  const glm::quat end = glm::dot(a, b) < 0.0f ? -b : b;
  const glm::quat blended = a * (1.0f - t) + end * t;
  const float lengthSquared = glm::dot(blended, blended);
  if (!(lengthSquared > 1e-12f)) return identityQuat();
  return blended * (1.0f / std::sqrt(lengthSquared));
}

glm::quat slerp(const glm::quat& a, const glm::quat& b, float t) {
  t = clamp01(t);
  const float lengthA = glm::length(a);
  const float lengthB = glm::length(b);
  if (!(lengthA > 1e-6f) || !(lengthB > 1e-6f)) return identityQuat();
  const glm::quat from = a / lengthA;
  glm::quat to = b / lengthB;
  float cosAngle = glm::dot(from, to);
  if (cosAngle < 0.0f) {
    to = -to;
    cosAngle = -cosAngle;
  }
  // Nearly equal rotations: the sine below would vanish, and nlerp is exact enough there.
  if (cosAngle > 0.9995f) return nlerp(from, to, t);
  const float angle = std::acos(cosAngle);
  const float sinAngle = std::sin(angle);
  const glm::quat result =
      from * (std::sin((1.0f - t) * angle) / sinAngle) + to * (std::sin(t * angle) / sinAngle);
  return glm::normalize(result);
}

// --- Springs ------------------------------------------------------------------------------
// Both versions integrate a critically damped spring with the usual closed-form step: the
// exact decay exp(-omega * dt) is replaced by a cubic Pade-style approximation that stays
// stable for any dt. The target is pulled closer first when maxSpeed would be exceeded, and a
// final check snaps to the target rather than letting rounding carry the value past it.

namespace {

struct SpringStep {
  float omega;
  float decay;
};

SpringStep springStep(float smoothTime, float deltaTime) {
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  return {omega, 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x)};
}

}  // namespace

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = std::fmax(1e-4f, smoothTime);
  const SpringStep step = springStep(smoothTime, deltaTime);

  const float maxChange = std::fmax(0.0f, maxSpeed) * smoothTime;
  float change = current - target;
  change = change > maxChange ? maxChange : (change < -maxChange ? -maxChange : change);
  const float reachableTarget = current - change;

  const float pull = (velocity + step.omega * change) * deltaTime;
  velocity = (velocity - step.omega * pull) * step.decay;
  float output = reachableTarget + (change + pull) * step.decay;

  if ((target - current) * (output - target) > 0.0f) {
    output = target;
    velocity = 0.0f;
  }
  return output;
}

glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float maxSpeed, float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = std::fmax(1e-4f, smoothTime);
  const SpringStep step = springStep(smoothTime, deltaTime);

  const float maxChange = std::fmax(0.0f, maxSpeed) * smoothTime;
  glm::vec3 change = current - target;
  const float changeLength = glm::length(change);
  if (changeLength > maxChange) change *= maxChange / changeLength;
  const glm::vec3 reachableTarget = current - change;

  const glm::vec3 pull = (velocity + step.omega * change) * deltaTime;
  velocity = (velocity - step.omega * pull) * step.decay;
  glm::vec3 output = reachableTarget + (change + pull) * step.decay;

  if (glm::dot(target - current, output - target) > 0.0f) {
    output = target;
    velocity = glm::vec3(0.0f);
  }
  return output;
}

// --- Angles and rotations -----------------------------------------------------------------

float wrapDegrees(float degrees) {
  double wrapped = std::fmod(static_cast<double>(degrees), 360.0);
  if (wrapped < 0.0) wrapped += 360.0;
  float result = static_cast<float>(wrapped);
  if (result >= 360.0f) result = 0.0f;  // 359.99999999 rounds up to 360 in float
  return result + 0.0f;                 // turns -0 into +0
}

float deltaAngle(float a, float b) {
  double delta = std::fmod(static_cast<double>(b) - static_cast<double>(a), 360.0);
  if (delta > 180.0) {
    delta -= 360.0;
  } else if (delta <= -180.0) {
    delta += 360.0;
  }
  const float result = static_cast<float>(delta);
  return result <= -180.0f ? 180.0f : result;  // -179.99999999 rounds to -180 in float
}

glm::quat eulerDegreesToQuat(const glm::vec3& degrees) {
  // Double precision keeps large angles (e.g. 719 degrees) as exact as small ones.
  const glm::dvec3 radians = glm::dvec3(degrees) * kDegToRad;
  const glm::dquat yaw = glm::angleAxis(radians.y, glm::dvec3(0.0, 1.0, 0.0));
  const glm::dquat pitch = glm::angleAxis(radians.x, glm::dvec3(1.0, 0.0, 0.0));
  const glm::dquat roll = glm::angleAxis(radians.z, glm::dvec3(0.0, 0.0, 1.0));
  const glm::dquat q = yaw * pitch * roll;
  return glm::quat(static_cast<float>(q.w), static_cast<float>(q.x), static_cast<float>(q.y),
                   static_cast<float>(q.z));
}

glm::vec3 quatToEulerDegrees(const glm::quat& rotation) {
  glm::dquat q(rotation.w, rotation.x, rotation.y, rotation.z);
  const double lengthSquared = glm::dot(q, q);
  if (!(lengthSquared > 1e-24) || !std::isfinite(lengthSquared)) return glm::vec3(0.0f);
  q = q * (1.0 / std::sqrt(lengthSquared));

  // The entries of R = Ry(yaw) * Rx(pitch) * Rz(roll) that the angles are read back from
  // (mRC = row R, column C):
  //   m02 = sin(yaw)cos(pitch)  m22 = cos(yaw)cos(pitch)  m12 = -sin(pitch)
  //   m10 = cos(pitch)sin(roll) m11 = cos(pitch)cos(roll)
  const double m00 = 1.0 - 2.0 * (q.y * q.y + q.z * q.z);
  const double m02 = 2.0 * (q.x * q.z + q.w * q.y);
  const double m10 = 2.0 * (q.x * q.y + q.w * q.z);
  const double m11 = 1.0 - 2.0 * (q.x * q.x + q.z * q.z);
  const double m12 = 2.0 * (q.y * q.z - q.w * q.x);
  const double m20 = 2.0 * (q.x * q.z - q.w * q.y);
  const double m22 = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);

  const double cosPitch = std::sqrt(m02 * m02 + m22 * m22);
  const double pitch = std::atan2(-m12, cosPitch);  // better conditioned than asin near +-90
  double yaw = 0.0;
  double roll = 0.0;
  if (cosPitch > 1e-5) {
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: yaw and roll spin about the same axis. With roll = 0,
    // m00 = cos(yaw) and m20 = -sin(yaw).
    yaw = std::atan2(-m20, m00);
  }
  return glm::vec3(wrapDegrees(static_cast<float>(pitch * kRadToDeg)),
                   wrapDegrees(static_cast<float>(yaw * kRadToDeg)),
                   wrapDegrees(static_cast<float>(roll * kRadToDeg)));
}

// --- Noise --------------------------------------------------------------------------------

namespace {

constexpr int kNoisePeriod = 256;

// The lattice hash: a fixed shuffle of 0..255, stored twice so corner lookups never wrap.
// Built at compile time from a fixed seed so the noise field is identical everywhere.
constexpr std::array<uint8_t, 2 * kNoisePeriod> makeNoisePermutation() {
  std::array<uint8_t, 2 * kNoisePeriod> table{};
  for (int i = 0; i < kNoisePeriod; ++i) table[i] = static_cast<uint8_t>(i);
  uint64_t state = 0x7a3f9c1d2b4e6f81ULL;
  for (int i = kNoisePeriod - 1; i > 0; --i) {
    // splitmix64 step
    state += 0x9e3779b97f4a7c15ULL;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    const int j = static_cast<int>(z % static_cast<uint64_t>(i + 1));
    const uint8_t swap = table[i];
    table[i] = table[j];
    table[j] = swap;
  }
  for (int i = 0; i < kNoisePeriod; ++i) table[kNoisePeriod + i] = table[i];
  return table;
}

constexpr std::array<uint8_t, 2 * kNoisePeriod> kNoisePermutation = makeNoisePermutation();

// Eight unit gradients: the axes and the diagonals.
struct Gradient {
  float x;
  float y;
};
constexpr float kDiagonal = 0.70710678118654752f;
constexpr std::array<Gradient, 8> kNoiseGradients = {{{1.0f, 0.0f},
                                                      {-1.0f, 0.0f},
                                                      {0.0f, 1.0f},
                                                      {0.0f, -1.0f},
                                                      {kDiagonal, kDiagonal},
                                                      {-kDiagonal, kDiagonal},
                                                      {kDiagonal, -kDiagonal},
                                                      {-kDiagonal, -kDiagonal}}};

float cornerInfluence(int cornerX, int cornerY, float offsetX, float offsetY) {
  const int hash = kNoisePermutation[kNoisePermutation[cornerX] + cornerY];
  const Gradient& gradient = kNoiseGradients[hash & 7];
  return gradient.x * offsetX + gradient.y * offsetY;
}

// 6t^5 - 15t^4 + 10t^3: flat first and second derivatives at the cell edges, so the noise has
// no visible creases along lattice lines.
float fade(float t) {
  return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// Splits a coordinate into a lattice cell in [0, 256) and the offset inside it, without ever
// converting an out-of-range float to int.
void splitCoordinate(float value, int& cell, float& offset) {
  const double whole = std::floor(static_cast<double>(value));
  offset = static_cast<float>(static_cast<double>(value) - whole);
  const double wrapped = whole - kNoisePeriod * std::floor(whole / kNoisePeriod);
  cell = static_cast<int>(wrapped) & (kNoisePeriod - 1);
}

}  // namespace

float perlinNoise(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  int cellX = 0;
  int cellY = 0;
  float fx = 0.0f;
  float fy = 0.0f;
  splitCoordinate(x, cellX, fx);
  splitCoordinate(y, cellY, fy);

  const float n00 = cornerInfluence(cellX, cellY, fx, fy);
  const float n10 = cornerInfluence(cellX + 1, cellY, fx - 1.0f, fy);
  const float n01 = cornerInfluence(cellX, cellY + 1, fx, fy - 1.0f);
  const float n11 = cornerInfluence(cellX + 1, cellY + 1, fx - 1.0f, fy - 1.0f);
  const float u = fade(fx);
  const float v = fade(fy);
  const float noise = lerpUnclamped(lerpUnclamped(n00, n10, u), lerpUnclamped(n01, n11, u), v);

  // With unit gradients 2D gradient noise stays within +-sqrt(2)/2; scale that onto [0, 1].
  return clamp01(0.5f + noise * kDiagonal);
}

// --- Rounding -----------------------------------------------------------------------------

float roundHalfToEven(float value) {
  // From 2^23 up every float is already a whole number (and NaN/inf have nothing to round).
  if (!(std::fabs(value) < 8388608.0f)) return value;
  float rounded = std::floor(value);
  const float fraction = value - rounded;  // exact below 2^23
  if (fraction > 0.5f || (fraction == 0.5f && std::fmod(rounded, 2.0f) != 0.0f)) {
    rounded += 1.0f;
  }
  return rounded == 0.0f ? std::copysign(0.0f, value) : rounded;
}

int roundToIntHalfToEven(float value) {
  if (std::isnan(value)) {
    Log::error("roundToIntHalfToEven: NaN has no integer value, using 0");
    return 0;
  }
  const float rounded = roundHalfToEven(value);
  if (rounded >= 2147483648.0f) {
    Log::error("roundToIntHalfToEven: value too large for int, saturating");
    return INT_MAX;
  }
  if (rounded < -2147483648.0f) {
    Log::error("roundToIntHalfToEven: value too small for int, saturating");
    return INT_MIN;
  }
  return static_cast<int>(rounded);
}

bool approximately(float a, float b) {
  if (a == b) return true;
  const float tolerance = std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), 1e-6f);
  return std::fabs(a - b) <= tolerance;
}

}  // namespace rh
