#pragma once
// Auto-shoot, on the player: every frame while the setting is on, a ray from the main camera
// along the current weapon's look direction (its range plus the walker's height modifier long)
// fires the weapon once if it meets a prop carrying the fracturable tag. The weapon keeps its own
// rate of fire, ammunition and reload rules.

#include <cstdint>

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
};

}  // namespace game
