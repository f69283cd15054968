#pragma once
// Ray casts for characters. A character's look ray starts inside its own capsule (and its
// weapon models may carry colliders), so its casts skip everything on the character itself.

#include <cstdint>
#include <vector>

#include "platform/math/ray.h"
#include "platform/physics/physics_types.h"

namespace rh {

class PhysicsWorld;
class SceneObject;

// The nearest hit along the ray within maxDistance on a layer of layerMask that is neither
// `ignored` nor below it (null: nothing is skipped). `scratch` holds the hits of the cast; keep
// one per caller so that repeated casts reuse its storage.
bool nearestHitIgnoring(PhysicsWorld& world, const Ray& ray, float maxDistance, uint32_t layerMask,
                        const SceneObject* ignored, std::vector<RaycastHit>& scratch,
                        RaycastHit& hit);

// True when `object` is `root` or one of its descendants.
bool isInSubtree(const SceneObject& object, const SceneObject& root);

}  // namespace rh
