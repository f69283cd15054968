// The ad service's life: start-up, the age and consent gate, initialising the network, moving on
// from the boot scene, and the resume counter. The advert formats are in ads_manager_formats.cpp.

#include "ads/ads_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/math/text.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/screen.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace game {
namespace {

// The slider value in whole years, truncated toward zero (15.9 is 15), kept inside int.
int truncatedYears(float value) {
  constexpr float kLow = static_cast<float>(std::numeric_limits<int>::min());
  constexpr float kHigh = 2147483520.0f;  // the largest float below 2^31
  return static_cast<int>(std::trunc(std::clamp(value, kLow, kHigh)));
}

void showObject(const rh::ObjectRef& object, const char* what) {
  if (rh::SceneObject* o = object.get()) {
    o->setActive(true);
  } else {
    rh::Log::warning(std::string("AdsManager: no ") + what + " to show");
  }
}

}  // namespace

AdsManager::AdsManager() {
  // Delayed calls and the boot scene's controls reach these by name.
  defineOperation("LoadInterstitial", &AdsManager::LoadInterstitial);
  defineOperation("LoadRewardedAd", &AdsManager::LoadRewardedAd);
  defineOperation("RequestBannerAd", &AdsManager::RequestBannerAd);
  defineOperation("DeleyedForNextScane", &AdsManager::DeleyedForNextScane);
  defineOperation("OnAgeChange", &AdsManager::OnAgeChange);
  defineOperation("CheckAge", &AdsManager::CheckAge);
  defineOperation("SetConsent", &AdsManager::SetConsent);
  defineOperation("OnPrivacyPolicy", &AdsManager::OnPrivacyPolicy);
}

void AdsManager::describe(rh::FieldTable<AdsManager>& f) {
  f.field("enableLog", &AdsManager::enableLog);
  f.field("debugableBuild", &AdsManager::debugableBuild);
  f.field("PrivacyPolicyLink", &AdsManager::PrivacyPolicyLink);
  f.field("AgeValue", &AdsManager::AgeValue);
  f.field("AgeSlider", &AdsManager::AgeSlider);
  f.field("adsConsentPopup", &AdsManager::adsConsentPopup);
  f.field("nextSceneName", &AdsManager::nextSceneName);
  f.field("timeToLoadNextScene", &AdsManager::timeToLoadNextScene);
  f.field("bannerposition", &AdsManager::bannerposition);
  f.field("AppOpenAdUnitId", &AdsManager::AppOpenAdUnitId);
  f.field("bannerAdUnitId", &AdsManager::bannerAdUnitId);
  f.field("interstitialAdUnitId", &AdsManager::interstitialAdUnitId);
  f.field("rewardedAdUnitId", &AdsManager::rewardedAdUnitId);
  f.field("sdkKey", &AdsManager::sdkKey);
  f.field("retryAttemptInterstitial", &AdsManager::retryAttemptInterstitial);
  f.field("retryAttemptRewarded", &AdsManager::retryAttemptRewarded);
  f.field("isBannerLoaded", &AdsManager::isBannerLoaded);
  f.field("adcounter", &AdsManager::adcounter);
  f.field("showingAd", &AdsManager::showingAd);
}

AdsManager* AdsManager::Instance(rh::Engine& engine) {
  AdsManager* live = instance.get();
  if (live && &live->engine() == &engine) return live;
  AdsManager* found = engine.findComponent<AdsManager>();
  // Another engine's live instance stays stored for that engine's static callers.
  if (found || !live) instance = found;
  return found;
}

AdsManager* AdsManager::Instance() {
  if (AdsManager* live = instance.get()) return live;
  rh::Engine* engine = rh::Engine::current();
  return engine ? Instance(*engine) : nullptr;
}

void logUnopenedAdUrl(const std::string& address) {
  AdsManager::logUnopenedUrl(address);
}

void AdsManager::logUnopenedUrl(const std::string& address) {
  rh::Log::warning("AdsManager: could not open " + address);
}

rh::AdNetwork& AdsManager::network() {
  return rh::AdNetwork::of(engine());
}

// ---- Start-up ----

void AdsManager::onCreated() {
  rh::Log::setEnabled(enableLog);
  rh::Screen::of(engine()).setKeepAwake(true);
  if (PrivacyPolicyLink.empty())
    rh::Log::error("-------------------------Ad Privacy policy from sheet");
  subscribeNetworkEvents();
  InitAdsManager();
  engine().keepAcrossLoads(object());
  engine().setTimeScale(1.0f);
}

void AdsManager::onDestroyed() {
  if (rh::AdNetwork* n = engine().findService<rh::AdNetwork>()) {
    for (int id : networkSubscriptions_) n->unsubscribe(id);
    if (initialisedSubscription_ != 0) n->unsubscribe(initialisedSubscription_);
  }
  networkSubscriptions_.clear();
  initialisedSubscription_ = 0;
  if (sceneListener_ != 0) engine().removeSceneChangedListener(sceneListener_);
  sceneListener_ = 0;
}

