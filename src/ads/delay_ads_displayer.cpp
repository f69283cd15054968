/*
 * Runs the wait between a request for a delayed advert and the advert itself. Creating a displayer
 * makes it the live one and installs the engine's hook, which the ad service calls with a number
 * of seconds. The hook starts a timed sequence that steps the counter, writes it to the label,
 * hides the panel and then has the ad service show the advert.
 */
#include "ads/delay_ads_displayer.h"

#include <string>

#include "ads/ads_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/math/text.h"
#include "platform/ui/text.h"

namespace game {

void DelayAdsDisplayer::describe(rh::FieldTable<DelayAdsDisplayer>& f) {
  f.field("popup", &DelayAdsDisplayer::popup);
  f.field("counterText", &DelayAdsDisplayer::counterText);
  f.field("counter", &DelayAdsDisplayer::counter);
}

void DelayAdsDisplayer::onCreated() {
  instance = this;
  engine().keepAcrossLoads(object());
  // The ad service's delayed interstitial goes through whichever displayer is live.
  // The hook is the engine's own, so the engine outlives it.
  AdsManagerHooks::of(engine()).onDelayedInterstitial = [&own = engine()](float seconds) {
    if (DelayAdsDisplayer* displayer = instance.get()) {
      displayer->ShowDelayAd(AdType::interstitial, seconds);
    } else if (AdsManager* ads = AdsManager::Instance(own)) {
      rh::Log::warning("DelayAdsDisplayer: none live; the interstitial is shown at once");
      ads->showInterstitialUnit();
    }
  };
}

void DelayAdsDisplayer::onDestroyed() {
  // If B was created after A, the hook and the instance belong to B, and A's end must leave both
  // in place.
  if (instance.get() != this) return;
  instance = nullptr;
  AdsManagerHooks::of(engine()).onDelayedInterstitial = nullptr;
}

void DelayAdsDisplayer::ShowDelayAd(AdType adType, float Delay) {
  startSequence(countDown(adType, Delay));
}

rh::Sequence DelayAdsDisplayer::countDown(AdType adType, float Delay) {
  counter = Delay;
  if (rh::SceneObject* panel = popup.get()) {
    panel->setActive(true);
  } else {
    rh::Log::warning("DelayAdsDisplayer: no popup to show the count-down on");
  }
  // Zero is shown too: a Delay of 3 gives 3, 2, 1, 0, which is four ticks or 4 seconds before the
  // advert.
  while (counter >= 0) {
    if (rh::Text* label = counterText.get()) label->text = rh::formatShortest(counter);
    co_await rh::wait(kTickSeconds);
    counter -= 1;
  }
  if (rh::SceneObject* panel = popup.get()) panel->setActive(false);
  showAdvert(adType);
}

void DelayAdsDisplayer::showAdvert(AdType adType) {
  AdsManager* ads = AdsManager::Instance(engine());
  if (!ads) {
    rh::Log::warning("DelayAdsDisplayer: no ad service; the count-down shows no advert");
    return;
  }
  ads->showingAd = true;
  if (adType == AdType::openApp) {
    ads->showAppOpenUnit();
  } else {
    ads->showInterstitialUnit();
  }
}

}  // namespace game
