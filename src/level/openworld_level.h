#pragma once
// The open-world gun game: no waves, clock or stars. The player starts with the first weapon of
// a fixed list and earns the next one by damaging exploding props; a full progress bar unlocks,
// equips and pays for that weapon. Unlocked weapons can be browsed. The HUD's gun panel
// (UIController, ui_gun_panel.cpp) shows the held and the next weapon and the unlock banner.
//
// Weapon hits on exploding props arrive through PropHitHooks::onExplodingPropDamaged, which this
// controller sets while it lives; the reward dispatch calls GunChange directly after testing
// Instance.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/engine/sequence.h"

namespace rh {
class AudioClip;
class AudioSource;
class Slider;
class WeaponList;
}  // namespace rh

namespace game {

class UIController;

class OpenworldLevel : public rh::Component {
 public:
  // The weapon number the player starts with; the scene makes it the weapon of gungame[0].
  static constexpr int kFirstWeaponNumber = 9;
  static constexpr float kChangeGunDelay = 0.3f;
  static constexpr int kAdvertReward = 20000;  // damage a watched advert adds at once

  // One step of the weapon list.
  struct GunsGame {
    int gunindex = 0;       // weapon number in the player's weapon list
    float gunsPoint = 0;    // damage still needed to unlock it; consumed by hits
    int gunSwitchCash = 0;  // cash paid when it is unlocked
    bool isLocked = true;

    static void describe(rh::FieldTable<GunsGame>& f);
  };

  // The live controller; unset outside the open-world scene.
  inline static rh::Ref<OpenworldLevel> Instance;

  // Set in the scene.
  std::vector<GunsGame> gungame;             // unlock order; entry 0 is the starting weapon
  rh::Ref<rh::Slider> gunslider;             // progress towards the next weapon
  std::shared_ptr<rh::AudioClip> audioClip;  // played on an unlock
  rh::ObjectRef nextBtn;
  rh::ObjectRef previousBtn;
  rh::ObjectRef watchAdBtn;
  rh::ObjectRef AdsErrorPanel;  // shown when no rewarded advert is available
  bool isClearStore = false;    // clear the whole store at creation
  rh::ObjectRef ennviroment;
  rh::ObjectRef pigeons;
  rh::Ref<rh::WeaponList> player;  // the player's weapon list

  // Run-time state.
  rh::Ref<rh::AudioSource> audioSource;  // this object's own, taken at creation
  int gunlevel = 1;                      // index of the weapon being earned
  int currentGun = 0;                    // index of the weapon shown and held

  OpenworldLevel();
  static void describe(rh::FieldTable<OpenworldLevel>& f);

  void onCreated() override;  // set-up
  void onDestroyed() override;

  // Adds damage towards the next weapon; a full bar unlocks it. Surplus damage is dropped.
  void GunChange(float damagepoint);
  // Browse buttons.
  void NextGun();
  void PreviousGun();
  // Cycles to the next unlocked weapon, wrapping round to the first.
  void OnChangeAvailableWeapon();
  // Starts ChangeGun.
  void SetGun();
  // After 0.3 s, holds the last unlocked weapon again and shows the held one on the panel.
  rh::Sequence ChangeGun();
  // Watch-advert button: the advert when one is ready, else the advert error panel.
  void ShowRewaredAd(const std::string& type);

 private:
  void equip(int entry);
  void showOnPanel(int entry);
  bool isLastEntry(int entry) const;
  bool isEntryLocked(int entry) const;
};

}  // namespace game
