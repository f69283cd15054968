/*
 * Entering the trigger compares this key with the house's door records, and the key is used up
 * only if at least one record matched. A collider that is not the player's, or a level without a
 * house, leaves it lying there.
 */
#include "world/keys.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/house/house.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"

namespace game {

void Keys::onFirstFrame() {
  const rh::Collider* collider = object().getComponent<rh::Collider>();
  if (!collider || !collider->isTrigger()) {
    rh::Log::info("Pickupable item should have trigger collider!");
  }
}

void Keys::onTriggerEnter(rh::Collider& other) {
  if (!rh::House::isPlayer(other)) return;
  rh::House* house = rh::House::find(engine());
  if (!house) return;
  bool used = false;
  for (rh::DoorStateChecker& door : house->doorList()) {
    // Both the key object and the door kind must match. The loop goes on after a match, so one key
    // can open several doors.
    if (door.doorKey.get() != &object() || door.doorType != doorKeyType) continue;
    door.doorState = false;
    rh::Log::info(std::string(rh::doorTypeName(door.doorType)) + " unlocked: " + "True");
    used = true;
  }
  if (used) engine().destroy(object());
}

}  // namespace game
