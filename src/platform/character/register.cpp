/*
 * Binds component classes from the character headers to text names by registering each one with
 * the engine's ComponentRegistry. The calls don't depend on one another, and no state is kept
 * here.
 */
#include "platform/character/register.h"

#include "platform/character/character_health.h"
#include "platform/character/damageable.h"
#include "platform/character/hand_grenade.h"
#include "platform/character/npc_ai.h"
#include "platform/character/player_character.h"
#include "platform/character/player_hud.h"
#include "platform/character/shot_effects.h"
#include "platform/character/usable.h"
#include "platform/character/walker.h"
#include "platform/character/weapon.h"
#include "platform/character/weapon_list.h"
#include "platform/engine/component_type.h"

namespace rh {

// The text name is a separate literal, so renaming a class leaves its registered name as it was
// unless the string is changed too. BodyPart and WaypointGroup are registered as well, though no
// included header is named after them.
void registerCharacterComponents() {
  ComponentRegistry::add<PlayerCharacter>("PlayerCharacter");
  ComponentRegistry::add<Walker>("Walker");
  ComponentRegistry::add<PlayerHud>("PlayerHud");
  ComponentRegistry::add<ShotEffects>("ShotEffects");
  ComponentRegistry::add<Usable>("Usable");
  ComponentRegistry::add<WeaponList>("WeaponList");
  ComponentRegistry::add<Weapon>("Weapon");
  ComponentRegistry::add<CharacterHealth>("CharacterHealth");
  ComponentRegistry::add<BodyPart>("BodyPart");
  ComponentRegistry::add<Damageable>("Damageable");
  ComponentRegistry::add<HandGrenade>("HandGrenade");
  ComponentRegistry::add<WaypointGroup>("WaypointGroup");
  ComponentRegistry::add<NpcAi>("NpcAi");
}

}  // namespace rh
