#pragma once
// The player's weapon selector: one weapon object shown at a time, the ammunition table indexed
// by the current weapon, the displayed magazine count and the ammunition text, the grenade count
// and the time of the last grenade (shared by every weapon, so a grenade spacing rule holds
// across switches), the switch-allowed flag and the aim-marker object.
//
// Switching: "doRetract" is broadcast to the current weapon, which is hidden `switchDelay`
// seconds later; the next one is shown and "doNormal" is broadcast to it. Number keys 1-8, the
// mouse wheel and the touch button "SwitchWeapon" (next weapon) switch; every request is refused
// while `canswitch` is clear or a switch is under way. While `hideWeapons` is set (a player on
// a ladder) the current weapon is hidden; it is shown again, with "doNormal", once it clears.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace rh {

class Text;

class WeaponSelector : public Component {
 public:
  static constexpr int kMaxKeySlots = 8;

  std::vector<ObjectRef> weapons;
  int currentWeapon = 0;
  int grenade = 3;                  // grenades carried
  float lastGrenadeTime = -100.0f;  // scene time of the last grenade throw
  bool canswitch = true;
  bool hideWeapons = false;
  ObjectRef aimMarker;  // the crosshair
  int currentAmmo = 0;  // magazine count shown, written by the current weapon every frame
  float switchDelay = 0.3f;
  Ref<Text> ammoText;     // "12 / 40", blank for an entry of -1
  Ref<Text> grenadeText;  // the grenade count
  Ref<Text> weaponText;   // the current weapon's object name

  static void describe(FieldTable<WeaponSelector>& f);

  // The ammunition table: one entry per weapon, made (zeroed) on first use.
  std::vector<int>& ammoTable();
  int ammoEntry() { return ammoTable()[slot()]; }
  void setAmmoEntry(int value) { ammoTable()[slot()] = value; }
  void addAmmo(int amount) { ammoTable()[slot()] += amount; }
  // An ammunition pick-up for the current weapon: its entry grows and "pickAmmo" with the new
  // reserve is broadcast to it. Weapons without ammunition (entry -1) take none; false then.
  bool pickAmmo(int amount);

  // Magazine count, " / ", reserve; "" for an entry of -1.
  std::string ammunitionText();
  void showAimMarker(bool shown);

  // Starts a switch to weapon `index`; false when refused (switching not allowed, one under way,
  // no such weapon, or it is already the current one).
  bool select(int index);
  bool selectNext(int step);
  bool switching() const { return switching_; }
  SceneObject* current() const;

  void onCreated() override;
  void onFrame() override;

 private:
  int slot();
  Sequence switchTo(int index);
  void readSwitchInput();
  void refreshTexts();
  void setWeaponShown(int index, bool shown);

  std::vector<int> ammo_;
  bool switching_ = false;
  bool hidden_ = false;  // the current weapon is hidden for hideWeapons
  std::string textScratch_;
};

}  // namespace rh
