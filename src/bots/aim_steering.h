#pragma once
// How far to move the mouse to turn a first-person view towards a direction, the way a player
// eases the crosshair onto a target: a share of the remaining angle each frame, never faster
// than a hand can turn. The walker turns by "Mouse X" * lookSensitivity degrees about the world
// up axis (positive turns right) and pitches by -"Mouse Y" * lookSensitivity (positive looks
// up), so the deltas are the wanted angles divided by the sensitivity.

#include <glm/glm.hpp>

namespace game {

struct AimError {
  float yawDegrees = 0;    // positive: the wanted direction is to the right
  float pitchDegrees = 0;  // positive: the wanted direction is lower
};

// The angles from `forward` to `wanted` (both need not be unit length). A direction straight up
// or down has no horizontal part; its yaw error is 0.
AimError aimError(const glm::vec3& forward, const glm::vec3& wanted);

struct MouseDelta {
  float x = 0;
  float y = 0;
};

struct AimSteering {
  float shareOfErrorPerFrame = 0.35f;  // of the remaining angle, each frame
  float maxDegreesPerSecond = 360.0f;  // the fastest turn
  float snapDegrees = 0.05f;           // below this the rest of the angle is taken at once

  // The mouse deltas for one frame of `seconds`; zero when the sensitivity cannot turn the view.
  MouseDelta step(const AimError& error, float seconds, float lookSensitivity) const;
};

}  // namespace game
