#pragma once
// The props' side of weapon hits. The character layer reports every weapon ray that lands
// (CharacterHooks::onWeaponHit); by the struck object's layer:
//   - kCrushLayer (13): Crushing() on the first of destruction, MetalBarrel, CorridorLamp,
//     DeskLamp that the object carries;
//   - the default layer (0): an ExplodObject takes the weapon's damage, which is then handed to
//     PropHitHooks::onExplodingPropDamaged.
// Props on other layers are not touched. A grenade's blast (CharacterHooks::onBlastHit) breaks
// them by the same rules, with the blast's damage.

#include <functional>

namespace rh {
class Engine;
}

namespace game {

inline constexpr int kCrushLayer = 13;
inline constexpr int kDefaultLayer = 0;

struct PropHitHooks {
  // Extension point for the open-world gun game: called with the weapon's damage after every
  // hit an exploding prop took. The open-world controller sets it (and tests that it is live
  // before passing the damage to its GunChange); unset: nothing more happens.
  std::function<void(float damage)> onExplodingPropDamaged;

  // The engine's hooks (a service of the engine).
  static PropHitHooks& of(rh::Engine& engine);
};

// Installs the handlers in CharacterHooks::onWeaponHit and onBlastHit, keeping any handler already
// there (it runs first). Installing again while ours is the installed handler changes nothing.
void installPropHitHandling(rh::Engine& engine);

}  // namespace game
