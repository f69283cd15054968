// The ad service's advert formats: interstitial and rewarded adverts with their retries, the
// banner, and analytics events.

#include <algorithm>
#include <climits>
#include <cmath>

#include "ads/ads_manager.h"
#include "platform/analytics/analytics.h"
#include "platform/log/log.h"
#include "ui/generic_popup.h"

namespace game {

using rh::AdEventKind;
using rh::AdFormat;

// Ties one network event to a member function. The callback holds a Ref instead of a bare pointer
// and asks it on each event, so an event that comes when the Ref gives null is dropped and no
// handler runs on a dead manager.
void AdsManager::subscribe(AdFormat format, AdEventKind kind,
                           void (AdsManager::*handler)(const rh::AdEventInfo&)) {
  const rh::Ref<AdsManager> self = this;
  networkSubscriptions_.push_back(
      network().subscribe(format, kind, [self, handler](const rh::AdEventInfo& info) {
        if (AdsManager* a = self.get()) (a->*handler)(info);
      }));
}

void AdsManager::subscribeNetworkEvents() {
  // A second pass would register the handlers twice, and one RewardReceived event would then grant
  // its reward twice.
  if (!networkSubscriptions_.empty()) return;
  subscribe(AdFormat::Rewarded, AdEventKind::Loaded, &AdsManager::OnRewardedAdLoadedEvent);
  subscribe(AdFormat::Rewarded, AdEventKind::LoadFailed, &AdsManager::OnRewardedAdLoadFailedEvent);
  subscribe(AdFormat::Rewarded, AdEventKind::Displayed, &AdsManager::OnRewardedAdDisplayedEvent);
  subscribe(AdFormat::Rewarded, AdEventKind::Clicked, &AdsManager::OnRewardedAdClickedEvent);
  subscribe(AdFormat::Rewarded, AdEventKind::RevenuePaid,
            &AdsManager::OnRewardedAdRevenuePaidEvent);
  subscribe(AdFormat::Rewarded, AdEventKind::Hidden, &AdsManager::OnRewardedAdHiddenEvent);
  subscribe(AdFormat::Rewarded, AdEventKind::DisplayFailed,
            &AdsManager::OnRewardedAdFailedToDisplayEvent);
  subscribe(AdFormat::Rewarded, AdEventKind::RewardReceived,
            &AdsManager::OnRewardedAdReceivedRewardEvent);
  subscribe(AdFormat::Interstitial, AdEventKind::Loaded, &AdsManager::OnInterstitialLoadedEvent);
  subscribe(AdFormat::Interstitial, AdEventKind::LoadFailed,
            &AdsManager::OnInterstitialLoadFailedEvent);
  subscribe(AdFormat::Interstitial, AdEventKind::Displayed,
            &AdsManager::OnInterstitialDisplayedEvent);
  subscribe(AdFormat::Interstitial, AdEventKind::Clicked, &AdsManager::OnInterstitialClickedEvent);
  subscribe(AdFormat::Interstitial, AdEventKind::Hidden, &AdsManager::OnInterstitialHiddenEvent);
  subscribe(AdFormat::Interstitial, AdEventKind::DisplayFailed,
            &AdsManager::OnInterstitialAdFailedToDisplayEvent);
  subscribe(AdFormat::Banner, AdEventKind::Loaded, &AdsManager::OnBannerLoadedEvent);
  subscribe(AdFormat::Banner, AdEventKind::LoadFailed, &AdsManager::OnBannerLoadFailedEvent);
  subscribe(AdFormat::AppOpen, AdEventKind::Loaded, &AdsManager::OnAppOpenLoadedEvent);
}

// 2, 4, 8, 16, 32, 64, 64, ... seconds for the 1st, 2nd, ... failure in a row.
float AdsManager::retryDelay(int attempt) {
  // ldexp(1, n) is 2 to the power n, so attempt 3 gives 8 seconds. The load-failed handlers count
  // up before they call this, which is why the first failure waits 2 seconds and not 1. The clamp
  // keeps a long run of failures at the longest wait.
  return std::ldexp(1.0f, std::clamp(attempt, 0, kMaxRetryExponent));
}

void AdsManager::showNoAdPopup() {
  if (GenericPopup* popup = GenericPopup::instance.get()) {
    popup->ShowPopup(kPopupName, kNoAdHeading, kNoAdText, false);
  } else {
    rh::Log::warning("AdsManager: no shared popup to say that no advert is available");
  }
}

void AdsManager::LogEvent(const std::string& Information) {
  rh::Analytics::of(engine()).logEvent(Information);
  rh::Log::info("----------------------------Log:" + Information);
}

// ---- Interstitial ----

void AdsManager::LoadInterstitial() {
  cancelCalls("LoadInterstitial");  // a load for any reason replaces a waiting retry
  network().loadInterstitial(interstitialAdUnitId);
}

void AdsManager::ShowAds(bool showDelayPopup) {
  // Asked first, so a refused request starts no load and logs no miss.
  if (network().shownAd()) {
    rh::Log::warning("AdsManager: an advert is on screen; the interstitial is not shown");
    return;
  }
  // A miss is not queued: this request ends here, and the load only serves a later one. The load
  // also drops a waiting retry, but the failure count stays, so another failure goes on to the
  // next longer delay.
  if (!network().isInterstitialReady(interstitialAdUnitId)) {
    LoadInterstitial();
    LogEvent("Add_Miss_Interstitial");
    return;
  }
  if (!showDelayPopup) {
    showInterstitialUnit();
  } else if (const auto& countdown = hooks().onDelayedInterstitial) {
    // From here the hook is in charge of showing the advert. Readiness was checked above, before
    // the count-down, and showInterstitialUnit does not check it again.
    countdown(kCountdownSeconds);
  } else {
    rh::Log::warning("AdsManager: no count-down installed; the interstitial is shown at once");
    showInterstitialUnit();
  }
}

void AdsManager::showInterstitialUnit() {
  // Set before the network is called, so code that runs during the call already sees it true.
  showingAd = true;
  network().showInterstitial(interstitialAdUnitId);
}

void AdsManager::showAppOpenUnit() {
  showingAd = true;
  network().showAppOpen(AppOpenAdUnitId);
}

void AdsManager::OnInterstitialLoadedEvent(const rh::AdEventInfo&) {
  rh::Log::info("OnInterstitialLoadedEvent");
  // A successful load ends the run of failures, so the next one waits 2 seconds again; merely
  // asking for a load leaves the count alone.
  retryAttemptInterstitial = 0;
}

void AdsManager::OnInterstitialLoadFailedEvent(const rh::AdEventInfo&) {
  rh::Log::info("OnInterstitialLoadFailedEvent");
  // The count stops at INT_MAX because overflowing a signed int is undefined; the delay has
  // reached its cap long before.
  if (retryAttemptInterstitial < INT_MAX) ++retryAttemptInterstitial;
  // The name must match the one LoadInterstitial cancels, so that an earlier load takes the
  // retry's place instead of adding to it.
  callLater("LoadInterstitial", retryDelay(retryAttemptInterstitial));
}

void AdsManager::OnInterstitialDisplayedEvent(const rh::AdEventInfo&) {
  rh::Log::info("OnInterstitialDisplayedEvent");
  LoadInterstitial();
}

void AdsManager::OnInterstitialAdFailedToDisplayEvent(const rh::AdEventInfo&) {
  rh::Log::info("OnInterstitialAdFailedToDisplayEvent");
  LoadInterstitial();
}

void AdsManager::OnInterstitialClickedEvent(const rh::AdEventInfo&) {
  rh::Log::info("OnInterstitialClickedEvent");
}

void AdsManager::OnInterstitialHiddenEvent(const rh::AdEventInfo&) {
  rh::Log::info("OnInterstitialHiddenEvent");
  // Asks again although the Displayed handler already did: if that load failed and a retry is
  // waiting, say 8 seconds after a third failure, closing the advert replaces the wait with an
  // attempt at once.
  LoadInterstitial();
}

// ---- Rewarded ----

void AdsManager::LoadRewardedAd() {
  cancelCalls("LoadRewardedAd");
  network().loadRewarded(rewardedAdUnitId);
}

bool AdsManager::IsRewardedAd() {
  // Not a plain query: a miss also starts a load, drops the waiting retry and logs an event, so
  // polling it repeats all three.
  if (network().isRewardedReady(rewardedAdUnitId)) return true;
  rh::Log::info("No RewardedVideo Available");
  LoadRewardedAd();
  LogEvent("Add_Miss_IsRewarded_Method");
  return false;
}

bool AdsManager::ShowRewardedAd(const std::string& _rewardType, int _reward) {
  // The advert on screen keeps the reward it was shown for: a request now is refused before it
  // can touch the stored kind and amount.
  if (network().shownAd()) {
    rh::Log::warning("AdsManager: an advert is on screen; the rewarded advert for \"" +
                     _rewardType + "\" is refused");
    return false;
  }
  // Stored first, whether or not an advert can be shown.
  rewardType = _rewardType;
  reward = _reward;
  if (network().isRewardedReady(rewardedAdUnitId)) {
    showingAd = true;
    network().showRewarded(rewardedAdUnitId);
    // True means only that the show was requested. The reward comes through
    // OnRewardedAdReceivedRewardEvent, and a failed show is reported to
    // OnRewardedAdFailedToDisplayEvent.
    return true;
  }
  LoadRewardedAd();
  showNoAdPopup();
  LogEvent("Add_Miss_Rewarded");
  return false;
}

void AdsManager::OnRewardedAdLoadedEvent(const rh::AdEventInfo&) {
  retryAttemptRewarded = 0;
  rh::Log::info("OnRewardedAdLoadedEvent");
}

void AdsManager::OnRewardedAdLoadFailedEvent(const rh::AdEventInfo&) {
  rh::Log::info("OnRewardedAdLoadFailedEvent");
  if (retryAttemptRewarded < INT_MAX) ++retryAttemptRewarded;
  callLater("LoadRewardedAd", retryDelay(retryAttemptRewarded));
}

void AdsManager::OnRewardedAdDisplayedEvent(const rh::AdEventInfo&) {
  rh::Log::info("OnRewardedAdDisplayedEvent");
  LoadRewardedAd();
}

void AdsManager::OnRewardedAdFailedToDisplayEvent(const rh::AdEventInfo&) {
  rh::Log::info("OnRewardedAdFailedToDisplayEvent");
  LoadRewardedAd();
  // ShowRewardedAd shows no popup once an advert counts as ready, so the player is told of the
  // failure here.
  showNoAdPopup();
}

void AdsManager::OnRewardedAdClickedEvent(const rh::AdEventInfo&) {
  rh::Log::info("OnRewardedAdClickedEvent");
}

void AdsManager::OnRewardedAdRevenuePaidEvent(const rh::AdEventInfo&) {
  rh::Log::info("OnRewardedAdRevenuePaidEvent");
}

void AdsManager::OnRewardedAdHiddenEvent(const rh::AdEventInfo&) {
  rh::Log::info("OnRewardedAdHiddenEvent");
  // Closing the advert grants nothing by itself; the grant hangs on the RewardReceived event.
  LoadRewardedAd();
}

void AdsManager::OnRewardedAdReceivedRewardEvent(const rh::AdEventInfo&) {
  rh::Log::info("OnRewardedAdReceivedRewardEvent");
  // The network's own reward label and amount are not used: the request's kind and amount are.
  // Copies, so the dispatch may request the next advert (which overwrites the slot).
  const std::string kind = rewardType;
  const int amount = reward;
  // The handler is copied as well, so a dispatch that replaces the hook does not destroy the
  // function it is running in.
  if (const RewardHandler dispatch = hooks().onRewardEarned) {
    dispatch(kind, amount);
  } else {
    rh::Log::warning("AdsManager: no reward dispatch; reward \"" + kind + "\" (" +
                     std::to_string(amount) + ") not granted");
  }
}

// ---- Banner ----

void AdsManager::RequestBannerAd() {
  rh::AdNetwork& n = network();
  n.createBanner(bannerAdUnitId, bannerposition);
  n.setBannerBackgroundColor(bannerAdUnitId, {0.0f, 0.0f, 0.0f, 1.0f});
  n.showBanner(bannerAdUnitId);
}

void AdsManager::HideBanner() {
  network().hideBanner(bannerAdUnitId);
  isBannerLoaded = false;
}

void AdsManager::OnBannerLoadedEvent(const rh::AdEventInfo&) {
  rh::Log::info("OnBannerLoadedEvent");
  isBannerLoaded = true;
}

void AdsManager::OnBannerLoadFailedEvent(const rh::AdEventInfo&) {
  // No retry is timed here: the flag is left as it was, and while it is false the next change to a
  // scene other than build index 0 loads the banner again.
  rh::Log::info("OnBannerLoadFailedEvent");
}

void AdsManager::OnAppOpenLoadedEvent(const rh::AdEventInfo&) {}

void AdsManager::ChangedActiveScene(const rh::SceneInfo&, const rh::SceneInfo& next) {
  // Once a banner has loaded, scene changes leave it alone until HideBanner clears the flag.
  if (isBannerLoaded) return;
  if (next.buildIndex == 0) return;
  rh::Log::info("Loading_Banner_On_Scene_Load");
  // Reloaded in the background only: RequestBannerAd is what shows it again.
  rh::AdNetwork& n = network();
  n.stopBannerAutoRefresh(bannerAdUnitId);
  n.loadBanner(bannerAdUnitId);
}

}  // namespace game
