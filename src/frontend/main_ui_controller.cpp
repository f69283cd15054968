// The main menu's life cycle, its screens and its settings.

#include "frontend/main_ui_controller.h"

#include <string>

#include "ads/ads_manager.h"
#include "frontend/menu_adverts.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/media/audio_source.h"
#include "platform/media/quality_settings.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "state/prefs_manager.h"

namespace game {
namespace {

// An unset or expired reference is skipped without a message, so a scene may leave out panels and
// the screen changes still run to the end.
void setShown(const rh::ObjectRef& object, bool shown) {
  if (rh::SceneObject* o = object.get()) o->setActive(shown);
}

void setSize(const rh::Ref<rh::Text>& text, int size) {
  if (rh::Text* t = text.get()) t->fontSize = size;
}

}  // namespace

// Each method is bound to the name that scene buttons call it by. Renaming a string here cuts off
// the buttons that use it, even though the code still compiles.
MainUIController::MainUIController() {
  defineOperation("OnClickPlay", &MainUIController::OnClickPlay);
  defineOperation("OnClickGunSelectionPlay", &MainUIController::OnClickGunSelectionPlay);
  defineOperation("OnClickGunSelectionBack", &MainUIController::OnClickGunSelectionBack);
  defineOperation("OnClickBack", &MainUIController::OnClickBack);
  defineOperation("loadingOn", &MainUIController::loadingOn);
  defineOperation("OnClickPlayRazehold", &MainUIController::OnClickPlayRazehold);
  defineOperation("OnClickTraining", &MainUIController::OnClickTraining);
  defineOperation("FreeCash", &MainUIController::FreeCash);
  defineOperation("FreeCashNo", &MainUIController::FreeCashNo);
  defineOperation("FreeCashYes", &MainUIController::FreeCashYes);
  defineOperation("OnWatchVideo", &MainUIController::OnWatchVideo);
  defineOperation("OnGetReward", &MainUIController::OnGetReward);
  defineOperation("VideoNotAvailable", &MainUIController::VideoNotAvailable);
  defineOperation("Ok", &MainUIController::Ok);
  defineOperation("OnClickExit", &MainUIController::OnClickExit);
  defineOperation("OnClickYes", &MainUIController::OnClickYes);
  defineOperation("OnClickNo", &MainUIController::OnClickNo);
  defineOperation("OnClickRateUs", &MainUIController::OnClickRateUs);
  defineOperation("OnRateUs", &MainUIController::OnRateUs);
  defineOperation("OnClickMoreGames", &MainUIController::OnClickMoreGames);
  defineOperation("OnClickSocialPage", &MainUIController::OnClickSocialPage);
  defineOperation("OnMoreGames", &MainUIController::OnMoreGames);
  defineOperation("OnClickPrivacyPolicy", &MainUIController::OnClickPrivacyPolicy);
  defineOperation("OnClickPrivacyPolicyYes", &MainUIController::OnClickPrivacyPolicyYes);
  // Buttons name the dialog by its path in the scene ("Canvas/QuitDialog").
  defineOperation("objectDeactive", [this](const rh::MessageArg& arg) {
    const std::string path = rh::argString(arg);
    rh::SceneObject* dialog = engine().find(path);
    // A path that finds nothing is only logged; the call still goes ahead, with a null dialog.
    if (!dialog)
      rh::Log::warning("MainUIController: objectDeactive: no shown object \"" + path + "\"");
    objectDeactive(dialog);
  });
  defineOperation("OnChangeSettings", &MainUIController::OnChangeSettings);
  defineOperation("OnUnlockSilverSkin", &MainUIController::OnUnlockSilverSkin);
  defineOperation("OnSilverSkinAdsYes", &MainUIController::OnSilverSkinAdsYes);
  defineOperation("OnOriginalTextures", &MainUIController::OnOriginalTextures);
  defineOperation("OnOriginalTexturesEnable", &MainUIController::OnOriginalTexturesEnable);
}

// The strings are the names the field table knows these members by, so odd spellings such as
// "videoNotAvailble" are part of the contract. Instance, shownCash_ and cashShown_ stay out
// because they are set while the menu runs.
void MainUIController::describe(rh::FieldTable<MainUIController>& f) {
  f.field("mainMenu", &MainUIController::mainMenu);
  f.field("gunSelection", &MainUIController::gunSelection);
  f.field("levelsSelection", &MainUIController::levelsSelection);
  f.field("guns3D", &MainUIController::guns3D);
  f.field("FireParticles", &MainUIController::FireParticles);
  f.field("loading", &MainUIController::loading);
  f.field("LoadingRazehold", &MainUIController::LoadingRazehold);
  f.field("LoadingRange", &MainUIController::LoadingRange);
  f.field("FreeCashDialoge", &MainUIController::FreeCashDialoge);
  f.field("videoNotAvailble", &MainUIController::videoNotAvailble);
  f.field("quitDialog", &MainUIController::quitDialog);
  f.field("rateUsDialog", &MainUIController::rateUsDialog);
  f.field("moreGamesDialog", &MainUIController::moreGamesDialog);
  f.field("privacyPolicyDialog", &MainUIController::privacyPolicyDialog);
  f.field("socialPageDialog", &MainUIController::socialPageDialog);
  f.field("SilverSkinPopup", &MainUIController::SilverSkinPopup);
  f.field("mainCanvas", &MainUIController::mainCanvas);
  f.field("canvasMessage", &MainUIController::canvasMessage);
  f.field("totalCash", &MainUIController::totalCash);
  f.field("LowText", &MainUIController::LowText);
  f.field("MedText", &MainUIController::MedText);
  f.field("HighText", &MainUIController::HighText);
  f.field("tapSound", &MainUIController::tapSound);
  f.field("source", &MainUIController::source);
  f.field("appStoreHost", &MainUIController::appStoreHost);
  f.field("makerSiteHost", &MainUIController::makerSiteHost);
}

// ---- Life cycle ----

void MainUIController::onCreated() {
  Instance = this;
  if (AdsManager* ads = AdsManager::Instance(engine())) ads->LogEvent("Main_Menu");
  // playTap stays silent while the source has no clip, so the tap sound must be assigned before
  // the first button press.
  if (rh::AudioSource* s = source.get()) s->clip = tapSound;
  // The time scale belongs to the engine, not to a scene. The control layout editor, for one, sets
  // it to 0 while it is open, so the menu sets it back to 1 instead of relying on the level before
  // it.
  engine().setTimeScale(1.0f);
  PrefsManager::firstRunSetUp();  // once per installation: guarded by the saved marker
}

// Whichever screen was up before, the menu starts again at the main panel.
void MainUIController::onEnabled() {
  setShown(mainMenu, true);
  setShown(gunSelection, false);
  setShown(levelsSelection, false);
  rh::KeyValueStore& store = engine().store();
  // The default is written just once, when the key is absent; a stored 0 counts as present and
  // keeps low quality.
  if (!store.has(kSettingsKey)) {
    store.setInt(kSettingsKey, kDefaultSettings);
    store.save();
  }
  applySettings(store.getInt(kSettingsKey, kDefaultSettings));
}

void MainUIController::onFrame() {
  rh::Text* text = totalCash.get();
  if (!text) return;
  const int cash = PrefsManager::getTotalCash();
  // The text is rewritten only when the amount changes. cashShown_ covers the first frame:
  // shownCash_ starts at 0, so a player with 0 cash would otherwise match it at once and the
  // scene's placeholder text would stay.
  if (cashShown_ && cash == shownCash_) return;
  shownCash_ = cash;
  cashShown_ = true;
  text->text = std::to_string(cash);
}

void MainUIController::onDestroyed() {
  // Another menu may have put itself into Instance in its own onCreated before this one goes;
  // clearing without the check would drop that newer menu.
  if (Instance.get() == this) Instance = nullptr;
}

void MainUIController::playTap() {
  if (rh::AudioSource* s = source.get(); s && s->clip) s->play();
}

void MainUIController::showMessage(const char* message) {
  if (rh::Text* t = canvasMessage.get()) t->text = message;
}

// ---- The screens ----

void MainUIController::OnClickPlay() {
  playTap();
  setShown(mainMenu, false);
  setShown(gunSelection, true);
  setShown(guns3D, true);
  showMessage(kGunSelectionMessage);
  setShown(FireParticles, true);
  // The banner goes away for the gun selection; OnClickGunSelectionPlay asks for one again when
  // the level selection opens.
  if (AdsManager* ads = AdsManager::Instance(engine())) ads->HideBanner();
}

void MainUIController::OnClickGunSelectionPlay() {
  playTap();
  // Only owned secondary weapons go into a level.
  if (PrefsManager::getSecondaryStatus(PrefsManager::getSelectedSecondary()) !=
      PrefsManager::unLocked) {
    // Showing a weapon already stores it as the selection, owned or not, so a player who only
    // looked at a locked secondary arrives here with it selected. The selection then falls back to
    // number 0.
    PrefsManager::setSelectedSecondary(0);
  }
  setShown(gunSelection, false);
  // The 3D guns and the particles are objects apart from the gunSelection panel, so hiding the
  // panel does not hide them. Every way out of the gun selection has to switch off all three.
  setShown(guns3D, false);
  setShown(levelsSelection, true);
  showMessage(kLevelSelectionMessage);
  setShown(FireParticles, false);
  if (AdsManager* ads = AdsManager::Instance(engine())) ads->RequestBannerAd();
}

void MainUIController::OnClickGunSelectionBack() {
  playTap();
  setShown(gunSelection, false);
  setShown(guns3D, false);
  setShown(FireParticles, false);
  setShown(mainMenu, true);
}

void MainUIController::OnClickBack() {
  playTap();
  setShown(levelsSelection, false);
  setShown(mainMenu, true);
  showMessage(kGunSelectionMessage);
}

// This raises the loading screen and asks for an advert; no scene is loaded here. The panel is up
// before the advert is requested, and it stays up whether or not one is shown, as the result is
// ignored.
void MainUIController::loadingOn() {
  setShown(levelsSelection, false);
  setShown(loading, true);
  showFrontEndInterstitial(engine());
}

void MainUIController::OnClickPlayRazehold() {
  setShown(LoadingRazehold, true);
  // This road shows the interstitial whatever "IsFirstTime" reads.
  if (AdsManager* ads = AdsManager::Instance(engine())) ads->ShowAds(false);
}

void MainUIController::OnClickTraining() {
  setShown(LoadingRange, true);
}

// ---- Settings ----

void MainUIController::OnChangeSettings(int SettingsNumber) {
  rh::KeyValueStore& store = engine().store();
  store.setInt(kSettingsKey, SettingsNumber);
  store.save();  // saved at once, like every progress write
  applySettings(SettingsNumber);
}

// Brings the labels and the engine's quality level into line with one setting, and is used both on
// entering the menu and after a change. Nothing is written to the store here.
void MainUIController::applySettings(int settings) {
  // Anything but 0 and 1 becomes 2, negative numbers included. With 1, MedText gets size 70,
  // LowText and HighText get 50, and the quality level is 1.
  const int quality = settings == 0 ? 0 : settings == 1 ? 1 : 2;
  setSize(LowText, quality == 0 ? kSelectedLabelSize : kLabelSize);
  setSize(MedText, quality == 1 ? kSelectedLabelSize : kLabelSize);
  setSize(HighText, quality == 2 ? kSelectedLabelSize : kLabelSize);
  rh::QualitySettings::of(engine()).setLevel(quality);
}

}  // namespace game
