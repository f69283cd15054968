#pragma once
// Time readings of the current frame, read once at the start of the frame.

#include <cstdint>

namespace rh {

// Accumulated frame times drift by a few ulps; a wait that is due "now" must not slip a frame.
inline constexpr double kWaitEpsilon = 1e-6;

struct TimeInfo {
  float timeScale = 1.0f;
  double frameTime =
      0.0;  // scaled seconds of this frame (Engine::deltaTime() gives the step in physics)
  double realFrameTime = 0.0;  // unscaled seconds of this frame
  double gameTime = 0.0;       // scaled seconds since start
  double sceneTime = 0.0;      // scaled seconds since the current scene loaded
  double realTime = 0.0;       // unscaled seconds since start
  uint64_t frameCount = 0;     // frames begun so far
  double physicsStep = 0.02;   // fixed physics step, in game time
  int maxPhysicsStepsPerFrame = 8;
  bool inPhysicsStep = false;
};

}  // namespace rh
