#pragma once
// House doors as the bots see them. A closed door a player could open (not kept shut by the
// house) is no wall on a route, since the bot opens it on the way, as a player would, by tapping
// at it from within reach. A locked door is a wall until its key has been picked up; the bot
// fetches a key when a target cannot be reached, and keeps count of the doors it walks through.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/physics/physics_types.h"

namespace rh {
class Engine;
class PhysicsWorld;
class SceneObject;
struct Ray;
}  // namespace rh

namespace game {

class Door;

// The door whose leaf `struck` is, when that door is closed and may be opened; else null.
Door* openableDoorOf(const rh::SceneObject* struck);

// The nearest hit along the ray, passing through closed doors that may be opened, doors swinging
// open, and the walker's own colliders; false when nothing else is within `length`.
bool nearestHitPastDoors(rh::PhysicsWorld& world, const rh::Ray& ray, float length, uint32_t layers,
                         const rh::SceneObject* walker, std::vector<rh::RaycastHit>& scratch,
                         rh::RaycastHit& hit);

// Whether a door other than `door` stands within tapping reach of `player` (a tap swings them
// all).
bool anotherDoorWithinReach(rh::Engine& engine, const Door& door, const glm::vec3& player);

// The key object nearest to `feet` that a locked door of the house still waits for; null when
// the house keeps no door locked by a key that is still lying about.
rh::SceneObject* keyOfALockedDoor(rh::Engine& engine, const glm::vec3& feet);

// Follows a door the bot has just opened until its feet pass from one side of the doorway to
// the other.
class DoorCrossing {
 public:
  // Within this distance of the doorway (on the ground) a change of side is a walk through it.
  static constexpr float kNearDoorway = 1.5f;

  // The door was tapped open from `feet`; `doorway` is a point of its closed leaf.
  void follow(const Door& door, const glm::vec3& doorway, const glm::vec3& feet);
  void reset() { door_ = {}; }
  // True once, in the frame the feet are seen on the far side; `name` is the door's name then.
  bool crossed(const glm::vec3& feet, std::string& name);

 private:
  float sideOf(const glm::vec3& feet) const;

  rh::ObjectRef door_;
  glm::vec3 doorway_{0.0f};
  glm::vec3 across_{0.0f};  // the closed leaf's normal, on the ground
  float startSide_ = 0;
};

}  // namespace game
