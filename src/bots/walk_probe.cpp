/*
 * Answers the route planner's questions with ray casts and counts them as the work done. canWalk()
 * first checks the known stuck spots, which costs no rays, then the way along the step, then the
 * space above its end and the floor there. isGoal() tests either the distance to a place or a shot
 * from eye height. Once reach() has been called, its place stays the goal for the life of the
 * probe, even after aimAt().
 */
#include "bots/walk_probe.h"

#include <algorithm>

#include "bots/door_ahead.h"
#include "bots/safe_shot.h"
#include "platform/character/character_raycast.h"
#include "platform/engine/scene_object.h"
#include "platform/math/ray.h"
#include "platform/physics/physics_world.h"
#include "player/line_of_fire.h"

namespace game {
namespace {

constexpr float kMinLength = 1e-4f;
constexpr float kSideShares[] = {0.0f, -0.5f, 0.5f, -0.95f, 0.95f};  // of the radius, across
constexpr float kLowestKnee = 0.35f;                                 // above the feet, at least
constexpr float kWaistShare = 0.45f;                                 // of the height
constexpr float kChestShare = 0.75f;
constexpr float kHeadRoom = 0.05f;    // below the top of the capsule, where the overhead rays start
constexpr float kFloorSearch = 0.6f;  // below the feet, beyond the step height
constexpr float kGroundRayStart = 0.5f;

}  // namespace

// The shape is copied, but world, walker and scratch are kept by reference and must outlive the
// probe.
WalkProbe::WalkProbe(rh::PhysicsWorld& world, const rh::SceneObject& walker,
                     const WalkerShape& shape, std::vector<rh::RaycastHit>& scratch)
    : world_(world), walker_(walker), shape_(shape), scratch_(scratch) {}

void WalkProbe::aimAt(const ShotTarget& target, float range, uint32_t shotLayers) {
  target_ = target;
  range_ = range;
  shotLayers_ = shotLayers;
}

void WalkProbe::reach(const glm::vec3& place, float radius) {
  reachPlace_ = true;
  place_ = place;
  placeRadius_ = radius;
}

void WalkProbe::avoidSpots(const std::vector<glm::vec3>* spots, float radius) {
  spots_ = spots;
  spotRadius_ = radius;
}

void WalkProbe::stayAwayFrom(const glm::vec3& place, float radius) {
  avoid_ = place;
  avoidRadius_ = radius;
}

bool WalkProbe::blocked(const glm::vec3& origin, const glm::vec3& direction, float length) const {
  ++rays_;
  rh::RaycastHit hit;
  // A closed door on the way is opened when the walker gets to it.
  return nearestHitPastDoors(world_, rh::Ray{origin, direction}, length, shape_.blockingLayers,
                             &walker_, scratch_, hit);
}

bool WalkProbe::canWalk(const glm::vec3& from, const glm::vec3& to) {
  glm::vec3 step = to - from;
  step.y = 0.0f;
  const float length = glm::length(step);
  // A step with no horizontal length is walkable without any cast, which also avoids dividing by
  // zero below.
  if (length < kMinLength) return true;
  if (spots_) {
    for (const glm::vec3& spot : *spots_) {
      // Only the end of the step is judged, so a walker already standing within a spot can still
      // walk out of it.
      if (glm::length(glm::vec2(to.x - spot.x, to.z - spot.z)) < spotRadius_) return false;
    }
  }
  const glm::vec3 dir = step / length;
  const glm::vec3 side(dir.z, 0.0f, -dir.x);
  // The lowest rays stay above step height, so a stair is not taken for a wall. The default shape
  // gives heights of 0.35, 0.81 and 1.35 m; for a very short walker the upper two never drop below
  // the knee.
  const float knee = std::max(shape_.stepOffset + 0.05f, kLowestKnee);
  const float heights[] = {knee, std::max(knee, shape_.height * kWaistShare),
                           std::max(knee, shape_.height * kChestShare)};
  // Reaching a radius past the end keeps the capsule's front clear too.
  const float reach = length + shape_.radius;
  for (float h : heights) {
    for (float share : kSideShares) {
      const glm::vec3 origin = from + glm::vec3(0.0f, h, 0.0f) + side * (share * shape_.radius);
      if (blocked(origin, dir, reach)) return false;
    }
  }
  // Table tops and seats: looked for from just under the head down to step height.
  const float top = shape_.height - kHeadRoom;
  // With the default shape the rays fall from 1.75 m to 0.32 m, stopping just above what the
  // walker can step onto.
  const float drop = top - (shape_.stepOffset + 0.02f);
  if (drop > 0.0f) {
    for (float share : {0.0f, -0.9f, 0.9f}) {
      const glm::vec3 origin = to + glm::vec3(0.0f, top, 0.0f) + side * (share * shape_.radius);
      if (blocked(origin, glm::vec3(0.0f, -1.0f, 0.0f), drop)) return false;
    }
  }
  const glm::vec3 above = to + glm::vec3(0.0f, kGroundRayStart, 0.0f);
  // Here a hit is what is wanted, since it means floor. By default the ray is 1.4 m long and
  // starts 0.5 m up, so ground as far as 0.9 m below the feet is accepted.
  return blocked(above, glm::vec3(0.0f, -1.0f, 0.0f),
                 kGroundRayStart + shape_.stepOffset + kFloorSearch);
}

bool WalkProbe::canShootFrom(const glm::vec3& eye) const {
  const glm::vec3 toTarget = target_.aimPoint - eye;
  const float distance = glm::length(toTarget);
  if (distance < kMinLength || distance > range_) return false;
  ++rays_;
  rh::RaycastHit hit;
  // The extra half metre lets the ray still meet a surface lying slightly behind the aim point.
  if (!firstInLineOfFire(world_, rh::Ray{eye, toTarget / distance}, distance + 0.5f, shotLayers_,
                         &walker_, scratch_, hit)) {
    return false;
  }
  if (!hitsTarget(hit, target_)) return false;
  // All five rays of the line-of-fire test are charged in advance, even if it stops early.
  rays_ += 5;
  // The clearance is checked up to the surface struck, not to the aim point inside it.
  return lineOfFireClear(world_, eye, toTarget, hit.distance, shotLayers_, walker_, scratch_);
}

bool WalkProbe::isGoal(const glm::vec3& feet) {
  // When fetching something, the place to stay away from and the shot are not considered.
  if (reachPlace_)
    return glm::length(glm::vec2(feet.x - place_.x, feet.z - place_.z)) < placeRadius_;
  if (avoidRadius_ > 0.0f &&
      glm::length(glm::vec2(feet.x - avoid_.x, feet.z - avoid_.z)) < avoidRadius_) {
    return false;
  }
  return canShootFrom(feet + glm::vec3(0.0f, shape_.eyeHeight, 0.0f));
}

}  // namespace game
