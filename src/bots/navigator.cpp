#include "bots/navigator.h"

#include <cmath>

#include "bots/walk_probe.h"
#include "platform/engine/scene_object.h"
#include "platform/input/virtual_input.h"

namespace game {
namespace {

constexpr float kMinDistance = 1e-4f;
constexpr double kRetryGoalSeconds = 0.5;  // a route that ended where nothing could be seen
constexpr int kStuckLimit = 3;             // searches without progress before giving up
constexpr size_t kMaxBumps = 32;

float flatDistance(const glm::vec3& a, const glm::vec3& b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

void steerView(const AimSteering& steering, rh::VirtualInput& input, const glm::vec3& forward,
               const glm::vec3& wanted, float sensitivity, float seconds, bool invertY) {
  const MouseDelta d = steering.step(aimError(forward, wanted), seconds, sensitivity);
  if (d.x != 0.0f) input.setAxis("Mouse X", d.x);
  if (d.y != 0.0f) input.setAxis("Mouse Y", invertY ? -d.y : d.y);
}

Navigator::Navigator() {
  route_.reserve(64);
  bumpedSpots_.reserve(kMaxBumps);
  bumpedAt_.reserve(kMaxBumps);
}

void Navigator::reset() {
  planner_.cancel();
  bumpsDropped_ = false;
  routeTarget_ = {};
  route_.clear();
  routeIndex_ = 0;
  routePlannedAt_ = -1e9;
  progressMarkAt_ = 0;
  framesSinceMark_ = walkingFramesSinceMark_ = 0;
  stuckCount_ = 0;
  backOffUntil_ = -1;
  bumpedSpots_.clear();
  bumpedAt_.clear();
}

Navigator::Step Navigator::walkTowards(rh::VirtualInput& input, const ShotTarget& goal,
                                       WalkProbe& probe, const glm::vec3& feet,
                                       const rh::SceneObject& eye, float sensitivity, double now,
                                       float frameSeconds) {
  // Bumped into something: a step back, as a person would, before the new route.
  if (now < backOffUntil_) {
    input.setAxis("Horizontal", 0.0f);
    input.setAxis("Vertical", -1.0f);
    return Step::Walking;
  }
  bool replan = !(routeTarget_ == goal.object) || now - routePlannedAt_ > kReplanSeconds ||
                (routeIndex_ >= route_.size() && now - routePlannedAt_ > kRetryGoalSeconds);
  if (now - progressMarkAt_ >= kStuckSeconds) {
    // Turning on the spot is no lack of progress: only a second spent mostly walking counts.
    const bool walkedMostly = walkingFramesSinceMark_ * 2 > framesSinceMark_;
    const bool stuck = walkedMostly && flatDistance(feet, progressMark_) < kStuckDistance &&
                       routeTarget_ == goal.object;
    stuckCount_ = stuck ? stuckCount_ + 1 : 0;
    progressMark_ = feet;
    progressMarkAt_ = now;
    framesSinceMark_ = walkingFramesSinceMark_ = 0;
    if (stuck && stuckCount_ < kStuckLimit) {
      rememberBump(feet, now);
      backOffUntil_ = now + kBackOffSeconds;
      routeTarget_ = {};  // a new route once it has stepped back
      input.setAxis("Vertical", -1.0f);
      return Step::Walking;
    }
  }
  if (stuckCount_ >= kStuckLimit) {
    stuckCount_ = 0;
    return Step::CannotPass;
  }
  // A search under way for this target is let finish.
  if (planner_.searching() && routeTarget_ == goal.object) replan = false;
  if (replan) {
    routeTarget_ = goal.object;
    routePlannedAt_ = now;
    routeIndex_ = 0;
    route_.clear();
    bumpsDropped_ = false;
    planner_.begin(feet, goal.aimPoint);
  }
  if (planner_.searching()) {
    switch (planner_.resume(probe, kSearchWorkPerFrame, route_)) {
      case RoutePlanner::Search::Running:
        // A long search goes on next frame; meanwhile the walker waits where the search starts.
        input.setAxis("Horizontal", 0.0f);
        input.setAxis("Vertical", 0.0f);
        ++framesSinceMark_;
        return Step::Walking;
      case RoutePlanner::Search::Failed:
        // The spots bumped into may close the only way (someone stood in a doorway for a
        // moment): they never make a target unreachable on their own.
        if (bumpedSpots_.empty() || bumpsDropped_) return Step::NoRoute;
        bumpedSpots_.clear();
        bumpedAt_.clear();
        bumpsDropped_ = true;
        planner_.begin(feet, goal.aimPoint);
        input.setAxis("Horizontal", 0.0f);
        input.setAxis("Vertical", 0.0f);
        ++framesSinceMark_;
        return Step::Walking;
      case RoutePlanner::Search::Found:
        break;
    }
  }
  while (routeIndex_ < route_.size() && flatDistance(feet, route_[routeIndex_]) < kWaypointReach) {
    ++routeIndex_;
  }
  // Past the route's end (where the target should have come into view) it heads straight on.
  const glm::vec3 next = routeIndex_ < route_.size() ? route_[routeIndex_] : goal.aimPoint;
  const glm::vec3 eyePosition = eye.transform().position();
  const glm::vec3 forward = eye.transform().forward();
  const glm::vec3 heading(next.x - eyePosition.x, 0.0f, next.z - eyePosition.z);
  const AimError error = aimError(forward, heading);
  if (glm::length(heading) > kMinDistance) heading_ = glm::normalize(heading);
  steerView(steering_, input, forward, heading, sensitivity, frameSeconds, invertY_);
  const bool facingIt = std::fabs(error.yawDegrees) < kWalkFacingDegrees;
  input.setAxis("Horizontal", 0.0f);
  input.setAxis("Vertical", facingIt ? 1.0f : 0.0f);
  ++framesSinceMark_;
  if (facingIt) ++walkingFramesSinceMark_;
  return Step::Walking;
}

void Navigator::forgetBump(size_t i) {
  bumpedSpots_.erase(bumpedSpots_.begin() + static_cast<std::ptrdiff_t>(i));
  bumpedAt_.erase(bumpedAt_.begin() + static_cast<std::ptrdiff_t>(i));
}

void Navigator::forgetOldBumps(double now) {
  for (size_t i = 0; i < bumpedSpots_.size();) {
    if (now - bumpedAt_[i] > kBumpMemorySeconds) {
      forgetBump(i);
    } else {
      ++i;
    }
  }
}

void Navigator::wayOpenedAt(const glm::vec3& place, float radius) {
  for (size_t i = 0; i < bumpedSpots_.size();) {
    if (flatDistance(bumpedSpots_[i], place) < radius) {
      forgetBump(i);
    } else {
      ++i;
    }
  }
  routeTarget_ = {};
}

void Navigator::rememberBump(const glm::vec3& feet, double now) {
  forgetOldBumps(now);
  if (bumpedSpots_.size() >= kMaxBumps) forgetBump(0);
  bumpedSpots_.push_back(feet + heading_ * kBumpAhead);
  bumpedAt_.push_back(now);
}

}  // namespace game
