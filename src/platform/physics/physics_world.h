#pragma once
// The physics world of one engine: a rigid-body simulation stepped once per fixed engine step,
// the bookkeeping that ties Bullet's collision objects to colliders and rigidbodies, contact and
// trigger reporting, and the scene queries (ray and sphere casts).
//
// Per step: objects whose transforms moved since the last step are synced into the simulation
// (unmoved ones cost nothing beyond a flag test), Bullet steps, moving bodies write their poses
// back to their objects, then contacts and triggers that began (or triggers that ended) are sent
// to the components of both objects. Queries see the state of the last step plus any collider
// added, removed or changed since; call syncTransforms() first to also see objects moved since.
//
// Who meets whom: simulated bodies touch everything; kinematic bodies and characters push
// simulated bodies and enter triggers; a static trigger notices bodies and characters, and a
// trigger riding on a rigidbody also notices static colliders. Statics never meet statics and
// triggers never meet triggers. A collider that leaves the world while inside a trigger sends
// the exit to both sides at once. Moving a static collider does not wake bodies sleeping on it;
// give it a kinematic rigidbody for that.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/math/ray.h"
#include "platform/physics/physics_types.h"

namespace rh {

class Engine;
class PhysicsWorldImpl;

class PhysicsWorld final : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The engine's physics world, created and added to the engine on first use (colliders do this
  // when they first become live). Systems that create colliders from their own hooks should call
  // it once up front, since adding a system while the engine walks its systems is not allowed.
  static PhysicsWorld& of(Engine& engine);

  void setGravity(const glm::vec3& gravity);
  glm::vec3 gravity() const;

  // The closest hit along the ray within maxDistance, on a layer in layerMask.
  bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit, uint32_t layerMask = kAllLayers,
               TriggerMode triggers = TriggerMode::Ignore);
  // Every hit along the ray, nearest first; `hits` is cleared first. Returns the count.
  int raycastAll(const Ray& ray, float maxDistance, std::vector<RaycastHit>& hits,
                 uint32_t layerMask = kAllLayers, TriggerMode triggers = TriggerMode::Ignore);
  // The first collider a sphere of `radius` swept along the ray would touch.
  bool sphereCast(const Ray& ray, float radius, float maxDistance, RaycastHit& hit,
                  uint32_t layerMask = kAllLayers, TriggerMode triggers = TriggerMode::Ignore);

  // Ray casts test boxes, spheres and capsules exactly and leave other shapes to the general
  // narrow phase; sweeps (sphere casts, the character mover's) skip what lies beyond their
  // closest hit so far. Off, every shape goes through the general (iterative) test and every
  // sweep tests every candidate, for comparisons and checks.
  void setExactRayTests(bool on);
  bool exactRayTests() const;

  // Moves every collider and body whose object moved since the last sync. Runs before each step.
  void syncTransforms();

  uint64_t stepCount() const;
  // Steps in which the simulation actually ran: a step with every body asleep and nothing
  // moved, added or removed since the last one changes nothing, so it is skipped.
  uint64_t simulatedStepCount() const;
  // Collision objects in the simulation, and colliders in the world (for checks and tools).
  int simulatedObjectCount() const;
  size_t colliderCount() const;
  size_t touchingPairCount() const;

  void onPhysicsStep(Engine& engine, double step) override;

  // Brings rigidbodies whose colliders changed up to date; queries and steps start with this.
  void flushRebuilds();

 private:
  friend class Collider;
  friend class Rigidbody;

  PhysicsWorldImpl& impl() { return *impl_; }

  std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace rh
