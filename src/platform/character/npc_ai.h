#pragma once
// Non-player characters: a waypoint path to walk, and an AI that walks it and attacks the
// player when the player comes close.
//
// An NPC moves its CharacterMover if it has one, else its transform. With a mover, its body-part
// colliders sit inside the capsule and must be on layers outside the mover's collision mask
// (the AI warns on its first frame otherwise).

#include <glm/glm.hpp>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/physics/physics_types.h"

namespace rh {

class PlayerCharacter;
class Transform;

// A path: the points are the group object's children, in order.
class WaypointGroup : public Component {
 public:
  size_t pointCount() const;
  // World position of point i (i < pointCount()).
  glm::vec3 point(size_t i) const;
};

class NpcAi : public Component {
 public:
  Ref<WaypointGroup> waypoints;
  float walkSpeed = 1.5f;
  bool loopWaypoints = true;    // false: stop at the last point
  float arriveDistance = 0.3f;  // a point counts as reached this close (on the ground plane)
  float gravity = 9.81f;        // with a CharacterMover
  float attackRange = 8;
  float attackDamage = 5;
  float attackInterval = 1.5f;  // seconds of game time between attacks
  bool canAttack = true;
  bool needsLineOfSight = true;  // attack only when a ray from the eyes reaches the player
  float eyeHeight = 1.6f;        // above the object's origin
  uint32_t sightMask = kAllLayers;
  Ref<PlayerCharacter> target;  // unset: the object tagged "Player"

  void onFirstFrame() override;
  void onFrame() override;

  bool isAttacking() const { return attacking_; }
  int attackCount() const { return attackCount_; }
  // The point it is walking to; pointCount() once a non-looping path is done.
  size_t currentWaypoint() const { return waypoint_; }

  static void describe(FieldTable<NpcAi>& f);

 private:
  void warnAboutBlockingBodyParts() const;
  PlayerCharacter* findTarget();
  bool canSee(const PlayerCharacter& player);
  void attack(PlayerCharacter& player);
  void walk(float dt);
  // Moves by a horizontal displacement (and falls, with a CharacterMover).
  void moveBy(const glm::vec3& horizontal, float dt);
  void face(const glm::vec3& direction);

  size_t waypoint_ = 0;
  bool attacking_ = false;
  int attackCount_ = 0;
  double nextAttackTime_ = 0.0;
  double nextTargetSearch_ = 0.0;
  float verticalSpeed_ = 0.0f;
  std::vector<RaycastHit> sightHits_;
};

}  // namespace rh
