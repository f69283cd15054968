#pragma once
// The main menu: the controller of the menu scene. It owns the scene's panels (main menu, gun
// selection, level selection, loading screens) and its small dialogs, moves between them,
// shows the cash, sets up a fresh game on the very first run, applies the graphics quality,
// offers free cash and silver weapon skins for rewarded adverts, and opens the rating,
// more-games and privacy-policy dialogs. Other code reaches it through `Instance`.

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace rh {
class AudioClip;
class AudioSource;
class CanvasGroup;
class SceneObject;
class Text;
}  // namespace rh

namespace game {

class MainUIController : public rh::Component {
 public:
  // Screen names shown in `canvasMessage`.
  static constexpr const char* kGunSelectionMessage = "GUN SELECTION";
  static constexpr const char* kLevelSelectionMessage = "LEVEL SELECTION";
  // The popup shown when no rewarded advert is ready.
  static constexpr const char* kPopupName = "popup";
  static constexpr const char* kNoAdHeading = "Network Error";
  static constexpr const char* kNoAdText = "Ad not available, try again later.";
  // Free cash for a watched advert.
  static constexpr const char* kCashReward = "Cash";
  static constexpr int kFreeCashAmount = 1000;
  static constexpr const char* kSilverReward = "Silver";
  // "Settings": 0 low, 1 medium, anything else high; written as 1 on the first visit.
  static constexpr const char* kSettingsKey = "Settings";
  static constexpr int kDefaultSettings = 1;
  static constexpr int kSelectedLabelSize = 70;
  static constexpr int kLabelSize = 50;
  // "SilverGun" + gun number: present once that gun's silver skin is earned.
  static constexpr const char* kSilverGunKey = "SilverGun";
  // The outbound pages: a host (configuration) and the game's fixed path.
  static constexpr const char* kDeveloperPagePath = "/store/apps/developer?id=Kestrane";
  static constexpr const char* kPrivacyPolicyPath = "/privacy-policy/Kestrane";

  // The menu of the loaded menu scene.
  inline static rh::Ref<MainUIController> Instance;

  // Panels.
  rh::ObjectRef mainMenu;
  rh::ObjectRef gunSelection;
  rh::ObjectRef levelsSelection;
  rh::ObjectRef guns3D;         // the 3D weapon display shown with the gun selection
  rh::ObjectRef FireParticles;  // shown with the gun selection
  // Loading screens: the campaign scene and the open-world scene.
  rh::ObjectRef loading;
  rh::ObjectRef LoadingRazehold;
  rh::ObjectRef LoadingRange;  // the training range's loading screen
  // Dialogs.
  rh::ObjectRef FreeCashDialoge;
  rh::ObjectRef videoNotAvailble;
  rh::ObjectRef quitDialog;
  rh::ObjectRef rateUsDialog;
  rh::ObjectRef moreGamesDialog;
  rh::ObjectRef privacyPolicyDialog;
  rh::ObjectRef socialPageDialog;  // the maker's page (its `facebook` buttons)
  rh::ObjectRef SilverSkinPopup;
  rh::Ref<rh::CanvasGroup> mainCanvas;  // not interactive while the quit dialog is up
  rh::Ref<rh::Text> canvasMessage;      // optional: the current screen's name
  rh::Ref<rh::Text> totalCash;
  rh::Ref<rh::Text> LowText;
  rh::Ref<rh::Text> MedText;
  rh::Ref<rh::Text> HighText;
  std::shared_ptr<rh::AudioClip> tapSound;
  rh::Ref<rh::AudioSource> source;
  // Where the outbound pages live (scheme and host, no trailing slash).
  std::string appStoreHost = "https://apps.example.com";
  std::string makerSiteHost = "https://www.example.com";

  MainUIController();
  static void describe(rh::FieldTable<MainUIController>& f);

  void onCreated() override;
  void onEnabled() override;
  void onFrame() override;
  void onDestroyed() override;

  // ---- The screens ----
  void OnClickPlay();
  void OnClickGunSelectionPlay();
  void OnClickGunSelectionBack();
  void OnClickBack();
  void loadingOn();  // the level buttons' way into the campaign
  void OnClickPlayRazehold();
  // The TRAINING button: the training range, straight away (no advert on this road).
  void OnClickTraining();

  // ---- Free cash ----
  void FreeCash();
  void FreeCashNo();
  void FreeCashYes();
  void OnWatchVideo();
  void OnGetReward();  // the reward dispatch's call after the cash advert
  void VideoNotAvailable();
  void Ok();

  // ---- Quit, rating, more games, privacy policy ----
  void OnClickExit();
  void OnClickYes();
  void OnClickNo();
  void OnClickRateUs();
  void OnRateUs();
  void OnClickMoreGames();
  void OnMoreGames();
  void OnClickPrivacyPolicy();
  void OnClickPrivacyPolicyYes();
  // The header's FOLLOW US button.
  void OnClickSocialPage();
  // An interstitial, then the dialog off (from a button: the dialog's path in the scene).
  void objectDeactive(rh::SceneObject* dialog);

  // ---- Settings and skins ----
  void OnChangeSettings(int SettingsNumber);
  void OnUnlockSilverSkin();
  void OnSilverSkinAdsYes();
  void OnOriginalTextures();
  void OnOriginalTexturesEnable();

  // The addresses the more-games and privacy-policy confirmations open.
  std::string developerPageAddress() const;
  std::string privacyPolicyAddress() const;

 private:
  void playTap();
  void showMessage(const char* message);
  void applySettings(int settings);
  void showNoAdPopup();

  int shownCash_ = 0;
  bool cashShown_ = false;
};

}  // namespace game
