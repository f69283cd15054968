/*
 * Finds what a shot would meet first and whether that can be broken, both from one ray query that
 * skips the shooter.
 */
#include "player/line_of_fire.h"

#include "platform/character/character_raycast.h"
#include "platform/engine/scene_object.h"
#include "platform/fracture/fracture_tag.h"

namespace game {

bool firstInLineOfFire(rh::PhysicsWorld& world, const rh::Ray& ray, float reach, uint32_t layers,
                       const rh::SceneObject* shooter, std::vector<rh::RaycastHit>& scratch,
                       rh::RaycastHit& hit) {
  // A zero or negative reach casts no ray and leaves hit as the caller passed it.
  if (reach <= 0.0f) return false;
  return rh::nearestHitIgnoring(world, ray, reach, layers, shooter, scratch, hit);
}

bool fracturableInLineOfFire(rh::PhysicsWorld& world, const rh::Ray& ray, float reach,
                             uint32_t layers, const rh::SceneObject* shooter,
                             std::vector<rh::RaycastHit>& scratch, rh::RaycastHit* hit) {
  rh::RaycastHit first;
  const bool any = firstInLineOfFire(world, ray, reach, layers, shooter, scratch, first);
  // Copied before the early return, so that a miss also replaces whatever the caller's hit held.
  if (hit) *hit = first;
  if (!any) return false;
  const rh::SceneObject* struck = first.object.get();
  return struck && struck->compareTag(rh::kFracturableTag);
}

}  // namespace game
