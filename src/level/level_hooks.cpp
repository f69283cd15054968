#include "level/level_hooks.h"

#include "level/levels_controller.h"
#include "level/ui_controller.h"
#include "platform/character/character_health.h"
#include "platform/character/character_hooks.h"
#include "platform/character/player_character.h"
#include "platform/character/weapon_list.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "state/prefs_manager.h"

namespace game {

void installLevelHooks(rh::Engine& engine) {
  rh::CharacterHooks& hooks = rh::CharacterHooks::of(engine);

  hooks.onCharacterDied = [](rh::CharacterHealth& character) {
    if (LevelsController* controller = LevelsController::instence.get()) {
      controller->OnCharacterKilled(character.object().name(), character.friendly);
    }
  };
  hooks.onHeadShot = [](rh::CharacterHealth&) {
    if (LevelsController* controller = LevelsController::instence.get()) controller->OnHeadShot();
    if (UIController* hud = UIController::instence.get()) hud->enableHeadShotEffect();
  };
  hooks.onPlayerDied = [](rh::PlayerCharacter&) {
    if (LevelsController* controller = LevelsController::instence.get()) {
      controller->OnPlayerDied();
    }
  };
  // A hit left the player below 3 hit points: the HUD decides between the continue offer and
  // the end of the level. Without a HUD the player dies, as the layer would do on its own.
  hooks.onPlayerBelowThree = [](rh::PlayerCharacter& player) {
    if (UIController* hud = UIController::instence.get()) {
      hud->onPlayerBelowThree(player);
    } else {
      player.die();
    }
  };
  hooks.onWeaponChanged = [](rh::WeaponList&, int weaponNumber) {
    if (UIController* hud = UIController::instence.get()) hud->ToggleButton(weaponNumber);
    if (LevelsController* controller = LevelsController::instence.get()) {
      controller->useScopeFor(weaponNumber);
    }
  };
  // Grenades are saved progress: each throw spends one of those bought in the shop.
  hooks.onGrenadeThrown = [](rh::WeaponList&, int) { PrefsManager::setGrenadesAmount(-1); };
  // The level's weapon list carries the scope image chosen for the selected gun. Without a
  // level controller (the open world) the player's own list is used, as the layer would.
  // The hooks live in the engine, so the engine outlives the handler.
  hooks.zoomWeaponList = [&engine]() -> rh::WeaponList* {
    if (LevelsController* controller = LevelsController::instence.get()) {
      if (rh::WeaponList* list = controller->player.get()) return list;
    }
    rh::PlayerCharacter* player = engine.findComponent<rh::PlayerCharacter>();
    return player ? player->weapons.get() : nullptr;
  };
}

}  // namespace game
