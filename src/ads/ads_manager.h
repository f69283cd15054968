#pragma once
// The game's one ad service. It lives on an object of the boot scene and survives every later
// scene load. On the first run it asks the player's age and advert consent; then it initialises
// the ad network, keeps one interstitial and one rewarded advert loaded (retrying failed loads
// with a growing wait), places a banner, counts resumes, and forwards named events to
// analytics. Other code reaches it through AdsManager::Instance().

#include <functional>
#include <string>
#include <vector>

#include "platform/adsdk/ad_network.h"
#include "platform/adsdk/ad_network_settings.h"
#include "platform/adsdk/ad_types.h"
#include "platform/browser/browser.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "state/constants.h"

namespace rh {
class Slider;
class Text;
}  // namespace rh

namespace game {

// Logs an address the browser hook could not open (AdsManager::logUnopenedUrl).
void logUnopenedAdUrl(const std::string& address);

// What the ad service calls out to, one set per engine (a service of the engine), so that tests
// and a second engine can install their own.
struct AdsManagerHooks {
  // The reward dispatch, called with the stored kind and amount when a rewarded advert has
  // been watched to the end: Constants::RewardedAd (tests may install another).
  using RewardHandler = std::function<void(const std::string& kind, int amount)>;
  RewardHandler onRewardEarned = [](const std::string& kind, int amount) {
    Constants::RewardedAd(kind, amount);
  };
  // The count-down shown before an interstitial (ShowAds(true)); it must show the advert when
  // it ends (showInterstitialUnit). Unset: the interstitial is shown at once.
  using CountdownHandler = std::function<void(float seconds)>;
  CountdownHandler onDelayedInterstitial;
  // Opens an address in the system's browser (http and https only; see platform/browser).
  using BrowserHandler = std::function<void(const std::string& address)>;
  BrowserHandler openUrl = [](const std::string& address) {
    if (!rh::openInBrowser(address)) logUnopenedAdUrl(address);
  };

  static AdsManagerHooks& of(rh::Engine& engine) { return engine.service<AdsManagerHooks>(); }
};

class AdsManager : public rh::Component {
 public:
  // Store keys and their defaults.
  static constexpr const char* kConsentKey = "isConsentYes";  // -1 unanswered, 1 yes, 0 no/under 16
  static constexpr int kConsentUnanswered = -1;
  static constexpr const char* kPlayerAgeKey = "PlayerAge";
  static constexpr int kDefaultPlayerAge = 18;

  static constexpr float kAdultSliderValue = 19.0f;   // and above: the "18+" label
  static constexpr float kConsentAgeValue = 16.0f;    // and above: asked for consent
  static constexpr float kUnderAgeLoadDelay = 10.0f;  // first loads after the under-16 answer
  static constexpr float kUnderAgeSceneDelay = 4.0f;
  static constexpr float kFirstFullScreenLoadDelay = 15.0f;  // after the network initialised
  static constexpr float kFirstBannerDelay = 10.0f;
  static constexpr int kMaxRetryExponent = 6;  // retry waits 2, 4, ... 64, 64, ... s
  static constexpr float kCountdownSeconds = 3.0f;
  static constexpr int kResumesBeforeAdvert = 2;

  static constexpr const char* kPopupName = "popup";
  static constexpr const char* kNoAdHeading = "NETWORK ERROR";
  static constexpr const char* kNoAdText = "Ad not avaible, try again later.";

  // The service, as last found by Instance(); the component never sets it itself.
  inline static rh::Ref<AdsManager> instance;
  // The reward of the rewarded advert last requested: one slot, the latest request wins.
  inline static std::string rewardType;
  inline static int reward = 0;

  // What the browser hook below says when an address could not be opened.
  static void logUnopenedUrl(const std::string& address);

  using RewardHandler = AdsManagerHooks::RewardHandler;
  using CountdownHandler = AdsManagerHooks::CountdownHandler;
  using BrowserHandler = AdsManagerHooks::BrowserHandler;
  // This engine's hooks of the service.
  AdsManagerHooks& hooks() const { return AdsManagerHooks::of(engine()); }

