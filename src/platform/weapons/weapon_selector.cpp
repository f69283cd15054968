/*
 * Decides which weapon object is active and keeps the ammunition reserve for each. Every frame
 * onFrame first settles hiding, then reads the switch input and last refreshes the texts. A
 * request passes through select, which starts the switchTo sequence; switching_ and hidden_
 * together keep switches and hiding from overlapping. Weapons are told of changes by broadcast
 * messages, and the ammunition calls work on the entry of the current weapon.
 */
#include "platform/weapons/weapon_selector.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/input/virtual_input.h"
#include "platform/math/text.h"
#include "platform/ui/text.h"

namespace rh {

void WeaponSelector::describe(FieldTable<WeaponSelector>& f) {
  f.field("weapons", &WeaponSelector::weapons);
  f.field("currentWeapon", &WeaponSelector::currentWeapon);
  f.field("grenade", &WeaponSelector::grenade);
  f.field("lastGrenadeTime", &WeaponSelector::lastGrenadeTime);
  f.field("canswitch", &WeaponSelector::canswitch);
  f.field("hideWeapons", &WeaponSelector::hideWeapons);
  f.field("aimMarker", &WeaponSelector::aimMarker);
  f.field("currentAmmo", &WeaponSelector::currentAmmo);
  f.field("switchDelay", &WeaponSelector::switchDelay);
  f.field("ammoText", &WeaponSelector::ammoText);
  f.field("grenadeText", &WeaponSelector::grenadeText);
  f.field("weaponText", &WeaponSelector::weaponText);
}

// The table grows but never shrinks, so stored reserves survive a shorter weapon list. It holds at
// least one entry, which gives slot() a valid index even without weapons.
std::vector<int>& WeaponSelector::ammoTable() {
  if (ammo_.size() < std::max<size_t>(weapons.size(), 1)) {
    ammo_.resize(std::max<size_t>(weapons.size(), 1), 0);
  }
  return ammo_;
}

// Clamps where current() returns null: with 3 weapons and currentWeapon 5, the ammunition calls
// use entry 2 although no weapon is current.
int WeaponSelector::slot() {
  const int count = static_cast<int>(ammoTable().size());
  return std::clamp(currentWeapon, 0, count - 1);
}

bool WeaponSelector::pickAmmo(int amount) {
  // Tested before adding, since adding 10 to an entry of -1 would turn it into a reserve of 9.
  if (ammoEntry() < 0) return false;
  addAmmo(amount);
  if (SceneObject* weapon = current()) {
    weapon->broadcastMessage("pickAmmo", ammoEntry(), Receiver::NotRequired);
  }
  return true;
}

std::string WeaponSelector::ammunitionText() {
  const int reserve = ammoEntry();
  if (reserve == -1) return {};
  return formatInt(currentAmmo) + " / " + formatInt(reserve);
}

void WeaponSelector::showAimMarker(bool shown) {
  if (SceneObject* marker = aimMarker.get(); marker && marker->activeSelf() != shown) {
    marker->setActive(shown);
  }
}

SceneObject* WeaponSelector::current() const {
  if (currentWeapon < 0 || currentWeapon >= static_cast<int>(weapons.size())) return nullptr;
  return weapons[static_cast<size_t>(currentWeapon)].get();
}

void WeaponSelector::setWeaponShown(int index, bool shown) {
  if (index < 0 || index >= static_cast<int>(weapons.size())) return;
  SceneObject* weapon = weapons[static_cast<size_t>(index)].get();
  if (!weapon || weapon->activeSelf() == shown) return;
  weapon->setActive(shown);
}

void WeaponSelector::onCreated() {
  for (int i = 0; i < static_cast<int>(weapons.size()); ++i) {
    if (i != currentWeapon) setWeaponShown(i, false);
  }
  setWeaponShown(currentWeapon, true);
}

bool WeaponSelector::select(int index) {
  // hidden_ refuses too, so no switch can bring out a weapon while they are put away.
  if (!canswitch || switching_ || hidden_ || index == currentWeapon) return false;
  if (index < 0 || index >= static_cast<int>(weapons.size()) ||
      !weapons[static_cast<size_t>(index)]) {
    return false;
  }
  startSequence(switchTo(index));
  return true;
}

bool WeaponSelector::selectNext(int step) {
  const int count = static_cast<int>(weapons.size());
  if (count < 2) return false;
  // The second remainder repairs C++'s negative one: with 3 weapons at index 0, step -1 gives -1,
  // then (-1 + 3) % 3 = 2.
  return select(((currentWeapon + step) % count + count) % count);
}

Sequence WeaponSelector::switchTo(int index) {
  // Set before the wait so that further requests are refused until the end. currentWeapon changes
  // only after the wait, so ammunition and texts belong to the old weapon until then.
  switching_ = true;
  if (SceneObject* weapon = current()) {
    weapon->broadcastMessage("doRetract", {}, Receiver::NotRequired);
  }
  co_await wait(switchDelay);
  setWeaponShown(currentWeapon, false);
  currentWeapon = index;
  ammoTable();
  setWeaponShown(currentWeapon, true);
  if (SceneObject* weapon = current()) {
    weapon->broadcastMessage("doNormal", {}, Receiver::NotRequired);
  }
  switching_ = false;
}

void WeaponSelector::readSwitchInput() {
  VirtualInput& input = VirtualInput::of(engine());
  for (int i = 0; i < kMaxKeySlots; ++i) {
    // Relies on consecutive key codes from Alpha1 on. The first pressed key ends the method even
    // if select refuses it, so the wheel is not read in that frame.
    if (input.getKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + i))) {
      select(i);
      return;
    }
  }
  const float wheel = input.getAxis("Mouse ScrollWheel");
  if (wheel > 0.0f) {
    selectNext(1);
  } else if (wheel < 0.0f) {
    selectNext(-1);
  } else if (input.getButtonDown("SwitchWeapon")) {
    selectNext(1);
  }
}

void WeaponSelector::onFrame() {
  // Hiding waits for a running switch to finish; otherwise the sequence would show its new weapon
  // after this had hidden the old one.
  if (hideWeapons && !hidden_ && !switching_) {
    if (SceneObject* weapon = current()) {
      weapon->broadcastMessage("doRetract", {}, Receiver::NotRequired);
    }
    setWeaponShown(currentWeapon, false);
    showAimMarker(false);
    hidden_ = true;
  } else if (!hideWeapons && hidden_) {
    hidden_ = false;
    setWeaponShown(currentWeapon, true);
    if (SceneObject* weapon = current()) {
      weapon->broadcastMessage("doNormal", {}, Receiver::NotRequired);
    }
  }
  readSwitchInput();
  refreshTexts();
}

void WeaponSelector::refreshTexts() {
  if (Text* t = ammoText.get()) {
    textScratch_ = ammunitionText();
    if (t->text != textScratch_) t->text = textScratch_;
  }
  if (Text* t = grenadeText.get()) {
    textScratch_ = formatInt(grenade);
    if (t->text != textScratch_) t->text = textScratch_;
  }
  if (Text* t = weaponText.get()) {
    const SceneObject* weapon = current();
    if (weapon && t->text != weapon->name()) t->text = weapon->name();
  }
}

}  // namespace rh
