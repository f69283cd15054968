/*
 * Keeps a player controller on a ladder's line by refreshing the ladder point and directions each
 * frame. Entering stores the climber and sets its flag; its exit, or disabling the ladder, clears
 * both.
 */
#include "player/ladder_volume.h"

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "player/player_controller.h"

namespace game {

void LadderVolume::place(playercontroller& pc) const {
  const rh::Transform& t = transform();
  const glm::vec3 up = t.up();
  const glm::vec3 base = t.position() - t.forward() * standOff;
  // With up (0, 1, 0), base (0, 0, 0) and the player at (2, 3, 1), along is 3 and the point is (0,
  // 3, 0).
  const float along = glm::dot(pc.transform().position() - base, up);
  pc.ladderposition = base + up * along;
  pc.ladderforward = t.forward();
  pc.climbdirection = up;
}

void LadderVolume::onTriggerEnter(rh::Collider& other) {
  playercontroller* pc = other.object().getComponentInParent<playercontroller>();
  if (!pc) return;
  climber_ = pc;
  pc->climbladder = true;
  place(*pc);
  rh::Log::info("Ladder: on " + object().name());
}

void LadderVolume::onTriggerExit(rh::Collider& other) {
  playercontroller* pc = other.object().getComponentInParent<playercontroller>();
  // Another controller leaving must not end the stored climber's climb.
  if (!pc || pc != climber_.get()) return;
  pc->climbladder = false;
  climber_ = nullptr;
  rh::Log::info("Ladder: off " + object().name());
}

void LadderVolume::onFrame() {
  if (playercontroller* pc = climber_.get()) place(*pc);
}

void LadderVolume::onDisabled() {
  if (playercontroller* pc = climber_.get()) pc->climbladder = false;
  climber_ = nullptr;
}

}  // namespace game
