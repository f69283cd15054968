// The autopilot in the open-world scene: dialogs as in the campaign, the gun game's advert
// error panel, then the intact exploding props as targets. It follows the gun game's progress
// in the log and tries its watch-advert button once.

#include <string>

#include "bots/autopilot.h"
#include "bots/autopilot_support.h"
#include "level/openworld_level.h"
#include "level/ui_controller.h"
#include "platform/character/weapon.h"
#include "platform/character/weapon_list.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/button.h"

namespace game {
namespace {

constexpr int kAdvertTries = 12;  // taps that did not land before the button is left alone

// The name the log gives an unlocked weapon: its display name, else its number.
std::string weaponLabel(const OpenworldLevel& gunGame, int entry) {
  const int number = gunGame.gungame[static_cast<size_t>(entry)].gunindex;
  if (const rh::WeaponList* list = gunGame.player.get()) {
    if (number >= 0 && static_cast<size_t>(number) < list->weapons.size()) {
      if (const rh::Weapon* w = list->weapons[static_cast<size_t>(number)].get();
          w && !w->displayName.empty()) {
        return w->displayName;
      }
    }
  }
  return "weapon " + std::to_string(number);
}

}  // namespace

void Autopilot::feedOpenWorld(rh::Engine& engine, rh::VirtualInput& input) {
  if (lastShotPending_) reportLastShot(nullptr);
  OpenworldLevel* gunGame = OpenworldLevel::Instance.get();
  if (gunGame) followGunGame(engine, *gunGame);

  if (ended_ || answerOverlays(input)) return;

  UIController* hud = UIController::instence.get();
  if (handleDialogs(hud)) {
    rest(input);
    return;
  }
  if (gunGame && isShown(gunGame->AdsErrorPanel)) {
    rest(input);
    pressButtonIn(*gunGame->AdsErrorPanel, "ItemsDialogueClose");
    return;
  }
  if (!startPressed_ && hud && hud->levelsStartDialog && hud->showStartPopup) {
    rest(input);
    log_.decide(Activity::Wait, nullptr, "for the start dialog");
    return;
  }
  if (engine.timeScale() <= 0.0f) {
    rest(input);
    log_.decide(Activity::Wait, nullptr, "the game is frozen");
    return;
  }
  if (gunGame && plan_.unlocksBeforeAdvert != AutoplayPlan::kNever &&
      gunGame_.unlocksThisScene >= plan_.unlocksBeforeAdvert && !gunGame_.advertTapped &&
      tapWatchAdvert(*gunGame)) {
    rest(input);
    return;
  }
  play(engine, input, findPlayer(engine), gunGame ? gunGame->player.get() : nullptr, nullptr);
}

void Autopilot::followGunGame(rh::Engine& engine, const OpenworldLevel& gunGame) {
  const int level = gunGame.gunlevel;
  if (gunGame_.seenLevel < 0) {
    gunGame_.seenLevel = level;
    return;
  }
  const int entries = static_cast<int>(gunGame.gungame.size());
  for (int entry = gunGame_.seenLevel; entry < level && entry < entries; ++entry) {
    ++gunGame_.unlocksThisScene;
    ++weaponsUnlocked_;
    log_.note("unlocked " + weaponLabel(gunGame, entry));
    madeProgress();
  }
  gunGame_.seenLevel = level;
  if (plan_.unlocks > 0 && weaponsUnlocked_ >= plan_.unlocks) {
    endRun(engine, std::to_string(weaponsUnlocked_) + " weapons unlocked");
  }
}

// True while it is busy with the button (the tap waits for the click interval).
bool Autopilot::tapWatchAdvert(const OpenworldLevel& gunGame) {
  rh::SceneObject* button = gunGame.watchAdBtn.get();
  rh::Button* tappable = button ? button->getComponent<rh::Button>() : nullptr;
  if (!tappable || !button->activeInHierarchy() || !tappable->isInteractable()) {
    gunGame_.advertTapped = true;  // nothing to tap: not tried again
    return false;
  }
  gunGame_.advertTapped = press(*tappable);
  if (!gunGame_.advertTapped && ++gunGame_.advertTries >= kAdvertTries) {
    log_.note("the watch-advert button takes no tap; left alone");
    gunGame_.advertTapped = true;
  }
  return true;
}

}  // namespace game
