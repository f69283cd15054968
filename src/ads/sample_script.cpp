/*
 * Turns button presses on the test panel into calls on the ad service and the rating prompt. The
 * constructor registers the handlers by name; the advert handlers look the service up on each
 * press, and a missing service or prompt costs only a warning.
 */
#include "ads/sample_script.h"

#include "ads/ads_manager.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/math/text.h"
#include "ui/rate_us_popup.h"

namespace game {
namespace {

std::string secondsSinceStart(const rh::Engine& engine) {
  return rh::formatShortest(static_cast<float>(engine.time().gameTime));
}

AdsManager* adService(rh::Engine& engine, const char* operation) {
  AdsManager* ads = AdsManager::Instance(engine);
  // Warns here for the three callers, which then only have to test for null.
  if (!ads) rh::Log::warning(std::string("SampleScript: no ad service for ") + operation);
  return ads;
}

}  // namespace

SampleScript::SampleScript() {
  defineOperation("OnInterstitial", &SampleScript::OnInterstitial);
  defineOperation("OnRewarded", &SampleScript::OnRewarded);
  defineOperation("OnSceneSwitch", &SampleScript::OnSceneSwitch);
  defineOperation("OnRateUs", &SampleScript::OnRateUs);
}

void SampleScript::onFirstFrame() {
  rh::Log::info("Next Scene Awake : " + secondsSinceStart(engine()));
}

void SampleScript::OnInterstitial() {
  if (AdsManager* ads = adService(engine(), "OnInterstitial")) ads->ShowAds(false);
}

void SampleScript::OnRewarded() {
  // The result is dropped: on a miss ShowRewardedAd tells the player itself.
  if (AdsManager* ads = adService(engine(), "OnRewarded")) ads->ShowRewardedAd("", 0);
}

void SampleScript::OnSceneSwitch(const std::string& SceneName) {
  rh::Log::info("Time switching Scene : " + secondsSinceStart(engine()));
  // The scene change neither waits for the advert nor depends on it: loadScene is called whether
  // or not one was shown.
  if (AdsManager* ads = adService(engine(), "OnSceneSwitch")) ads->ShowAds(false);
  engine().loadScene(SceneName);  // an unknown name is reported by the engine
}

void SampleScript::OnRateUs() {
  if (RateUS_Popup* rating = RateUS_Popup::instance.get()) {
    rating->CheckRateUS();
  } else {
    rh::Log::warning("SampleScript: no rating prompt for OnRateUs");
  }
}

}  // namespace game
