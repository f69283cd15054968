// The weapon shop's lifecycle, category tabs, gun buttons, cash read-out, click and materials.
// The purchases are in weapon_purchase.cpp.

#include "frontend/weapon_selection.h"

#include <charconv>
#include <string>

#include "ads/ads_manager.h"
#include "frontend/gun_skins.h"
#include "frontend/weapon_status.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/media/material.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "state/prefs_manager.h"

namespace game {
namespace {

void setActive(const rh::ObjectRef& object, bool active) {
  if (rh::SceneObject* o = object.get()) o->setActive(active);
}

// A negative index fails before the cast to size_t, and an empty list has no valid index. With
// five entries, 0 to 4 pass and 5 fails.
template <class T>
bool inRange(const std::vector<T>& list, int index) {
  return index >= 0 && static_cast<size_t>(index) < list.size();
}

}  // namespace

WeaponSelection::WeaponSelection() {
  // This one goes through a lambda because the category has to be taken out of the message as a
  // string first.
  defineOperation("onClickGunsCatoguryButton", [this](const rh::MessageArg& arg) {
    onClickGunsCatoguryButton(rh::argString(arg));
  });
  defineOperation("OnClickGunButton", &WeaponSelection::OnClickGunButton);
  defineOperation("OnClickBuy", &WeaponSelection::OnClickBuy);
  defineOperation("OnClickYes", &WeaponSelection::OnClickYes);
  defineOperation("OnClickNo", &WeaponSelection::OnClickNo);
  defineOperation("OnClickNotEnoughCashOK", &WeaponSelection::OnClickNotEnoughCashOK);
  defineOperation("OnClickBuyGrenade", &WeaponSelection::OnClickBuyGrenade);
  defineOperation("setGunsColor", &WeaponSelection::setGunsColor);
  defineOperation("sounds", &WeaponSelection::sounds);
}

void WeaponSelection::describe(rh::FieldTable<WeaponSelection>& f) {
  f.field("primaryGunsPanel", &WeaponSelection::primaryGunsPanel);
  f.field("primaryGuns3DParent", &WeaponSelection::primaryGuns3DParent);
  f.field("secondaryGuns3DParent", &WeaponSelection::secondaryGuns3DParent);
  f.field("primaryGuns", &WeaponSelection::primaryGuns);
  f.field("primaryGuns3D", &WeaponSelection::primaryGuns3D);
  f.field("secondaryGuns3D", &WeaponSelection::secondaryGuns3D);
  f.field("primaryBtnImage", &WeaponSelection::primaryBtnImage);
  f.field("selected", &WeaponSelection::selected);
  f.field("nonSelected", &WeaponSelection::nonSelected);
  f.field("lockImg", &WeaponSelection::lockImg);
  f.field("grenadePrice", &WeaponSelection::grenadePrice);
  f.field("totalCash", &WeaponSelection::totalCash);
  f.field("selectedWeapon", &WeaponSelection::selectedWeapon);
  f.field("selectedSecondary", &WeaponSelection::selectedSecondary);
  f.field("mainCanvas", &WeaponSelection::mainCanvas);
  f.field("primaryBuyPopUp", &WeaponSelection::primaryBuyPopUp);
  f.field("secondaryBuyPopUp", &WeaponSelection::secondaryBuyPopUp);
  f.field("notEnoughCash", &WeaponSelection::notEnoughCash);
  f.field("clicksound", &WeaponSelection::clicksound);
  f.field("SilverMaterials", &WeaponSelection::SilverMaterials);
  f.field("OriginalMaterials", &WeaponSelection::OriginalMaterials);
  f.field("OriginalMaterialsBackup", &WeaponSelection::OriginalMaterialsBackup);
}

void WeaponSelection::onCreated() {
  // Set before any panel is activated, because WeaponStatus::onEnabled looks the shop up through
  // it.
  instance = this;
  // Gun 0 has no lock image, so gun 1 uses lockImg[0] and gun 5 uses lockImg[4]. A status other
  // than unLocked shows the lock, and a list that is too short skips the remaining guns.
  for (int gun = kFirstLockableGun; gun <= kLastLockableGun; ++gun) {
    const int lock = gun - kFirstLockableGun;
    if (!inRange(lockImg, lock)) continue;
    setActive(lockImg[lock], PrefsManager::getGunStatus(gun) != PrefsManager::unLocked);
  }
  setActive(primaryGunsPanel, true);
  setActive(primaryGuns3DParent, true);
  setActive(secondaryGuns3DParent, false);
  // All entries start hidden so that onFirstFrame can show the stored gun's entry alone. An entry
  // that becomes active stores its own gun as the selected one.
  for (const rh::ObjectRef& entry : primaryGuns) setActive(entry, false);
  for (size_t k = 0; k < primaryBtnImage.size(); ++k) {
    rh::Image* image = primaryBtnImage[k].get();
    if (image && k < nonSelected.size()) image->sprite = nonSelected[k];
  }
}

void WeaponSelection::onEnabled() {
  if (AdsManager* ads = AdsManager::Instance(engine())) ads->HideBanner();
}

void WeaponSelection::onFirstFrame() {
  const int gun = PrefsManager::getSelectedGun();
  rh::Log::info(std::to_string(gun));
  // The number comes from saved progress, so it is checked against the list, and the reference is
  // checked too because it is dereferenced below.
  if (!inRange(primaryGuns, gun) || !primaryGuns[gun]) {
    rh::Log::error("WeaponSelection: the selected gun " + std::to_string(gun) +
                   " has no entry in primaryGuns; no weapon is shown");
    return;
  }
  rh::SceneObject& entry = *primaryGuns[gun];
  entry.setActive(true);
  if (inRange(primaryBtnImage, gun) && inRange(selected, gun) && primaryBtnImage[gun]) {
    primaryBtnImage[gun]->sprite = selected[gun];
  }
  // The status is refreshed for the stored gun number, whereas the entry's own onEnabled uses its
  // gunID. The two agree only while primaryGuns is ordered by gun number.
  if (WeaponStatus* status = entry.getComponent<WeaponStatus>()) {
    selectedWeapon = status;
    status->updateGunStatus(gun, true);
  }
}

void WeaponSelection::onFrame() {
  rh::Text* text = totalCash.get();
  if (!text) return;
  const int cash = PrefsManager::getTotalCash();
  // Rewrites the text only when the amount changed. cashShown_ forces the first write, since a
  // balance of 0 would otherwise equal the initial shownCash_ and leave the text as it was; an
  // emptied text is also filled again.
  if (cashShown_ && cash == shownCash_ && !text->text.empty()) return;
  // The digits of an int fit the string's inline buffer, so this does not allocate.
  char digits[16];
  // The longest int, -2147483648, takes 11 characters, so 16 are enough and the conversion cannot
  // fail. to_chars writes no terminator, hence the explicit length.
  const auto end = std::to_chars(digits, digits + sizeof digits, cash).ptr;
  text->text.assign(digits, static_cast<size_t>(end - digits));
  shownCash_ = cash;
  cashShown_ = true;
}

void WeaponSelection::onClickGunsCatoguryButton(std::string_view category) {
  // Everything is hidden first, so at most one category is left showing. "Secondary", for example,
  // ends with only secondaryGuns3DParent active.
  setActive(primaryGunsPanel, false);
  setActive(primaryGuns3DParent, false);
  setActive(secondaryGuns3DParent, false);
  if (category == "Primary") {
    setActive(primaryGunsPanel, true);
    setActive(primaryGuns3DParent, true);
  } else if (category == "Secondary") {
    setActive(secondaryGuns3DParent, true);
  }
  // "Grenades", and any other name, leaves both weapon categories hidden.
}

void WeaponSelection::OnClickGunButton(int gunIndex) {
  sounds();
  // Checked before anything is hidden, so a bad index leaves the current weapon on show.
  if (!inRange(primaryGuns, gunIndex)) {
    rh::Log::error("WeaponSelection: no primary gun " + std::to_string(gunIndex));
    return;
  }
  // The clicked entry is hidden along with the others, even when it is already the selected one,
  // so that activating it at the end is a real change and runs its onEnabled again. The 3D models
  // are hidden here because the entry only turns its own model on.
  for (size_t k = 0; k < primaryGuns.size(); ++k) {
    setActive(primaryGuns[k], false);
    if (k < primaryGuns3D.size()) setActive(primaryGuns3D[k], false);
  }
  for (size_t k = 0; k < primaryBtnImage.size(); ++k) {
    rh::Image* image = primaryBtnImage[k].get();
    if (image && k < nonSelected.size()) image->sprite = nonSelected[k];
  }
  if (inRange(primaryBtnImage, gunIndex) && inRange(selected, gunIndex) &&
      primaryBtnImage[gunIndex]) {
    primaryBtnImage[gunIndex]->sprite = selected[gunIndex];
  }
  // The entry selects its gun and shows its model as it becomes active.
  setActive(primaryGuns[gunIndex], true);
}

// The untouched copies are the source and the live materials the target; swapping the two lists
// would overwrite the only clean copies.
void WeaponSelection::setGunsColor() {
  restoreAllGunSkins(OriginalMaterialsBackup, OriginalMaterials);
}

void WeaponSelection::sounds() {
  // Without an AudioSource on the shop object or without a clip the click is silent, and the
  // calling operation carries on.
  rh::AudioSource* source = object().getComponent<rh::AudioSource>();
  if (source && clicksound) source->playOneShot(clicksound);
}

// Each open needs a matching closeDialog, or the main canvas stays unresponsive.
void WeaponSelection::openDialog(const rh::ObjectRef& dialog) {
  setActive(dialog, true);
  setCanvasInteractable(false);
}

// Open dialogs are not counted, so when one replaces another the old one must be closed first. The
// other order would leave the canvas interactable behind the new dialog.
void WeaponSelection::closeDialog(const rh::ObjectRef& dialog) {
  setActive(dialog, false);
  setCanvasInteractable(true);
}

void WeaponSelection::setCanvasInteractable(bool interactable) {
  if (rh::CanvasGroup* group = mainCanvas.get()) group->interactable = interactable;
}

}  // namespace game
