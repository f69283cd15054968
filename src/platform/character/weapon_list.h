#pragma once
// The weapons a player carries, by number, and which one is out: the current weapon's object is
// shown and the others are hidden. Holds the scope overlay the zoom view shows.
//
// On the player's list it also reads the player's own controls (not while the game is frozen
// or the player is dead):
//   - switching: number keys 1-9 and 0 pick the first to tenth of `carried`; the mouse wheel
//     and the "NextWeapon" button step through it;
//   - "Melee": a quick strike with `meleeWeapon`, out for `meleeSeconds`, then the weapon that
//     was out comes back;
//   - "ThrowGrenade": throws a copy of `grenadeTemplate` along the look direction while
//     `grenades` is above 0, at most one per `grenadeInterval` seconds, and reports the throw
//     (CharacterHooks::onGrenadeThrown).

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace rh {

class Image;
class PlayerCharacter;
class Weapon;

class WeaponList : public Component {
 public:
  std::vector<Ref<Weapon>> weapons;  // index = weapon number; entries may be unset
  int firstWeapon = 0;               // selected on the list's first frame
  Ref<Image> zoomOverlay;            // the scope overlay image
  // Weapons to switch between, in number-key order; empty: no switching.
  std::vector<int> carried;
  int meleeWeapon = -1;  // the quick strike's weapon; -1: no quick strike
  float meleeSeconds = 0.45f;
  int grenades = 0;
  ObjectRef grenadeTemplate;
  float throwSpeed = 14.0f;  // metres per second along the look, plus a little lift
  float grenadeInterval = 1.0f;

  // The current weapon's number, -1 before one is selected.
  int currentWeapon() const { return current_; }
  Weapon* current() const;
  // Shows that weapon's object, hides the others and calls CharacterHooks::onWeaponChanged.
  // Unknown numbers log a warning and change nothing.
  void selectWeapon(int number);
  // Sets firstWeapon; selects it now if the list has already started, else on its first frame.
  void setFirstWeapon(int number);
  bool hasWeapon(int number) const;
  // The next (or previous) weapon of `carried` after the current one, wrapping round; the
  // current weapon when there is no other.
  int neighbourWeapon(int step) const;
  // The quick strike: false when there is no melee weapon or a strike is already out.
  bool meleeStrike();
  bool isStriking() const { return striking_; }
  // Throws one grenade now; false (nothing thrown) without grenades, a template or a camera,
  // or within grenadeInterval of the last throw.
  bool throwGrenade();

  void onFirstFrame() override;
  void onFrame() override;

  static void describe(FieldTable<WeaponList>& f);

 private:
  void readControls();
  void endStrikeIfDue();
  PlayerCharacter* carrier() const;

  int current_ = -1;
  bool started_ = false;
  bool striking_ = false;
  int strikeReturn_ = -1;
  double strikeEndsAt_ = 0.0;
  double nextGrenadeAt_ = 0.0;
};

}  // namespace rh
