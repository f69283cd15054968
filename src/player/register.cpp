/*
 * Ties each component class of the player rig to a text name in the component registry through a
 * single function, which has to run before scene data that uses these names is read.
 */
#include "player/register.h"

#include "platform/engine/component_type.h"
#include "player/auto_shoot.h"
#include "player/bolt_rifles.h"
#include "player/ladder_volume.h"
#include "player/magazine_guns.h"
#include "player/melee_and_thrown.h"
#include "player/player_controller.h"
#include "player/range_report.h"
#include "player/toggle_autoshoot.h"
#include "player/trenchgun.h"

namespace game {

void registerPlayerComponents() {
  // Each string repeats its class name, capitals included; when a class is renamed, its string
  // must stay or existing scenes lose the component.
  rh::ComponentRegistry::add<playercontroller>("playercontroller");
  rh::ComponentRegistry::add<Kar98>("Kar98");
  rh::ComponentRegistry::add<springfield>("springfield");
  rh::ComponentRegistry::add<trenchgun>("trenchgun");
  rh::ComponentRegistry::add<MG42Shooter>("MG42Shooter");
  rh::ComponentRegistry::add<akimboshooter>("akimboshooter");
  rh::ComponentRegistry::add<panzershreck>("panzershreck");
  rh::ComponentRegistry::add<shovel>("shovel");
  rh::ComponentRegistry::add<thrower>("thrower");
  rh::ComponentRegistry::add<LadderVolume>("LadderVolume");
  rh::ComponentRegistry::add<RangeReport>("RangeReport");
  rh::ComponentRegistry::add<AutoShoot>("AutoShoot");
  rh::ComponentRegistry::add<ToggleAutoshoot>("ToggleAutoshoot");
}

}  // namespace game
