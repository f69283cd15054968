// The weapon shop's purchases: primary and secondary weapons through their confirmation
// dialogs, and grenades. Cash equal to the price is enough; a player one short gets the
// not-enough-cash dialog and nothing is charged or unlocked.

#include <string>

#include "frontend/weapon_selection.h"
#include "frontend/weapon_status.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "state/prefs_manager.h"

namespace game {

void WeaponSelection::OnClickBuy(bool isPrimary) {
  const WeaponStatus* weapon = isPrimary ? selectedWeapon.get() : selectedSecondary.get();
  if (!weapon) {
    rh::Log::warning(isPrimary ? "WeaponSelection: no primary weapon is shown to buy"
                               : "WeaponSelection: no secondary weapon is shown to buy");
    return;
  }
  if (PrefsManager::getTotalCash() < weapon->gunPrice) {
    openDialog(notEnoughCash);
  } else {
    openDialog(isPrimary ? primaryBuyPopUp : secondaryBuyPopUp);
  }
}

void WeaponSelection::OnClickYes(bool isPrimary) {
  WeaponStatus* weapon = isPrimary ? selectedWeapon.get() : selectedSecondary.get();
  if (weapon) {
    // The weapon on show is the stored selection (an entry stores its gun as it is shown), so
    // its own number and price are the ones bought. Paid and unlocked in one commit.
    const rh::StoreTransaction transaction(engine().store());
    PrefsManager::setTotalCash(-weapon->gunPrice);
    if (isPrimary) {
      PrefsManager::setGunStatus(weapon->gunID, PrefsManager::unLocked);
      // The gun button's lock goes with it, not only at the next visit of the menu.
      const int lock = weapon->gunID - kFirstLockableGun;
      if (lock >= 0 && static_cast<size_t>(lock) < lockImg.size()) {
        if (rh::SceneObject* o = lockImg[lock].get()) o->setActive(false);
      }
    } else {
      PrefsManager::setSecondaryStatus(weapon->gunID, PrefsManager::unLocked);
    }
    weapon->updateGunStatus(weapon->gunID, isPrimary);
  } else {
    rh::Log::warning("WeaponSelection: a purchase was confirmed with no weapon on show");
  }
  closeDialog(isPrimary ? primaryBuyPopUp : secondaryBuyPopUp);
}

void WeaponSelection::OnClickNo(bool isPrimary) {
  closeDialog(isPrimary ? primaryBuyPopUp : secondaryBuyPopUp);
}

void WeaponSelection::OnClickNotEnoughCashOK() {
  closeDialog(notEnoughCash);
  sounds();
}

void WeaponSelection::OnClickBuyGrenade() {
  if (PrefsManager::getTotalCash() < grenadePrice) {
    openDialog(notEnoughCash);
    return;
  }
  const rh::StoreTransaction transaction(engine().store());
  PrefsManager::setTotalCash(-grenadePrice);
  PrefsManager::setGrenadesAmount(1);
}

}  // namespace game
