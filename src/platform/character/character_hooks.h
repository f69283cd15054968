#pragma once
// The first-person character layer reports what happens to characters and weapons through these
// hooks; the game installs its handlers into each engine as it is made (EngineSetup), since the
// layer knows nothing of the game. Every engine has its own set.
// Every hook is optional: an unset hook means "nothing to tell", except where noted.

#include <functional>

namespace rh {

class Engine;
class SceneObject;
class PlayerCharacter;
class CharacterHealth;
class NpcAi;
class Weapon;
class WeaponList;
struct RaycastHit;

struct CharacterHooks {
  // A non-player character's hit points reached 0 or less (once per character).
  std::function<void(CharacterHealth& character)> onCharacterDied;
  // The player's shot hit a body part marked as head.
  std::function<void(CharacterHealth& character)> onHeadShot;
  // The player died (once).
  std::function<void(PlayerCharacter& player)> onPlayerDied;
  // A hit left the player below 3 hit points; they have already been set to 3. The handler
  // decides what follows (offer a revive, or call player.die()). Unset: the player dies at once.
  std::function<void(PlayerCharacter& player)> onPlayerBelowThree;
  // A weapon's ray hit a collider; runs after the layer's own damage handling of characters.
  std::function<void(Weapon& weapon, const RaycastHit& hit)> onWeaponHit;
  // The player's current weapon changed (weapon number).
  std::function<void(WeaponList& list, int weaponNumber)> onWeaponChanged;
  // An NPC has just started an attack (after its attack animation was triggered).
  std::function<void(NpcAi& npc)> onNpcAttack;
  // The player threw a grenade; `grenadesLeft` is the list's count after the throw.
  std::function<void(WeaponList& list, int grenadesLeft)> onGrenadeThrown;
  // A grenade's blast reached `struck` (once per object hit) with `damage` after fall-off; runs
  // after the layer's own damage handling of characters.
  std::function<void(SceneObject& struck, float damage)> onBlastHit;
  // Where the player's zoom handling finds the weapon list with the zoom overlay; unset: the
  // player's own weapon list.
  std::function<WeaponList*()> zoomWeaponList;

  // The engine's hooks (a service of the engine).
  static CharacterHooks& of(Engine& engine);
};

}  // namespace rh
