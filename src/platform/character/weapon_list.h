#pragma once
// The weapons a player carries, by number, and which one is out: the current weapon's object is
// shown and the others are hidden. Holds the scope overlay the zoom view shows.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace rh {

class Image;
class Weapon;

class WeaponList : public Component {
 public:
  std::vector<Ref<Weapon>> weapons;  // index = weapon number; entries may be unset
  int firstWeapon = 0;               // selected on the list's first frame
  Ref<Image> zoomOverlay;            // the scope overlay image

  // The current weapon's number, -1 before one is selected.
  int currentWeapon() const { return current_; }
  Weapon* current() const;
  // Shows that weapon's object, hides the others and calls CharacterHooks::onWeaponChanged.
  // Unknown numbers log a warning and change nothing.
  void selectWeapon(int number);
  // Sets firstWeapon; selects it now if the list has already started, else on its first frame.
  void setFirstWeapon(int number);
  bool hasWeapon(int number) const;

  void onFirstFrame() override;

  static void describe(FieldTable<WeaponList>& f);

 private:
  int current_ = -1;
  bool started_ = false;
};

}  // namespace rh