int AdsManager::PlayerAcceptConcent() const {
  return engine().store().getInt(kConsentKey, kConsentUnanswered);
}

void AdsManager::setPlayerAcceptConcent(int value) {
  engine().store().setInt(kConsentKey, value);
  // Saved at once: the answer must not be asked again because the game was killed.
  engine().store().save();
}

int AdsManager::PlayerAge() const {
  return engine().store().getInt(kPlayerAgeKey, kDefaultPlayerAge);
}

void AdsManager::setPlayerAge(int years) {
  engine().store().setInt(kPlayerAgeKey, years);
}

void AdsManager::InitAdsManager() {
  if (PlayerAcceptConcent() == kConsentUnanswered) {
    showObject(adsConsentPopup, "adsConsentPopup");
    return;  // the boot scene waits for the answer
  }
  InitAdsSdk();
  LoadNextScene(timeToLoadNextScene);
}

// ---- The age and consent questions ----

void AdsManager::OnAgeChange() {
  const rh::Slider* slider = AgeSlider.get();
  if (!slider) {
    rh::Log::warning("AdsManager: no AgeSlider; the age is not read");
    return;
  }
  const float value = slider->value();
  setPlayerAge(truncatedYears(value));
  if (rh::Text* label = AgeValue.get()) {
    // The slider's top value stands for "18 and over", so the adult text starts at 19.
    label->text = value >= kAdultSliderValue ? std::string("I am 18+ Years Old")
                                             : "I am " + rh::formatShortest(value) + " Years Old";
  }
}

void AdsManager::CheckAge() {
  const rh::Slider* slider = AgeSlider.get();
  if (!slider) {
    rh::Log::warning("AdsManager: no AgeSlider; the age is not checked");
    return;
  }
  if (slider->value() >= kConsentAgeValue) {
    showObject(adsConsentPopup, "adsConsentPopup");
    return;
  }
  setPlayerAcceptConcent(0);
  InitAdsSdk();
  callLater("LoadInterstitial", kUnderAgeLoadDelay);
  callLater("LoadRewardedAd", kUnderAgeLoadDelay);
  LoadNextScene(kUnderAgeSceneDelay);
}

void AdsManager::SetConsent(bool Value) {
  setPlayerAcceptConcent(Value ? 1 : 0);
  object().setActive(true);
  LoadNextScene(0.0f);
  InitAdsSdk();
}

void AdsManager::OnPrivacyPolicy() {
  if (PrivacyPolicyLink.empty()) {
    rh::Log::warning("AdsManager: PrivacyPolicyLink is empty; nothing to open");
    return;
  }
  if (const auto& open = hooks().openUrl) open(PrivacyPolicyLink);
}

// ---- The ad network ----

void AdsManager::InitAdsSdk() {
  rh::AdNetwork& n = network();
  // Fixed values: the stored age and consent answers do not change them.
  n.setHasUserConsent(true);
  n.setIsAgeRestrictedUser(false);
  n.setDoNotSell(false);
  // Subscribed once, however often the gate runs this (each answer path runs it).
  const rh::Ref<AdsManager> self = this;
  if (sceneListener_ == 0) {
    sceneListener_ = engine().addSceneChangedListener(
        [self](const rh::SceneInfo& current, const rh::SceneInfo& next) {
          if (AdsManager* a = self.get()) a->ChangedActiveScene(current, next);
        });
  }
  if (initialisedSubscription_ == 0) {
    initialisedSubscription_ = n.subscribeInitialised([self](const rh::AdSdkConfiguration& c) {
      if (AdsManager* a = self.get()) a->OnSdkInitializedEvent(c);
    });
  }
  n.initialize(sdkKey);
}

void AdsManager::OnSdkInitializedEvent(const rh::AdSdkConfiguration&) {
  if (debugableBuild) network().showMediationDebugger();
  rh::Log::info("Ad SDK initialised successfully");
  callLater("LoadRewardedAd", kFirstFullScreenLoadDelay);
  callLater("RequestBannerAd", kFirstBannerDelay);
  callLater("LoadInterstitial", kFirstFullScreenLoadDelay);
}

// ---- Moving on from the boot scene ----

void AdsManager::LoadNextScene(float delay) {
  callLater("DeleyedForNextScane", delay);
}

void AdsManager::DeleyedForNextScane() {
  engine().loadScene(nextSceneName);  // an unknown name is reported by the engine
}

// ---- Resumes ----

void AdsManager::onAppPaused(bool paused) {
  if (paused || engine().activeScene().buildIndex == 0) return;
  if (!showingAd) {
    ++adcounter;
    rh::Log::info("-----------------------------------------OnApplicationPause");
    if (adcounter > kResumesBeforeAdvert) {
      adcounter = 0;
      rh::Log::info("-----------------------------------------OnApplicationPause Show ads");
    }
  }
  // The resume that follows a full-screen advert is not counted.
  showingAd = false;
}

}  // namespace game
