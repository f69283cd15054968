#pragma once
// An ammunition pick-up: a trigger that, when the player (an object with a weapon selector, or
// under one) enters it, gives the current weapon `amount` cartridges through the selector's
// pick-up ("pickAmmo" to the weapon), logs "Pickup: <amount> cartridges" and is gone. Weapons
// without ammunition leave it lying.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace rh {

class AmmoPickup : public Component {
 public:
  int amount = 30;

  static void describe(FieldTable<AmmoPickup>& f) { f.field("amount", &AmmoPickup::amount); }

  void onTriggerEnter(Collider& other) override;

 private:
  bool taken_ = false;
};

}  // namespace rh
