#pragma once
// Game math helpers on top of GLM: stepping, interpolation, springs, Euler angles, noise and
// rounding. All of it is allocation-free and safe to call every frame.
//
// Coordinate convention (shared with Transform): left-handed, +X right, +Y up, +Z forward.
// Angles in this API are degrees.
//
// Euler angles (x = pitch, y = yaw, z = roll) are applied roll about Z first, then pitch about
// X, then yaw about Y, so yaw is the outermost rotation: q = yaw(Y) * pitch(X) * roll(Z).
// Each turn follows the left-hand rule of this coordinate system, which means:
//   yaw +90   turns forward (0,0,1) to the right, (1,0,0);
//   pitch +90 turns forward (0,0,1) down, (0,-1,0);
//   roll +90  turns right (1,0,0) up, (0,1,0).
// Euler angles produced by quatToEulerDegrees are in [0, 360).
//
// Ordinary arithmetic helpers (lerp, moveTowards, ...) let NaN through like any float
// expression; helpers that must return a usable number (noise, integer rounding) document
// their fallback for non-finite input.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

namespace rh {

inline constexpr float kNoSpeedLimit = std::numeric_limits<float>::infinity();

// --- Stepping and interpolation -----------------------------------------------------------

// Moves current towards target by at most maxDistance, never past it; returns target exactly
// once it is within reach. A negative maxDistance is treated as zero (no movement).
float moveTowards(float current, float target, float maxDistance);
glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance);

float clamp01(float value);

// t is clamped to [0, 1].
float lerp(float a, float b, float t);
glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t);
float lerpUnclamped(float a, float b, float t);
glm::vec3 lerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t);

// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float inverseLerp(float a, float b, float value);

// Normalised linear blend of rotations along the shorter arc; t clamped to [0, 1].
// Cheaper than slerp, with a slightly uneven angular speed.
glm::quat nlerp(const glm::quat& a, const glm::quat& b, float t);
// Constant angular speed blend along the shorter arc; t clamped to [0, 1].
glm::quat slerp(const glm::quat& a, const glm::quat& b, float t);

// --- Springs ------------------------------------------------------------------------------

// A critically damped spring towards target that reaches it in roughly smoothTime seconds,
// without overshooting. velocity is the caller's state, carried between calls. maxSpeed caps
// the speed; negative counts as zero. A non-positive deltaTime leaves everything unchanged.
// Pass kNoSpeedLimit for an uncapped spring. A smoothTime below 1e-4 counts as 1e-4.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float maxSpeed, float deltaTime);

// --- Angles and rotations -----------------------------------------------------------------

// See the convention at the top of this file.
glm::quat eulerDegreesToQuat(const glm::vec3& degrees);
// Inverse of eulerDegreesToQuat; each angle in [0, 360). At straight up/down (pitch 90/270)
// yaw and roll turn about the same axis, so the whole turn is reported as yaw with roll 0.
// The quaternion need not be unit length; a zero quaternion gives (0, 0, 0).
glm::vec3 quatToEulerDegrees(const glm::quat& rotation);

// The signed shortest turn from a to b, in degrees, in (-180, 180].
float deltaAngle(float a, float b);
// An angle in degrees wrapped into [0, 360).
float wrapDegrees(float degrees);

// --- Noise and rounding -------------------------------------------------------------------

// 2D gradient noise in [0, 1], 0.5 at every integer lattice point, smooth everywhere and
// repeating every 256 units on each axis. Non-finite input gives 0.5.
float perlinNoise(float x, float y);

// Rounds to the nearest integer, ties to the even neighbour: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2,
// -0.5 -> -0. Independent of the floating point rounding mode. NaN and infinities pass through.
float roundHalfToEven(float value);
// As above, as an int. Values beyond the int range saturate and NaN gives 0; both log an error.
int roundToIntHalfToEven(float value);

// True when a and b differ by at most one part in a million of the larger magnitude, or by at
// most 1e-6 near zero (so values that should be zero compare equal to 0).
bool approximately(float a, float b);

}  // namespace rh
