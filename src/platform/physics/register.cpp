/*
 * Registers the six physics component types with the ComponentRegistry, each under a string equal
 * to its class name.
 */
#include "platform/physics/register.h"

#include "platform/engine/component_type.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace rh {

// The strings are written out by hand, so renaming a class does not change the name it is
// registered under.
void registerPhysicsComponents() {
  ComponentRegistry::add<BoxCollider>("BoxCollider");
  ComponentRegistry::add<SphereCollider>("SphereCollider");
  ComponentRegistry::add<CapsuleCollider>("CapsuleCollider");
  ComponentRegistry::add<MeshCollider>("MeshCollider");
  ComponentRegistry::add<Rigidbody>("Rigidbody");
  ComponentRegistry::add<CharacterMover>("CharacterMover");
}

}  // namespace rh
