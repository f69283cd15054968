/*
 * Fills the component registry with the weapon types, each under a string name, and has no other
 * effect.
 */
#include "platform/weapons/register.h"

#include "platform/engine/component_type.h"
#include "platform/weapons/ammo_pickup.h"
#include "platform/weapons/breakables.h"
#include "platform/weapons/camera_recoil.h"
#include "platform/weapons/decal.h"
#include "platform/weapons/melee_strike.h"
#include "platform/weapons/player_rotation.h"
#include "platform/weapons/projectiles.h"
#include "platform/weapons/raycast_firer.h"
#include "platform/weapons/weapon_selector.h"

namespace rh {

// The strings are separate from the C++ class names: a class can be renamed freely, but changing a
// string breaks the scene files that use it. A new component of this layer needs a line here
// before a scene can name it.
void registerWeaponsComponents() {
  ComponentRegistry::add<WeaponSelector>("WeaponSelector");
  ComponentRegistry::add<RaycastFirer>("RaycastFirer");
  ComponentRegistry::add<CameraRecoil>("CameraRecoil");
  ComponentRegistry::add<PlayerRotation>("PlayerRotation");
  ComponentRegistry::add<Grenade>("Grenade");
  ComponentRegistry::add<Rocket>("Rocket");
  ComponentRegistry::add<Crate>("Crate");
  ComponentRegistry::add<Explosive>("Explosive");
  ComponentRegistry::add<FallingTarget>("FallingTarget");
  ComponentRegistry::add<MeleeStrike>("MeleeStrike");
  ComponentRegistry::add<AmmoPickup>("AmmoPickup");
  ComponentRegistry::add<Decal>("Decal");
}

}  // namespace rh
