#pragma once
// Auto-shoot, on the player: every frame while the setting is on, a ray from the main camera
// along the current weapon's look direction (its range plus the walker's height modifier long)
// fires the weapon once if the first thing it meets, past the player's own colliders, is a prop
// carrying the fracturable tag (the weapon's own line-of-fire test, player/line_of_fire.h). The
// weapon keeps its own rate of fire, ammunition and reload rules.

#include <cstdint>
#include <vector>

#include "platform/character/walker.h"
#include "platform/character/weapon.h"
#include "platform/character/weapon_list.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/physics/physics_types.h"

namespace game {

class AutoShoot : public rh::Component {
 public:
  rh::ObjectRef mainCamRef;  // the main camera's object, taken on the first frame
  rh::Ref<rh::Weapon> weaponBehaviourComponent;
  rh::Ref<rh::Walker> fpsWalkerComponent;
  float reachDistance = 0.0f;
  uint32_t rayMask = ~0u;
  rh::Ref<rh::WeaponList> playerWeaponComponent;
  rh::RaycastHit hit;
  int shotsFired = 0;  // shots this component asked for that the weapon fired

  static void describe(rh::FieldTable<AutoShoot>& f);

  void onFirstFrame() override;
  void onFrame() override;

 private:
  std::vector<rh::RaycastHit> scratch_;  // the line-of-fire test's hits, kept between frames
};

}  // namespace game
