#pragma once
// The world as the route planner sees it, asked through ray casts: a straight step is walkable
// when rays at knee, waist and chest height, across the width of the walker's capsule, meet
// nothing, nothing hangs over its end between step and head height (a table top, a seat), there
// is floor under it, and it does not end on a spot where the walker got stuck before. A place is a
// goal when the target can be shot from the walker's eyes there: seen first along the line, no
// protected character by that line, and not in the place to stay away from (where the bot gave up
// on the target); or, to fetch something, when the walker stands on it.
//
// Closed doors that may be opened are seen through (the walker opens them on its way); open
// leaves and locked doors are walls like any other.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "bots/route_planner.h"
#include "bots/shot_targets.h"
#include "platform/physics/physics_types.h"

namespace rh {
class PhysicsWorld;
class SceneObject;
}  // namespace rh

namespace game {

struct WalkerShape {
  float radius = 0.35f;
  float height = 1.8f;
  float stepOffset = 0.3f;
  float eyeHeight = 1.6f;  // of the aiming camera, above the feet
  uint32_t blockingLayers = rh::kAllLayers;
};

class WalkProbe final : public WalkQueries {
 public:
  WalkProbe(rh::PhysicsWorld& world, const rh::SceneObject& walker, const WalkerShape& shape,
            std::vector<rh::RaycastHit>& scratch);

  // The goal: a place from which `target` is seen, within `range`, through `shotLayers`.
  void aimAt(const ShotTarget& target, float range, uint32_t shotLayers);
  // The goal instead: standing within `radius` of `place` (on the ground), as for picking up a
  // key lying there.
  void reach(const glm::vec3& place, float radius);
  // Goals are at least `radius` from `place` (on the ground plane); radius 0: anywhere.
  void stayAwayFrom(const glm::vec3& place, float radius);
  // Spots the walker bumped into and could not pass (kept by the caller); steps ending within
  // `radius` of one are not walkable.
  void avoidSpots(const std::vector<glm::vec3>* spots, float radius);

  bool canWalk(const glm::vec3& from, const glm::vec3& to) override;
  bool isGoal(const glm::vec3& feet) override;
  int64_t workDone() const override { return rays_; }

  // Whether the target can be shot from an eye position: the first thing a ray meets is the
  // target, and the line of fire is clear.
  bool canShootFrom(const glm::vec3& eye) const;
  int raysCast() const { return rays_; }

 private:
  bool blocked(const glm::vec3& origin, const glm::vec3& direction, float length) const;

  rh::PhysicsWorld& world_;
  const rh::SceneObject& walker_;
  WalkerShape shape_;
  std::vector<rh::RaycastHit>& scratch_;
  ShotTarget target_;
  float range_ = 0;
  bool reachPlace_ = false;
  glm::vec3 place_{0.0f};
  float placeRadius_ = 0;
  uint32_t shotLayers_ = rh::kAllLayers;
  glm::vec3 avoid_{0.0f};
  float avoidRadius_ = 0;
  const std::vector<glm::vec3>* spots_ = nullptr;
  float spotRadius_ = 0;
  mutable int rays_ = 0;
};

}  // namespace game
