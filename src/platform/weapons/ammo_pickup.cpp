/*
 * Offers its cartridges to the selector found on or above the entering collider, and destroys
 * itself only once they are accepted.
 */
#include "platform/weapons/ammo_pickup.h"

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/math/text.h"
#include "platform/physics/collider.h"
#include "platform/weapons/weapon_selector.h"

namespace rh {

void AmmoPickup::onTriggerEnter(Collider& other) {
  if (taken_) return;
  WeaponSelector* selector = other.object().getComponentInParent<WeaponSelector>();
  if (!selector || !selector->pickAmmo(amount)) return;
  // Keeps a second collider from being served as well.
  taken_ = true;
  Log::info("Pickup: " + formatInt(amount) + " cartridges");
  engine().destroy(object());
}

}  // namespace rh
