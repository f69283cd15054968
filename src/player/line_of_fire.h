#pragma once
// What a shot fired along a line meets first, tested the way the weapon's own ray does: the
// nearest collider within the weapon's reach on its hit layers, passing through the shooter's own
// colliders. Auto-shoot fires only when that first collider's object carries the fracturable
// tag; anything else that must know what a shot would strike before it is fired asks here too.

#include <cstdint>
#include <vector>

#include "platform/math/ray.h"
#include "platform/physics/physics_types.h"

namespace rh {
class PhysicsWorld;
class SceneObject;
}  // namespace rh

namespace game {

// The first collider along `ray` within `reach` on `layers` that is not `shooter`'s own (null
// shooter: none is skipped), into `hit`. False when the line is empty. `scratch` holds the hits
// of the cast; one per caller keeps repeated casts from allocating.
bool firstInLineOfFire(rh::PhysicsWorld& world, const rh::Ray& ray, float reach, uint32_t layers,
                       const rh::SceneObject* shooter, std::vector<rh::RaycastHit>& scratch,
                       rh::RaycastHit& hit);

// Whether the first thing in the line of fire (see firstInLineOfFire) is an object carrying the
// fracturable tag: a breakable prop, not a character, a wall or a prop behind either. `hit`, when
// given, gets that first hit (an empty one when the line is empty).
bool fracturableInLineOfFire(rh::PhysicsWorld& world, const rh::Ray& ray, float reach,
                             uint32_t layers, const rh::SceneObject* shooter,
                             std::vector<rh::RaycastHit>& scratch, rh::RaycastHit* hit = nullptr);

}  // namespace game
