#include "platform/character/weapon_list.h"

#include <string>

#include "platform/character/character_hooks.h"
#include "platform/character/weapon.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/ui/image.h"

namespace rh {

void WeaponList::describe(FieldTable<WeaponList>& f) {
  f.field("weapons", &WeaponList::weapons);
  f.field("firstWeapon", &WeaponList::firstWeapon);
  f.field("zoomOverlay", &WeaponList::zoomOverlay);
}

bool WeaponList::hasWeapon(int number) const {
  return number >= 0 && static_cast<size_t>(number) < weapons.size() &&
         weapons[static_cast<size_t>(number)];
}

Weapon* WeaponList::current() const {
  return hasWeapon(current_) ? weapons[static_cast<size_t>(current_)].get() : nullptr;
}

void WeaponList::selectWeapon(int number) {
  if (!hasWeapon(number)) {
    Log::warning("WeaponList \"" + object().name() + "\": no weapon number " +
                 std::to_string(number) + " to select");
    return;
  }
  current_ = number;
  // Hide the others first, so that two weapons are never out together.
  for (size_t i = 0; i < weapons.size(); ++i) {
    Weapon* w = weapons[i].get();
    if (!w) continue;
    w->list_ = this;
    if (static_cast<int>(i) != number) w->object().setActive(false);
  }
  weapons[static_cast<size_t>(number)]->object().setActive(true);
  if (auto& hook = CharacterHooks::get().onWeaponChanged) hook(*this, number);
}

void WeaponList::setFirstWeapon(int number) {
  firstWeapon = number;
  if (started_) selectWeapon(number);
}

void WeaponList::onFirstFrame() {
  started_ = true;
  for (size_t i = 0; i < weapons.size(); ++i) {
    const Weapon* w = weapons[i].get();
    if (w && w->weaponNumber != static_cast<int>(i)) {
      Log::warning("WeaponList \"" + object().name() + "\": weapon \"" + w->object().name() +
                   "\" has number " + std::to_string(w->weaponNumber) + " but sits at " +
                   std::to_string(i));
    }
  }
  if (hasWeapon(firstWeapon)) {
    selectWeapon(firstWeapon);
    return;
  }
  // A player should never start empty-handed: fall back to the lowest weapon there is.
  for (size_t i = 0; i < weapons.size(); ++i) {
    if (weapons[i]) {
      Log::warning("WeaponList \"" + object().name() + "\": first weapon " +
                   std::to_string(firstWeapon) + " is not in the list; using " + std::to_string(i));
      selectWeapon(static_cast<int>(i));
      return;
    }
  }
  if (!weapons.empty()) Log::warning("WeaponList \"" + object().name() + "\" has no weapons");
}

}  // namespace rh
