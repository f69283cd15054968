// The buttons of the level-end screens: replay, next level, home, the double-reward and sprint
// adverts, and a plain interstitial.

#include <string>

#include "ads/ads_manager.h"
#include "level/ui_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "state/prefs_manager.h"
#include "ui/generic_popup.h"
#include "world/spawn_police.h"

namespace game {
namespace {

constexpr std::string_view kIsFirstTimeKey = "IsFirstTime";
constexpr std::string_view kCampaignScene = "Gameplay";
constexpr std::string_view kOpenWorldScene = "Razehold";
constexpr std::string_view kMenuScene = "Main";
constexpr std::string_view kPopupName = "popup";
constexpr std::string_view kNoAdHeading = "Network Error";
constexpr std::string_view kNoDoubleAdText = "Ad not available,try again later";

void show(const rh::ObjectRef& object, bool active) {
  if (rh::SceneObject* o = object.get()) o->setActive(active);
}

// Through the loading screen when `loading` carries one (it shows the progress and asks for no
// advert of its own), else a background load behind the plain overlay.
void loadReplacing(rh::Engine& engine, const rh::ObjectRef& loading, std::string_view scene) {
  if (rh::SceneObject* screen = loading.get()) {
    const rh::Name loadNow("LoadNow");
    for (const auto& component : screen->components()) {
      if (!component->isDestroyed() && component->runOperation(loadNow, std::string(scene))) {
        return;
      }
    }
  }
  if (!engine.loadSceneAsync(scene)) {
    rh::Log::error("UIController: scene \"" + std::string(scene) + "\" cannot be loaded");
  }
}

// Interstitials on the way out show only while "IsFirstTime" reads 0.
bool mayShowInterstitial(rh::Engine& engine) {
  return engine.store().getInt(kIsFirstTimeKey, 0) == 0;
}

}  // namespace

void UIController::OnCLickReplay() {
  playClick();
  engine().setTimeScale(1.0f);
  show(loading, true);
  SpawnPolice::resetPoliceModelCount();
  // A completed level has already made the next one current: replay means the one just played.
  if (completedLevel_ >= 0) PrefsManager::setCurrentLevel(completedLevel_);
  loadReplacing(engine(), loading,
                engine().activeScene().name == kCampaignScene ? kCampaignScene : kOpenWorldScene);
}

// The current level was already moved on by LevelComplete.
void UIController::OnCLickNextLevel() {
  playClick();
  engine().setTimeScale(1.0f);
  if (AdsManager* ads = AdsManager::Instance(engine()); ads && mayShowInterstitial(engine())) {
    ads->ShowAds(false);
  }
  show(loading, true);
  loadReplacing(engine(), loading, kCampaignScene);
}

void UIController::OnCLickHome() {
  playClick();
  engine().setTimeScale(1.0f);
  show(pauseDialog, false);
  show(loading, true);
  loadReplacing(engine(), loading, kMenuScene);
  if (AdsManager* ads = AdsManager::Instance(engine()); ads && mayShowInterstitial(engine())) {
    ads->ShowAds(false);
  }
}

void UIController::OnDoubleReward() {
  playClick();
  if (doubleRewardPaid) {  // one double per completion
    show(DoubleRewardButton, false);
    return;
  }
  AdsManager* ads = AdsManager::Instance(engine());
  if (ads && ads->IsRewardedAd()) {
    ads->ShowRewardedAd("Double", 0);
    return;
  }
  if (GenericPopup* popup = GenericPopup::instance.get()) {
    popup->ShowPopup(kPopupName, kNoAdHeading, kNoDoubleAdText, false);
  } else {
    rh::Log::warning("UIController: no shared popup to say that no advert is available");
  }
}

void UIController::OnRewardSprint() {
  if (AdsManager::Instance(engine())) show(SprintRewardButton, false);
}

void UIController::OnShowAds() {
  if (AdsManager* ads = AdsManager::Instance(engine())) ads->ShowAds(false);
}

void UIController::OnCLickWatchVideo() {}

}  // namespace game
