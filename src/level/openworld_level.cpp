/*
 * Turns damage from exploding props into weapon unlocks and runs the buttons that browse, cycle
 * and re-equip weapons. onCreated sets the starting state, publishes the controller as Instance
 * and installs the hook through which hits reach GunChange. Two indices into gungame carry the
 * progress: gunlevel is the entry being earned, currentGun the entry browsed to. GunChange counts
 * the earned entry down in place and moves both indices on at zero, while browsing changes
 * currentGun alone. Entries reach the player through equip and the HUD through showOnPanel.
 */
#include "level/openworld_level.h"

#include <cmath>
#include <string>

#include "ads/ads_manager.h"
#include "level/ui_controller.h"
#include "platform/character/weapon_list.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/media/audio_source.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/slider.h"
#include "state/prefs_manager.h"
#include "world/prop_hit_handling.h"

namespace game {
namespace {

constexpr std::string_view kIsFirstTimeKey = "IsFirstTime";
// Browsing forward stops at this index, whatever the length of the list.
constexpr int kLastBrowsableGun = 8;

// An unset or vanished object is skipped, so scene references may stay empty.
void setActive(const rh::ObjectRef& object, bool active) {
  if (rh::SceneObject* o = object.get()) o->setActive(active);
}

// May be null; callers test it, so weapons are still earned and equipped without a HUD.
UIController* hud() {
  return UIController::instence.get();
}

}  // namespace

// gunsPoint starts as the full requirement and is then used up by GunChange, so during play it no
// longer tells what the weapon cost.
void OpenworldLevel::GunsGame::describe(rh::FieldTable<GunsGame>& f) {
  f.field("gunindex", &GunsGame::gunindex);
  f.field("gunsPoint", &GunsGame::gunsPoint);
  f.field("gunSwitchCash", &GunsGame::gunSwitchCash);
  f.field("isLocked", &GunsGame::isLocked);
}

OpenworldLevel::OpenworldLevel() {
  // Scene buttons and the reward dispatch reach these by name.
  defineOperation("GunChange", &OpenworldLevel::GunChange);
  defineOperation("NextGun", &OpenworldLevel::NextGun);
  defineOperation("PreviousGun", &OpenworldLevel::PreviousGun);
  defineOperation("OnChangeAvailableWeapon", &OpenworldLevel::OnChangeAvailableWeapon);
  defineOperation("SetGun", &OpenworldLevel::SetGun);
  // The message argument is turned into text here because ShowRewaredAd takes a string.
  defineOperation("ShowRewaredAd",
                  [this](const rh::MessageArg& arg) { ShowRewaredAd(rh::argString(arg)); });
}

void OpenworldLevel::describe(rh::FieldTable<OpenworldLevel>& f) {
  f.field("gungame", &OpenworldLevel::gungame);
  f.field("gunslider", &OpenworldLevel::gunslider);
  f.field("audioClip", &OpenworldLevel::audioClip);
  f.field("audioSource", &OpenworldLevel::audioSource);
  f.field("nextBtn", &OpenworldLevel::nextBtn);
  f.field("previousBtn", &OpenworldLevel::previousBtn);
  f.field("watchAdBtn", &OpenworldLevel::watchAdBtn);
  f.field("AdsErrorPanel", &OpenworldLevel::AdsErrorPanel);
  // Listed as fields, but onCreated overwrites gunlevel, currentGun and audioSource, so values
  // given in the scene do not last.
  f.field("gunlevel", &OpenworldLevel::gunlevel);
  f.field("currentGun", &OpenworldLevel::currentGun);
  f.field("isClearStore", &OpenworldLevel::isClearStore);
  f.field("ennviroment", &OpenworldLevel::ennviroment);
  f.field("pigeons", &OpenworldLevel::pigeons);
  f.field("player", &OpenworldLevel::player);
}

// ---- Set-up ----

void OpenworldLevel::onCreated() {
  Instance = this;
  // Entry 0 is held from the start, so earning begins at entry 1.
  gunlevel = 1;
  currentGun = 0;
  audioSource = object().getComponent<rh::AudioSource>();
  if (rh::Slider* slider = gunslider.get()) {
    if (gungame.size() > 1) {
      // The bar's maximum is the requirement itself, so slider units are damage points. It is read
      // before any hit has reduced gunsPoint.
      slider->setMaxValue(gungame[1].gunsPoint);
    } else {
      rh::Log::error("OpenworldLevel: gungame has " + std::to_string(gungame.size()) +
                     " entries; there is no weapon to earn");
    }
    slider->setValue(0.0f);
  }
  rh::KeyValueStore& store = engine().store();
  store.setInt(kIsFirstTimeKey, 0);
  setActive(ennviroment, true);
  setActive(pigeons, true);
  if (isClearStore) store.deleteAll();
  if (rh::WeaponList* weapons = player.get()) {
    weapons->setFirstWeapon(kFirstWeaponNumber);
  } else {
    rh::Log::error("OpenworldLevel: player (the weapon list) is not set; no weapon is equipped");
  }
  engine().setTimeScale(1.0f);

  // Every hit an exploding prop takes counts towards the next weapon while a controller lives.
  PropHitHooks::of(engine()).onExplodingPropDamaged = [](float damage) {
    // Instance is looked up at the time of the hit instead of capturing this, so the hook never
    // holds a pointer to a destroyed controller.
    if (OpenworldLevel* live = Instance.get()) live->GunChange(damage);
  };
}

void OpenworldLevel::onDestroyed() {
  // Only the live controller owns the hook; a stray second one leaves it alone.
  if (Instance.get() != this && Instance) return;
  // Also reached when Instance is already empty, so the hook is cleared in that case too.
  Instance = nullptr;
  PropHitHooks::of(engine()).onExplodingPropDamaged = nullptr;
}

// ---- Earning weapons ----

void OpenworldLevel::GunChange(float damagepoint) {
  const int count = static_cast<int>(gungame.size());
  // gunlevel equals the list size once the last weapon is unlocked; from then on damage changes
  // nothing.
  if (gunlevel >= count) {
    rh::Log::error("here_returned");
    return;
  }
  // A NaN must not get through: it would turn gunsPoint into NaN, the "> 0" test below would be
  // false, and the weapon would unlock at once.
  if (gunlevel < 0 || !std::isfinite(damagepoint)) {
    rh::Log::error("OpenworldLevel: GunChange(" + std::to_string(damagepoint) +
                   ") ignored at gunlevel " + std::to_string(gunlevel));
    return;
  }

  // The countdown and the bar move in opposite directions by the same amount. With 500 needed, a
  // hit of 200 leaves 300 and adds 200 to the bar; a further 350 leaves -50, which unlocks the
  // weapon.
  gungame[static_cast<size_t>(gunlevel)].gunsPoint -= damagepoint;
  rh::Slider* slider = gunslider.get();
  if (slider) slider->setValue(slider->value() + damagepoint);
  // Reaching exactly 0 counts as unlocked.
  if (gungame[static_cast<size_t>(gunlevel)].gunsPoint > 0) return;

  // Unlock. Surplus damage is dropped: the next weapon starts from its full requirement.
  UIController* panel = hud();
  if (panel) {
    setActive(panel->GunUnlockPanel, true);
    setActive(panel->NextButton, true);
  }
  // Must come before gunlevel is incremented, because it still names the weapon just earned.
  equip(gunlevel);
  GunsGame& unlocked = gungame[static_cast<size_t>(gunlevel)];
  PrefsManager::setTotalCash(unlocked.gunSwitchCash);
  unlocked.isLocked = false;
  currentGun = gunlevel;
  ++gunlevel;

  // The last weapon has been unlocked. Returning here also keeps the code below from reading
  // gungame[gunlevel], which would be past the end: with 3 entries, gunlevel is now 3.
  if (gunlevel == count) {
    setActive(watchAdBtn, false);
    if (panel) {
      panel->showGunOnPanel(currentGun);
      setActive(panel->NextGunImage, false);
    }
    return;
  }

  if (slider) {
    // gunlevel already names the following weapon, so the bar is rescaled to that one's
    // requirement and emptied.
    slider->setMaxValue(gungame[static_cast<size_t>(gunlevel)].gunsPoint);
    slider->setValue(0.0f);
  }
  if (rh::AudioSource* source = audioSource.get(); source && audioClip) {
    source->playOneShot(audioClip);
  }
  // There is now at least one weapon to go back to, while the entry after the held one is the one
  // being earned, so the advert button takes the place of the next button.
  setActive(previousBtn, true);
  setActive(nextBtn, false);
  setActive(watchAdBtn, true);
  if (panel) setActive(panel->NextGunImage, true);
  showOnPanel(currentGun);
}

// ---- Browsing ----

void OpenworldLevel::NextGun() {
  // From entry 7 the step leads to 8, and from 8 it goes no further. The lock is not tested here;
  // the branches below hide the next button while the following entry is locked.
  if (currentGun <= kLastBrowsableGun - 1 && !isLastEntry(currentGun)) ++currentGun;
  equip(currentGun);
  showOnPanel(currentGun);
  if (isLastEntry(currentGun)) {
    setActive(nextBtn, false);
    setActive(watchAdBtn, false);
  } else if (isEntryLocked(currentGun + 1)) {
    setActive(nextBtn, false);
    setActive(watchAdBtn, true);
    setActive(previousBtn, true);
  } else {
    setActive(nextBtn, true);
    setActive(previousBtn, true);
    setActive(watchAdBtn, false);
  }
}

void OpenworldLevel::PreviousGun() {
  rh::Log::info("Previos Gun");
  if (currentGun > 0) --currentGun;
  // Nothing precedes entry 0. NextGun shows the button again when it moves forward.
  if (currentGun == 0) setActive(previousBtn, false);
  equip(currentGun);
  showOnPanel(currentGun);
  if (isLastEntry(currentGun)) {  // only with a one-entry list: nothing follows
    setActive(nextBtn, false);
    setActive(watchAdBtn, false);
  } else if (isEntryLocked(currentGun + 1)) {
    setActive(nextBtn, false);
    setActive(watchAdBtn, true);
  } else {
    setActive(nextBtn, true);
    setActive(watchAdBtn, false);
  }
}

void OpenworldLevel::OnChangeAvailableWeapon() {
  // With entries 0 to 2 unlocked and 3 locked, repeated calls go 0, 1, 2, 0. The browse buttons
  // are not updated here.
  if (!isLastEntry(currentGun) && !isEntryLocked(currentGun + 1)) {
    ++currentGun;
    equip(currentGun);
    showOnPanel(currentGun);
    return;
  }
  // Wrap round to the first weapon; the panel keeps what it shows.
  currentGun = 0;
  equip(0);
}

void OpenworldLevel::SetGun() {
  startSequence(ChangeGun());
}

rh::Sequence OpenworldLevel::ChangeGun() {
  co_await rh::wait(kChangeGunDelay);
  // gunlevel is one past the newest unlocked weapon, so gunlevel 3 equips entry 2. currentGun is
  // left as it is.
  equip(gunlevel == 0 ? 0 : gunlevel - 1);
  showOnPanel(currentGun);
}

// ---- Advert ----

void OpenworldLevel::ShowRewaredAd(const std::string& type) {
  AdsManager* ads = AdsManager::Instance(engine());
  if (ads && ads->IsRewardedAd()) {
    // The manager gets the reward type and amount; no damage is added here.
    ads->ShowRewardedAd(type, kAdvertReward);
    return;
  }
  setActive(AdsErrorPanel, true);
}

// ---- Helpers ----

void OpenworldLevel::equip(int entry) {
  // Translates a position in gungame into the weapon list's own number. A missing list or an entry
  // out of range leaves the held weapon alone, and currentGun is the caller's to update.
  rh::WeaponList* weapons = player.get();
  if (!weapons || entry < 0 || entry >= static_cast<int>(gungame.size())) return;
  weapons->selectWeapon(gungame[static_cast<size_t>(entry)].gunindex);
}

void OpenworldLevel::showOnPanel(int entry) {
  if (UIController* panel = hud()) panel->showGunOnPanel(entry);
}

bool OpenworldLevel::isLastEntry(int entry) const {
  // The size is cast to int before the subtraction, so an empty list gives -1 and entry 0 counts
  // as last, instead of wrapping to a huge unsigned number.
  return entry >= static_cast<int>(gungame.size()) - 1;
}

bool OpenworldLevel::isEntryLocked(int entry) const {
  // Entries outside the list count as locked, so callers may ask about currentGun + 1 without
  // checking the range.
  if (entry < 0 || entry >= static_cast<int>(gungame.size())) return true;
  return gungame[static_cast<size_t>(entry)].isLocked;
}

}  // namespace game
