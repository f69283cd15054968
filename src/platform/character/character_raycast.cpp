/*
 * Finds the nearest ray hit outside one object's subtree by collecting the hits along the ray and
 * taking the first acceptable one.
 */
#include "platform/character/character_raycast.h"

#include "platform/engine/scene_object.h"
#include "platform/physics/physics_world.h"

namespace rh {

bool isInSubtree(const SceneObject& object, const SceneObject& root) {
  return object.transform().isChildOf(root.transform());
}

bool nearestHitIgnoring(PhysicsWorld& world, const Ray& ray, float maxDistance, uint32_t layerMask,
                        const SceneObject* ignored, std::vector<RaycastHit>& scratch,
                        RaycastHit& hit) {
  // With nothing to skip, a single nearest-hit cast is enough and scratch stays untouched.
  if (!ignored) return world.raycast(ray, maxDistance, hit, layerMask);
  // On a miss the caller gets an empty hit, not an old one.
  hit = {};
  world.raycastAll(ray, maxDistance, scratch, layerMask);
  for (const RaycastHit& h : scratch) {  // nearest first
    const SceneObject* o = h.object.get();
    // Hits whose object is gone are passed over too.
    if (o && !isInSubtree(*o, *ignored)) {
      hit = h;
      return true;
    }
  }
  return false;
}

}  // namespace rh
