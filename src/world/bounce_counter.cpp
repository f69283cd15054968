/*
 * Handles the start of a contact: with tracking on and a connector set, the contact's relative
 * speed is saved under the object's name.
 */
#include "world/bounce_counter.h"

#include <glm/glm.hpp>

#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/physics/physics_types.h"

namespace game {

void BounceCounter::describe(rh::FieldTable<BounceCounter>& f) {
  f.field("conn", &BounceCounter::conn);
  f.field("trackBounces", &BounceCounter::trackBounces);
}

void BounceCounter::onContactBegin(const rh::Contact& contact) {
  if (!trackBounces) return;
  rh::CloudDataConnector* connector = conn.get();
  if (!connector) {
    // Contacts can come often, so a missing connector is logged once per component and not at each
    // hit.
    if (!warnedNoConnector_) {
      warnedNoConnector_ = true;
      rh::Log::error("BounceCounter \"" + object().name() +
                     "\": conn is not set; bounces are not reported");
    }
    return;
  }
  // The length drops the direction: a relative velocity of (3, 0, 4) is saved as 5.
  connector->saveValue(object().name(), glm::length(contact.relativeVelocity));
}

}  // namespace game
