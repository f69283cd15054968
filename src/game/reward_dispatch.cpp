// The reward dispatch: what a rewarded advert watched to the end grants, by reward kind. It
// reaches the screens that must react through their static instances; a screen that is not
// loaded is skipped with a warning (cash kinds still add the cash). It sits at the top of the
// game because it reaches both the level's and the menus' screens.

#include "game/reward_dispatch.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "frontend/gun_skins.h"
#include "frontend/main_ui_controller.h"
#include "frontend/weapon_selection.h"
#include "level/openworld_level.h"
#include "level/ui_controller.h"
#include "platform/character/player_character.h"
#include "platform/character/walker.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/text.h"
#include "state/game_store.h"
#include "state/prefs_manager.h"
#include "ui/generic_popup.h"

namespace game {
namespace {

constexpr std::string_view kPopupName = "popup";
constexpr std::string_view kRewardHeading = "祝贺你";
constexpr float kRewardSprintSpeed = 10.0f;
constexpr std::string_view kSilverGunKey = "SilverGun";

void showRewardPopup(std::string_view text) {
  if (GenericPopup* popup = GenericPopup::instance.get()) {
    popup->ShowPopup(kPopupName, kRewardHeading, text, false);
  } else {
    rh::Log::warning("RewardedAd: no shared popup to show \"" + std::string(text) + "\"");
  }
}

void setShown(const rh::ObjectRef& object, bool shown) {
  if (rh::SceneObject* o = object.get()) o->setActive(shown);
}

// Rewards are small, but the sum of three scene-set amounts must not overflow an int.
int clampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

void warnNoScreen(std::string_view kind, std::string_view screen) {
  rh::Log::warning("RewardedAd: \"" + std::string(kind) + "\" without " + std::string(screen) +
                   "; its part of the reward is skipped");
}

UIController* hudFor(std::string_view kind) {
  UIController* hud = UIController::instence.get();
  if (!hud) warnNoScreen(kind, "the in-level HUD");
  return hud;
}

void closeFreeCashDialog(std::string_view kind) {
  if (MainUIController* menu = MainUIController::Instance.get()) {
    menu->OnGetReward();
  } else {
    warnNoScreen(kind, "the main menu");
  }
}

void grantCash(const std::string& kind, int amount) {
  PrefsManager::setTotalCash(amount);
  rh::Log::info(kind);
  closeFreeCashDialog(kind);
  showRewardPopup(std::to_string(amount) + " cash has been added");
  rh::Log::info("Set Reward here and uncomment this : Reward = " + std::to_string(amount));
}

void grantSilentCash(const std::string& kind, int amount) {
  PrefsManager::setTotalCash(amount);
  rh::Log::info(std::to_string(amount));
  closeFreeCashDialog(kind);
}

void grantSprint() {
  UIController* hud = hudFor("Sprint");
  if (!hud) return;
  rh::PlayerCharacter* player = hud->player.get();
  rh::Walker* walker = player ? player->walker() : nullptr;
  if (walker) {
    walker->sprintSpeed = kRewardSprintSpeed;
  } else {
    warnNoScreen("Sprint", "the player's walker");
  }
  hud->SprintRewardTimer();
}

void grantContinue() {
  UIController* hud = hudFor("continue");
  if (!hud) return;
  // A level that has ended (lost another way, or won) is not revived: the revive would leave it
  // frozen behind its own end.
  if (hud->levelEnd() != UIController::LevelEnd::None) {
    rh::Log::warning("RewardedAd: \"continue\" after the level ended; nothing is revived");
    return;
  }
  rh::Log::info("Continue_reward");
  hud->IsContinued = true;
  hud->ContinueTimerBool = false;  // ends the continue countdown
  hud->stopAllSequences();
  setShown(hud->cfpPanel, true);
  setShown(hud->ContinuePopUp, false);
  setShown(hud->gameOverDialog, false);
  if (rh::PlayerCharacter* player = hud->player.get()) {
    player->hitPoints = player->maxHitPoints;
  } else {
    warnNoScreen("continue", "the player");
  }
  hud->JustWaitToContinueDamage();
  showRewardPopup("Player Revived Successfully");
}

void grantDouble() {
  UIController* hud = UIController::instence.get();
  if (!hud) {
    // Earned while its screen went away: the cash still goes to the saved progress.
    if (UIController::unpaidDoubleReward > 0) {
      const int unpaid = UIController::unpaidDoubleReward;
      UIController::unpaidDoubleReward = 0;
      PrefsManager::setTotalCash(unpaid);
      rh::Log::info("RewardedAd: \"Double\" without the in-level HUD; " + std::to_string(unpaid) +
                    " cash added to the saved progress");
    } else {
      warnNoScreen("Double", "the in-level HUD");
    }
    return;
  }
  if (hud->doubleRewardPaid) {
    rh::Log::warning("RewardedAd: \"Double\" again for the same level; it was paid already");
    setShown(hud->DoubleRewardButton, false);
    return;
  }
  hud->doubleRewardPaid = true;
  UIController::unpaidDoubleReward = 0;
  setShown(hud->DoubleRewardButton, false);
  // The level end has paid the total once already; this pays it again.
  const std::int64_t total =
      std::int64_t{hud->levelReward} + hud->headShotReward + hud->savedFriendlyReward;
  PrefsManager::setTotalCash(clampToInt(total));
  const std::string doubled = std::to_string(2 * total);
  if (rh::Text* cash = hud->CashText.get()) cash->text = doubled;
  if (rh::Text* success = hud->successText.get()) {
    success->text = "YOU GET REWARD MONEY OF " + doubled;
  }
  rh::Log::info("Here");
  showRewardPopup("Double cash reward has been added");
}

void grantSilver() {
  const int gun = PrefsManager::getSelectedGun();
  if (gun >= 1 && gun <= 5) {
    rh::KeyValueStore& store = gameStore();
    store.setInt(std::string(kSilverGunKey) + std::to_string(gun), 1);
    store.save();
    // The key is the lasting unlock (the main menu applies the skin from it later), so it is
    // written even when the shop is not there to take the skin now.
    if (WeaponSelection* shop = WeaponSelection::instance.get()) {
      applySilverSkin(gun, shop->SilverMaterials, shop->OriginalMaterials);
    } else {
      warnNoScreen("Silver", "the weapon shop");
    }
  }
  showRewardPopup("New Skins Unlocked");
}

void grantNextWeapon(int amount) {
  // Outside the open-world scene there is no controller, and nothing to grant.
  if (OpenworldLevel* openWorld = OpenworldLevel::Instance.get()) {
    openWorld->GunChange(static_cast<float>(amount));
  }
}

}  // namespace

void dispatchReward(const std::string& _rewardType, int _reward) {
  // Compared exactly and in this order; "Cash" and "cash" are different kinds.
  if (_rewardType == "Cash") {
    grantCash(_rewardType, _reward);
  } else if (_rewardType == "Sprint") {
    grantSprint();
  } else if (_rewardType == "cash") {
    grantSilentCash(_rewardType, _reward);
  } else if (_rewardType == "continue") {
    grantContinue();
  } else if (_rewardType == "Double") {
    grantDouble();
  } else if (_rewardType == "Silver") {
    grantSilver();
  } else if (_rewardType == "UnlockNextWeapon") {
    grantNextWeapon(_reward);
  }
  // Any other kind (the empty one included) grants nothing.
}

}  // namespace game
