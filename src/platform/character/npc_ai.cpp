/*
 * Walks an NPC along its waypoints until a living player is in range and, where required, in
 * sight; then it stands, turns to the player and attacks at intervals. Each frame picks one of the
 * two: the attack branch returns before the walk, and a dead NPC does neither. Both branches move
 * through moveBy, even with a zero step, because that is where falling is worked out. The path
 * index stays put during an attack, so the walk resumes towards the same point. Intervals run on
 * game time, while steps scale with the frame time.
 */
#include "platform/character/npc_ai.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/character/character_health.h"
#include "platform/character/character_hooks.h"
#include "platform/character/character_raycast.h"
#include "platform/character/player_character.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/math/mathx.h"
#include "platform/media/animator.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics_world.h"

namespace rh {
namespace {

// Slack for rounding in the time sums, so that an attack due exactly now is not put off by a
// frame.
constexpr double kTimeEpsilon = 1e-6;
// How often an NPC without a target looks for the player again.
constexpr double kTargetSearchInterval = 0.5;
// Keeps a grounded character pressed to the floor so that it follows slopes down.
constexpr float kGroundedFallSpeed = 1.0f;

}  // namespace

void NpcAi::describe(FieldTable<NpcAi>& f) {
  f.field("waypoints", &NpcAi::waypoints);
  f.field("walkSpeed", &NpcAi::walkSpeed);
  f.field("loopWaypoints", &NpcAi::loopWaypoints);
  f.field("arriveDistance", &NpcAi::arriveDistance);
  f.field("gravity", &NpcAi::gravity);
  f.field("attackRange", &NpcAi::attackRange);
  f.field("attackDamage", &NpcAi::attackDamage);
  f.field("attackInterval", &NpcAi::attackInterval);
  f.field("canAttack", &NpcAi::canAttack);
  f.field("needsLineOfSight", &NpcAi::needsLineOfSight);
  f.field("eyeHeight", &NpcAi::eyeHeight);
  f.field("sightMask", &NpcAi::sightMask);
  f.field("target", &NpcAi::target);
}

size_t WaypointGroup::pointCount() const {
  return transform().childCount();
}

glm::vec3 WaypointGroup::point(size_t i) const {
  return transform().child(i).position();
}

void NpcAi::onFirstFrame() {
  sightHits_.reserve(16);
  warnAboutBlockingBodyParts();
}

void NpcAi::warnAboutBlockingBodyParts() const {
  const CharacterMover* mover = object().getComponent<CharacterMover>();
  if (!mover) return;
  std::vector<BodyPart*> parts;
  object().getComponentsInChildren(parts, true);
  for (const BodyPart* part : parts) {
    const int layer = part->object().layer();
    // Bit n of the mask stands for layer n: a part on layer 9 is reported when bit 9 is set.
    if ((mover->collisionMask() >> layer) & 1u) {
      Log::warning("NpcAi \"" + object().name() + "\": body part \"" + part->object().name() +
                   "\" is on layer " + std::to_string(layer) +
                   ", which its CharacterMover collides with; the capsule will push itself away");
    }
  }
}

void NpcAi::onFrame() {
  const float dt = static_cast<float>(engine().time().frameTime);
  if (dt <= 0.0f) return;  // a frozen game: nobody walks or attacks
  if (const CharacterHealth* health = object().getComponent<CharacterHealth>();
      health && health->isDead()) {
    attacking_ = false;
    return;
  }

  PlayerCharacter* player = canAttack ? findTarget() : nullptr;
  // Cleared before the range test, so that it drops in the same frame as the player gets away,
  // dies or is lost from sight.
  attacking_ = false;
  if (player && !player->isDead()) {
    const glm::vec3 toPlayer = player->transform().position() - transform().position();
    if (glm::length(toPlayer) <= attackRange && (!needsLineOfSight || canSee(*player))) {
      attacking_ = true;
      face(toPlayer);
      // No step sideways, but gravity still has to act on an NPC that attacks in mid-air.
      moveBy(glm::vec3(0.0f), dt);
      const double now = engine().time().gameTime;
      // The due time starts at 0 and is kept when the player leaves, so the first attack comes at
      // once, but stepping out of range and back does not shorten the wait.
      if (now + kTimeEpsilon >= nextAttackTime_) {
        nextAttackTime_ = now + std::max(0.0f, attackInterval);
        attack(*player);
      }
      return;
    }
  }
  walk(dt);
}

PlayerCharacter* NpcAi::findTarget() {
  if (PlayerCharacter* p = target.get()) return p;
  const double now = engine().time().gameTime;
  // While no player is found, the search by tag runs at most once per interval instead of every
  // frame. A target already held is returned above without waiting.
  if (now < nextTargetSearch_) return nullptr;
  nextTargetSearch_ = now + kTargetSearchInterval;
  if (SceneObject* o = engine().findWithTag("Player")) {
    target = o->getComponent<PlayerCharacter>();
  }
  return target.get();
}

bool NpcAi::canSee(const PlayerCharacter& player) {
  const glm::vec3 eyes = transform().position() + glm::vec3(0.0f, eyeHeight, 0.0f);
  const SceneObject* aimObject = player.cameraObject.get();
  const glm::vec3 aim =
      aimObject ? aimObject->transform().position() : player.transform().position();
  const glm::vec3 toAim = aim - eyes;
  const float distance = glm::length(toAim);
  // Too close to have a direction; the division by the distance below needs this guard.
  if (distance < 1e-4f) return true;
  RaycastHit hit;
  if (!nearestHitIgnoring(PhysicsWorld::of(engine()), Ray{eyes, toAim / distance}, distance,
                          sightMask, &object(), sightHits_, hit)) {
    return true;  // nothing in between (the player may have no collider at all)
  }
  // The ray may end on the player's own collider, which counts as seeing the player. Whatever else
  // is struck first blocks the view.
  const SceneObject* struck = hit.object.get();
  return struck && isInSubtree(*struck, player.object());
}

void NpcAi::attack(PlayerCharacter& player) {
  ++attackCount_;
  if (Animator* animator = object().getComponentInChildren<Animator>()) {
    animator->setTrigger("Attack");
  }
  // Held as a Ref across the hook, since the reference passed in may no longer be valid after it.
  const Ref<PlayerCharacter> victim(&player);
  if (auto& hook = CharacterHooks::of(engine()).onNpcAttack) hook(*this);
  // The handler may have removed the player.
  if (PlayerCharacter* p = victim.get()) p->applyDamage(attackDamage, transform().position());
}

void NpcAi::walk(float dt) {
  const WaypointGroup* group = waypoints.get();
  const size_t count = group ? group->pointCount() : 0;
  // Also brings the index back into range when points were removed or looping was switched on
  // after the path had ended.
  if (count > 0 && waypoint_ >= count && loopWaypoints) waypoint_ = 0;
  if (count == 0 || waypoint_ >= count) {
    moveBy(glm::vec3(0.0f), dt);
    return;
  }
  // Height is left out, so a point above or below the ground can still be reached.
  glm::vec3 toPoint = group->point(waypoint_) - transform().position();
  toPoint.y = 0.0f;
  const float distance = glm::length(toPoint);
  if (distance <= arriveDistance) {
    ++waypoint_;
    if (waypoint_ >= count && loopWaypoints) waypoint_ = 0;
    moveBy(glm::vec3(0.0f), dt);
    return;
  }
  const glm::vec3 direction = toPoint / distance;
  face(direction);
  // Capped at the remaining distance so that a long frame cannot overshoot: at 1.5 m/s, 0.5 s
  // would give 0.75 m, but with 0.4 m left it moves 0.4 m.
  moveBy(direction * std::min(walkSpeed * dt, distance), dt);
}

void NpcAi::moveBy(const glm::vec3& horizontal, float dt) {
  CharacterMover* mover = object().getComponent<CharacterMover>();
  if (!mover || !mover->isActiveAndEnabled()) {
    if (horizontal != glm::vec3(0.0f)) transform().translate(horizontal, Space::World);
    return;
  }
  // In the air the speed builds up from frame to frame. Walking off a ledge starts from the
  // floor-pressing speed: with gravity 9.81 and a 0.02 s frame, -1 becomes about -1.196 m/s.
  // Landing resets it.
  verticalSpeed_ = mover->isGrounded() ? -kGroundedFallSpeed : verticalSpeed_ - gravity * dt;
  mover->move(horizontal + glm::vec3(0.0f, verticalSpeed_ * dt, 0.0f));
}

void NpcAi::face(const glm::vec3& direction) {
  if (direction.x * direction.x + direction.z * direction.z < 1e-8f) return;
  // Yaw 0 looks along +Z and 90 along +X, hence x before z. Pitch and roll are set to zero, so the
  // NPC stays upright.
  const float yaw = glm::degrees(std::atan2(direction.x, direction.z));
  transform().setRotation(eulerDegreesToQuat(glm::vec3(0.0f, yaw, 0.0f)));
}

}  // namespace rh
