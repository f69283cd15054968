/*
 * Destroys the object that owns the entering collider, without filtering by tag or layer.
 */
#include "world/kill_volume.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/collider.h"

namespace game {

void DESTROYER::onTriggerEnter(rh::Collider& other) {
  engine().destroy(other.object());
}

}  // namespace game
