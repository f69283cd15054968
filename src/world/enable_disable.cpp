/*
 * Mirrors this component's enabled state onto the particle object's active state; an unset
 * reference is skipped.
 */
#include "world/enable_disable.h"

#include "platform/engine/scene_object.h"

namespace game {

void EnableDisable::onEnabled() {
  if (rh::SceneObject* particles = leavesParticles.get()) particles->setActive(true);
}

void EnableDisable::onDisabled() {
  if (rh::SceneObject* particles = leavesParticles.get()) particles->setActive(false);
}

}  // namespace game
