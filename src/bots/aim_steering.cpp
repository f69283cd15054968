/*
 * Works out how far a view is from a wanted direction and turns that into one frame's mouse
 * movement. aimError gives yaw and pitch errors in degrees, and AimSteering::step eases each
 * within the speed limit before dividing by the sensitivity.
 */
#include "bots/aim_steering.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

constexpr float kDegreesPerRadian = 57.29577951f;
constexpr float kTiny = 1e-6f;

float pitchOf(const glm::vec3& unit) {
  // The clamp keeps a rounding excess out of asin, which would return NaN.
  return std::asin(std::clamp(-unit.y, -1.0f, 1.0f)) * kDegreesPerRadian;
}

float easedStep(float error, float maxStep, const AimSteering& s) {
  // A share of the error alone would never quite reach zero, hence the snap. At 60 frames a second
  // the default limit is 6 degrees: an error of 10 gives 3.5, one of 20 gives 6.
  if (std::fabs(error) <= s.snapDegrees) return std::clamp(error, -maxStep, maxStep);
  return std::clamp(error * s.shareOfErrorPerFrame, -maxStep, maxStep);
}

}  // namespace

AimError aimError(const glm::vec3& forward, const glm::vec3& wanted) {
  AimError e;
  if (glm::length(forward) < kTiny || glm::length(wanted) < kTiny) return e;
  const glm::vec3 f = glm::normalize(forward);
  const glm::vec3 w = glm::normalize(wanted);
  const glm::vec2 fh(f.x, f.z);
  const glm::vec2 wh(w.x, w.z);
  if (glm::length(fh) > kTiny && glm::length(wh) > kTiny) {
    // Turning by a positive angle about +Y takes +Z towards +X.
    const float cross = fh.y * wh.x - fh.x * wh.y;
    const float dot = fh.x * wh.x + fh.y * wh.y;
    // From +Z to +X cross is 1 and dot 0, giving +90. atan2 stays within half a turn, so the
    // shorter way round is taken.
    e.yawDegrees = std::atan2(cross, dot) * kDegreesPerRadian;
  }
  e.pitchDegrees = pitchOf(w) - pitchOf(f);
  return e;
}

MouseDelta AimSteering::step(const AimError& error, float seconds, float lookSensitivity) const {
  MouseDelta d;
  if (std::fabs(lookSensitivity) < kTiny || !(seconds > 0.0f)) return d;
  const float maxStep = maxDegreesPerSecond * seconds;
  d.x = easedStep(error.yawDegrees, maxStep, *this) / lookSensitivity;
  d.y = -easedStep(error.pitchDegrees, maxStep, *this) / lookSensitivity;
  return d;
}

}  // namespace game
