// A shop entry: selecting its weapon when shown, and its owned / not-owned look.

#include "frontend/weapon_status.h"

#include "frontend/weapon_selection.h"
#include "platform/engine/scene_object.h"
#include "state/prefs_manager.h"

namespace game {
namespace {

void setActive(const rh::ObjectRef& object, bool active) {
  if (rh::SceneObject* o = object.get()) o->setActive(active);
}

// Only turns a model on; an index outside the list shows nothing. Hiding the previous model is
// left to the shop, as in WeaponSelection::OnClickGunButton.
void showModel(const std::vector<rh::ObjectRef>& models, int index) {
  if (index >= 0 && static_cast<size_t>(index) < models.size()) setActive(models[index], true);
}

}  // namespace

WeaponStatus::WeaponStatus() {
  // The message carries only the gun number, so the kind of weapon comes from this entry's own
  // isPrimary.
  defineOperation("updateGunStatus", [this](const rh::MessageArg& arg) {
    updateGunStatus(rh::argInt(arg), isPrimary);
  });
}

void WeaponStatus::describe(rh::FieldTable<WeaponStatus>& f) {
  f.field("isPrimary", &WeaponStatus::isPrimary);
  f.field("gunID", &WeaponStatus::gunID);
  f.field("gunPrice", &WeaponStatus::gunPrice);
  f.field("buyBtn", &WeaponStatus::buyBtn);
  f.field("playBtn", &WeaponStatus::playBtn);
  f.field("lockImg", &WeaponStatus::lockImg);
  f.field("pricePanel", &WeaponStatus::pricePanel);
}

void WeaponStatus::onEnabled() {
  // May be null, in which case the selection is still stored and the entry refreshed, but no model
  // is shown.
  WeaponSelection* shop = WeaponSelection::instance.get();
  if (isPrimary) {
    PrefsManager::setSelectedGun(gunID);
    updateGunStatus(gunID, true);
    if (shop) {
      shop->selectedWeapon = this;
      showModel(shop->primaryGuns3D, gunID);
    }
  } else {
    PrefsManager::setSelectedSecondary(gunID);
    updateGunStatus(gunID, false);
    if (shop) {
      // The shown secondary is the one its buy button prices (see OnClickBuy).
      shop->selectedSecondary = this;
      showModel(shop->secondaryGuns3D, gunID);
    }
  }
}

void WeaponStatus::updateGunStatus(int gun, bool primary) {
  // Primary and secondary weapons are looked up separately, so the same number can be owned as one
  // and not as the other.
  const std::string status =
      primary ? PrefsManager::getGunStatus(gun) : PrefsManager::getSecondaryStatus(gun);
  // A status that is not exactly unLocked counts as not owned.
  const bool owned = status == PrefsManager::unLocked;
  setActive(buyBtn, !owned);
  setActive(lockImg, !owned);
  setActive(pricePanel, !owned);
  // For a secondary weapon the play button is left as it was.
  if (primary) setActive(playBtn, owned);
}

}  // namespace game
