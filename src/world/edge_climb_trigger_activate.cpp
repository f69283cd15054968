/*
 * Enables the linked box collider when something enters this trigger.
 */
#include "world/edge_climb_trigger_activate.h"

namespace game {

void EdgeClimbTriggerActivate::onTriggerEnter(rh::Collider& /*other*/) {
  if (rh::BoxCollider* box = triggerToActivate.get()) box->setEnabled(true);
}

}  // namespace game
