// The main menu's dialogs: free cash for an advert, the quit question, rating, more games,
// the privacy policy and the silver weapon skins.

#include <string>

#include "ads/ads_manager.h"
#include "frontend/gun_skins.h"
#include "frontend/main_ui_controller.h"
#include "frontend/menu_adverts.h"
#include "frontend/weapon_selection.h"
#include "platform/browser/browser.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/canvas_group.h"
#include "state/prefs_manager.h"
#include "ui/generic_popup.h"
#include "ui/rate_us_popup.h"

namespace game {
namespace {

// Passes over an unset reference, so a scene can leave out any of these dialogs.
void setShown(const rh::ObjectRef& object, bool shown) {
  if (rh::SceneObject* o = object.get()) o->setActive(shown);
}

}  // namespace

void MainUIController::showNoAdPopup() {
  // Without the shared popup the player sees nothing and only the log tells of it.
  if (GenericPopup* popup = GenericPopup::instance.get()) {
    popup->ShowPopup(kPopupName, kNoAdHeading, kNoAdText, false);
  } else {
    rh::Log::warning("MainUIController: no shared popup to say that no advert is ready");
  }
}

// ---- Free cash ----

void MainUIController::FreeCash() {
  playTap();
  setShown(FreeCashDialoge, true);
}

void MainUIController::FreeCashNo() {
  playTap();
  setShown(FreeCashDialoge, false);
}

// Only plays the tap: the advert is started by OnWatchVideo, and the dialog stays open.
void MainUIController::FreeCashYes() {
  playTap();
}

// Pays nothing itself: the reward kind and the amount travel with the advert request. The
// free-cash dialog stays open on both paths until OnGetReward, VideoNotAvailable or FreeCashNo
// hides it.
void MainUIController::OnWatchVideo() {
  playTap();
  AdsManager* ads = AdsManager::Instance(engine());
  if (ads && ads->IsRewardedAd()) {
    ads->ShowRewardedAd(kCashReward, kFreeCashAmount);
  } else {
    showNoAdPopup();
  }
}

void MainUIController::OnGetReward() {
  setShown(FreeCashDialoge, false);
}

void MainUIController::VideoNotAvailable() {
  setShown(FreeCashDialoge, false);
  setShown(videoNotAvailble, true);
}

void MainUIController::Ok() {
  setShown(videoNotAvailble, false);
}

// ---- Quit ----

void MainUIController::OnClickExit() {
  playTap();
  setShown(quitDialog, true);
  // Keeps the menu behind the question from taking presses. OnClickNo has to undo this, or the
  // menu would stay unusable after the dialog closes.
  if (rh::CanvasGroup* group = mainCanvas.get()) group->interactable = false;
}

void MainUIController::OnClickYes() {
  playTap();
  engine().quit();
}

void MainUIController::OnClickNo() {
  playTap();
  setShown(quitDialog, false);
  if (rh::CanvasGroup* group = mainCanvas.get()) group->interactable = true;
}

// ---- Rating, more games, privacy policy ----

void MainUIController::OnClickRateUs() {
  playTap();
  setShown(rateUsDialog, true);
}

// Hands over to the rating prompt's own button handler and leaves rateUsDialog as it is.
void MainUIController::OnRateUs() {
  playTap();
  if (RateUS_Popup* rating = RateUS_Popup::instance.get()) {
    rating->btnRateClick();
  } else {
    rh::Log::warning("MainUIController: no rating prompt to rate with");
  }
}

void MainUIController::OnClickMoreGames() {
  playTap();
  setShown(moreGamesDialog, true);
}

// The two parts are joined as they stand, so the slash between them has to come from one of them.
std::string MainUIController::developerPageAddress() const {
  return appStoreHost + kDeveloperPagePath;
}

std::string MainUIController::privacyPolicyAddress() const {
  return makerSiteHost + kPrivacyPolicyPath;
}

void MainUIController::OnMoreGames() {
  playTap();
  rh::openInBrowser(developerPageAddress());  // a bad host setting is refused with a log line
  setShown(moreGamesDialog, false);
}

void MainUIController::OnClickPrivacyPolicy() {
  playTap();
  setShown(privacyPolicyDialog, true);
}

void MainUIController::OnClickPrivacyPolicyYes() {
  playTap();
  rh::openInBrowser(privacyPolicyAddress());
  setShown(privacyPolicyDialog, false);
}

void MainUIController::OnClickSocialPage() {
  playTap();
  setShown(socialPageDialog, true);
}

// The interstitial is requested first, even when `dialog` is null; its outcome does not affect the
// hiding.
void MainUIController::objectDeactive(rh::SceneObject* dialog) {
  showFrontEndInterstitial(engine());
  if (dialog) dialog->setActive(false);
}

// ---- Silver skins ----

void MainUIController::OnUnlockSilverSkin() {
  const int gun = PrefsManager::getSelectedGun();
  rh::Log::info(std::to_string(gun));
  // Only the presence of the key counts, not its value. For gun 3 the key is kSilverGunKey
  // followed by "3"; once it exists, silver entry 2 is copied onto live entries 2 and 3 without an
  // advert.
  if (!engine().store().has(std::string(kSilverGunKey) + std::to_string(gun))) {
    setShown(SilverSkinPopup, true);
    return;
  }
  // Despite its name, OriginalMaterials is the live list that gets overwritten; the untouched
  // looks are kept in OriginalMaterialsBackup.
  if (WeaponSelection* shop = WeaponSelection::instance.get()) {
    applySilverSkin(gun, shop->SilverMaterials, shop->OriginalMaterials);
  } else {
    rh::Log::warning("MainUIController: no weapon shop to take the silver skin");
  }
}

void MainUIController::OnSilverSkinAdsYes() {
  AdsManager* ads = AdsManager::Instance(engine());
  if (ads && ads->IsRewardedAd()) {
    // The silver reward needs no amount, hence the 0; its kind alone tells it from the cash
    // reward. The skin is not applied here.
    ads->ShowRewardedAd(kSilverReward, 0);
  } else {
    showNoAdPopup();
  }
  setShown(SilverSkinPopup, false);
}

// Restores the selected gun only. The stored unlock key stays, so OnUnlockSilverSkin can put the
// skin back later.
void MainUIController::OnOriginalTextures() {
  if (WeaponSelection* shop = WeaponSelection::instance.get()) {
    restoreGunSkin(PrefsManager::getSelectedGun(), shop->OriginalMaterialsBackup,
                   shop->OriginalMaterials);
  }
}

// Restores all eight live entries, whichever gun is selected.
void MainUIController::OnOriginalTexturesEnable() {
  if (WeaponSelection* shop = WeaponSelection::instance.get()) {
    restoreAllGunSkins(shop->OriginalMaterialsBackup, shop->OriginalMaterials);
  }
}

}  // namespace game