  // Set in the scene.
  bool enableLog = true;        // the whole game's debug log, switched at start-up
  bool debugableBuild = false;  // open the mediation debugger once the network is initialised
  std::string PrivacyPolicyLink;
  rh::Ref<rh::Text> AgeValue;
  rh::Ref<rh::Slider> AgeSlider;
  rh::ObjectRef adsConsentPopup;
  std::string nextSceneName = "LoadNextScene";
  float timeToLoadNextScene = 3.0f;
  rh::BannerPosition bannerposition = rh::BannerPosition::BottomCenter;
  std::string AppOpenAdUnitId;
  std::string bannerAdUnitId;
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;
  std::string sdkKey = rh::adSdkKeySetting();  // configuration, never part of the code

  // Run-time state.
  int retryAttemptInterstitial = 0;
  int retryAttemptRewarded = 0;
  bool isBannerLoaded = false;  // a banner loaded and has not been hidden since
  int adcounter = 0;            // resumes since the last reset
  bool showingAd = false;       // a full-screen advert was just started

  AdsManager();
  static void describe(rh::FieldTable<AdsManager>& f);

  // The stored instance if it is live and in `engine`; otherwise the first AdsManager in
  // `engine`'s loaded scenes, stored (null when there is none). Everything that has its engine at
  // hand asks this way, so two engines in one process each find their own.
  static AdsManager* Instance(rh::Engine& engine);
  // The same for the running engine, for callers without one.
  static AdsManager* Instance();

  void onCreated() override;
  void onDestroyed() override;
  void onAppPaused(bool paused) override;

  // The two store keys of the consent gate.
  int PlayerAcceptConcent() const;
  void setPlayerAcceptConcent(int value);
  int PlayerAge() const;
  void setPlayerAge(int years);

  // The consent gate: the dialog on the first run, else straight to the network and on.
  void InitAdsManager();
  void InitAdsSdk();

  // Bound to the boot scene's controls.
  void OnAgeChange();
  void CheckAge();
  void SetConsent(bool Value);
  void OnPrivacyPolicy();

  void LoadNextScene(float delay);
  void DeleyedForNextScane();

  // ---- Offered to the rest of the game ----
  void ShowAds(bool showDelayPopup);
  bool IsRewardedAd();
  bool ShowRewardedAd(const std::string& _rewardType, int _reward);
  void RequestBannerAd();
  void HideBanner();
  void LogEvent(const std::string& Information);
  void LoadInterstitial();
  void LoadRewardedAd();
  // What the count-down before an advert shows when it ends (it does not ask again whether the
  // advert is ready).
  void showInterstitialUnit();
  void showAppOpenUnit();

  void ChangedActiveScene(const rh::SceneInfo& current, const rh::SceneInfo& next);

 private:
  rh::AdNetwork& network();
  void subscribeNetworkEvents();
  void subscribe(rh::AdFormat format, rh::AdEventKind kind,
                 void (AdsManager::*handler)(const rh::AdEventInfo&));
  void showNoAdPopup();
  static float retryDelay(int attempt);

  void OnSdkInitializedEvent(const rh::AdSdkConfiguration& config);
  void OnRewardedAdLoadedEvent(const rh::AdEventInfo& info);
  void OnRewardedAdLoadFailedEvent(const rh::AdEventInfo& info);
  void OnRewardedAdDisplayedEvent(const rh::AdEventInfo& info);
  void OnRewardedAdClickedEvent(const rh::AdEventInfo& info);
  void OnRewardedAdRevenuePaidEvent(const rh::AdEventInfo& info);
  void OnRewardedAdHiddenEvent(const rh::AdEventInfo& info);
  void OnRewardedAdFailedToDisplayEvent(const rh::AdEventInfo& info);
  void OnRewardedAdReceivedRewardEvent(const rh::AdEventInfo& info);
  void OnInterstitialLoadedEvent(const rh::AdEventInfo& info);
  void OnInterstitialLoadFailedEvent(const rh::AdEventInfo& info);
  void OnInterstitialDisplayedEvent(const rh::AdEventInfo& info);
  void OnInterstitialClickedEvent(const rh::AdEventInfo& info);
  void OnInterstitialHiddenEvent(const rh::AdEventInfo& info);
  void OnInterstitialAdFailedToDisplayEvent(const rh::AdEventInfo& info);
  void OnBannerLoadedEvent(const rh::AdEventInfo& info);
  void OnBannerLoadFailedEvent(const rh::AdEventInfo& info);
  void OnAppOpenLoadedEvent(const rh::AdEventInfo& info);

  std::vector<int> networkSubscriptions_;
  int initialisedSubscription_ = 0;
  int sceneListener_ = 0;
};

}  // namespace game
