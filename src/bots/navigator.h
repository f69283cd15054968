#pragma once
// Walks the autopilot to a place from which its target can be shot, as a player would with
// the mouse and the walk keys: a route from the route planner (searched again every couple of
// seconds, or when the target changes), followed waypoint by waypoint, turning towards the next
// one and walking only while facing its way. Past the route's end it heads straight on. A search
// does at most kSearchWorkPerFrame of work a frame; the walker waits while a longer one goes on.
//
// Getting stuck is judged once a second: a walker that spent most of that second walking but
// has hardly moved remembers the spot it bumped into (routes keep off it for a while), steps
// back and searches again; after a few tries it gives the target up.

#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "bots/aim_steering.h"
#include "bots/route_planner.h"
#include "bots/shot_targets.h"
#include "platform/engine/handle.h"

namespace rh {
class SceneObject;
class VirtualInput;
}  // namespace rh

namespace game {

class WalkProbe;

// Eases the view from `forward` towards `wanted` by one frame's mouse movement. With the
// player's look inverted the vertical movement is written the other way round, so the view still
// turns towards `wanted`.
void steerView(const AimSteering& steering, rh::VirtualInput& input, const glm::vec3& forward,
               const glm::vec3& wanted, float sensitivity, float seconds, bool invertY);

class Navigator {
 public:
  static constexpr float kWalkFacingDegrees = 25;  // walks only when facing its way this well
  static constexpr float kWaypointReach = 0.3f;    // metres
  static constexpr double kReplanSeconds = 2.0;    // game time between route searches
  static constexpr double kStuckSeconds = 1.0;     // without progress: search again
  static constexpr float kStuckDistance = 0.2f;
  static constexpr double kBackOffSeconds = 0.4;  // stepping back after bumping into something
  static constexpr float kBumpAhead = 0.45f;      // the spot bumped into, ahead of the feet
  static constexpr float kBumpRadius = 0.35f;     // routes keep off it by this much
  static constexpr double kBumpMemorySeconds = 20;
  // Route search work per frame, in rays cast and questions asked: 1.5 ms or so of a release
  // build on an idle machine. The longest searches of the campaign cast some 65 000 rays, about
  // 25 frames; most take one or two.
  static constexpr int64_t kSearchWorkPerFrame = 2500;

  enum class Step {
    Walking,     // on its way (or stepping back)
    NoRoute,     // no place that sees the target could be reached
    CannotPass,  // stuck too often on the way
  };

  Navigator();
  void reset();  // a new scene

  // Spots bumped into, for the walk probe to keep routes off.
  const std::vector<glm::vec3>& bumpedSpots() const { return bumpedSpots_; }
  // Forgets the spots bumped into longer ago than the memory lasts.
  void forgetOldBumps(double now);
  // A way has opened there (a door): the spots bumped into near it are forgotten and the route
  // is searched again.
  void wayOpenedAt(const glm::vec3& place, float radius);

  // One frame of walking towards a place that sees `goal`. `now` is game time, `frameSeconds`
  // the real frame time the view turns in.
  Step walkTowards(rh::VirtualInput& input, const ShotTarget& goal, WalkProbe& probe,
                   const glm::vec3& feet, const rh::SceneObject& eye, float sensitivity, double now,
                   float frameSeconds);

  const AimSteering& steering() const { return steering_; }
  void setInvertY(bool invert) { invertY_ = invert; }  // the player's look setting

 private:
  void rememberBump(const glm::vec3& feet, double now);
  void forgetBump(size_t i);

  AimSteering steering_;
  bool invertY_ = false;
  RoutePlanner planner_;
  rh::ObjectRef routeTarget_;  // the target the route leads to
  std::vector<glm::vec3> route_;
  size_t routeIndex_ = 0;
  double routePlannedAt_ = -1e9;
  glm::vec3 progressMark_{0.0f};
  double progressMarkAt_ = 0;
  int framesSinceMark_ = 0;
  int walkingFramesSinceMark_ = 0;
  int stuckCount_ = 0;
  bool bumpsDropped_ = false;  // the search running ignores the spots bumped into
  double backOffUntil_ = -1;
  glm::vec3 heading_{0.0f, 0.0f, 1.0f};  // the way it last walked
  std::vector<glm::vec3> bumpedSpots_;
  std::vector<double> bumpedAt_;
};

}  // namespace game
