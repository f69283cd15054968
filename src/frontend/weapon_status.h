#pragma once
// One weapon entry of the shop: its gun number and price, and the buy button, play button, lock
// and price panel that show whether the player owns it. Showing an entry makes its weapon the
// selected one at once (also a locked one, which then offers its buy button).

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace game {

class WeaponStatus : public rh::Component {
 public:
  // Set in the scene.
  bool isPrimary = true;
  int gunID = 0;
  int gunPrice = 0;
  rh::ObjectRef buyBtn;
  rh::ObjectRef playBtn;  // primary entries only
  rh::ObjectRef lockImg;
  rh::ObjectRef pricePanel;

  WeaponStatus();
  static void describe(rh::FieldTable<WeaponStatus>& f);

  // Stores this entry's weapon as the selected one (primary or secondary), refreshes the entry
  // and shows its 3D model through the shop, when there is one.
  void onEnabled() override;

  // Buy button, lock and price panel show exactly when the stored status of that gun is not
  // "Unlocked"; a primary entry's play button shows exactly when it is.
  void updateGunStatus(int gun, bool primary);
};

}  // namespace game
