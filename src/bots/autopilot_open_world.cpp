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
#include "platform/log/log.h"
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

  if (ended_ || advertOnScreen(engine, input)) return;

  UIController* hud = UIController::instence.get();
  if (handleDialogs(engine, hud)) {
    rest(input);
    return;
  }
  if (gunGame && isShown(gunGame->AdsErrorPanel)) {
    rest(input);
    pressButtonIn(*gunGame->AdsErrorPanel, "ItemsDialogueClose", engine);
    return;
  }
  if (!startPressed_ && hud && hud->levelsStartDialog && hud->showStartPopup) {
    rest(input);
    decide(Activity::Wait, nullptr, "for the start dialog");
    return;
  }
  if (engine.timeScale() <= 0.0f) {
    rest(input);
    decide(Activity::Wait, nullptr, "the game is frozen");
    return;
  }
  if (gunGame && plan_.unlocksBeforeAdvert != AutoplayPlan::kNever &&
      unlocksThisScene_ >= plan_.unlocksBeforeAdvert && !advertTapped_ &&
      tapWatchAdvert(engine, *gunGame)) {
    rest(input);
    return;
  }
  play(engine, input, findPlayer(engine), gunGame ? gunGame->player.get() : nullptr, nullptr);
}

void Autopilot::followGunGame(rh::Engine& engine, const OpenworldLevel& gunGame) {
  const int level = gunGame.gunlevel;
  if (seenGunLevel_ < 0) {
    seenGunLevel_ = level;
    return;
  }
  const int entries = static_cast<int>(gunGame.gungame.size());
  for (int entry = seenGunLevel_; entry < level && entry < entries; ++entry) {
    ++unlocksThisScene_;
    ++weaponsUnlocked_;
    rh::Log::info("Autopilot: unlocked " + weaponLabel(gunGame, entry));
  }
  seenGunLevel_ = level;
  if (plan_.unlocks > 0 && weaponsUnlocked_ >= plan_.unlocks) {
    endRun(engine, std::to_string(weaponsUnlocked_) + " weapons unlocked");
  }
}

// True while it is busy with the button (the tap waits for the click interval).
bool Autopilot::tapWatchAdvert(rh::Engine& engine, const OpenworldLevel& gunGame) {
  rh::SceneObject* button = gunGame.watchAdBtn.get();
  rh::Button* tappable = button ? button->getComponent<rh::Button>() : nullptr;
  if (!tappable || !button->activeInHierarchy() || !tappable->isInteractable()) {
    advertTapped_ = true;  // nothing to tap: not tried again
    return false;
  }
  decide(Activity::Press, button);
  advertTapped_ = tap(*tappable, engine);
  if (!advertTapped_ && ++advertTries_ >= kAdvertTries) {
    rh::Log::info("Autopilot: the watch-advert button takes no tap; left alone");
    advertTapped_ = true;
  }
  return true;
}

}  // namespace game
