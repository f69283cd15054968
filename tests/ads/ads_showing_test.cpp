// While a full-screen advert is on screen the ad service refuses new requests: the advert keeps
// the reward kind and amount it was shown for, so the player gets what they watched for.

#include <gtest/gtest.h>

#include "ads_test_support.h"

namespace game::ads_test {
namespace {

using rh::AdFormat;

class AdsShowing : public AdsTest {
 protected:
  // Booted, with both full-screen adverts ready and a viewer who watches to the end and then
  // closes the advert by hand.
  void bootWithReadyAdverts() {
    rh::AdNetworkSettings settings = BootOptions::instantNetwork();
    settings.viewer = rh::AdViewer::Player;
    settings.adSeconds = 2.0;
    settings.closeAfter = 1.0;
    bootIntoNextScene(settings);
    ads->LoadRewardedAd();
    ads->LoadInterstitial();
    advance(0.2);
    ASSERT_TRUE(network().isRewardedReady(kRewardedUnit));
    ASSERT_TRUE(network().isInterstitialReady(kInterstitialUnit));
  }
};

TEST_F(AdsShowing, ARequestWhileAnAdvertShowsIsRefusedAndThePendingRewardIsKept) {
  bootWithReadyAdverts();
  ASSERT_TRUE(ads->ShowRewardedAd("Cash", 1000));
  advance(0.2);
  ads->LoadRewardedAd();  // the next one loads while this one plays
  advance(0.2);

  EXPECT_FALSE(ads->ShowRewardedAd("Silver", 0));
  EXPECT_EQ(AdsManager::rewardType, "Cash");
  EXPECT_EQ(AdsManager::reward, 1000);
  EXPECT_TRUE(log->containsSubstring("is refused"));
  EXPECT_FALSE(popupPanel().activeSelf()) << "nothing pops up under the advert";
  const int interstitials = stats(AdFormat::Interstitial, kInterstitialUnit).shows;
  ads->ShowAds(false);
  EXPECT_EQ(stats(AdFormat::Interstitial, kInterstitialUnit).shows, interstitials);

  advance(2.0);  // watched to the end, then closed
  ASSERT_TRUE(network().closeShownAd());
  advance(0.2);
  EXPECT_EQ(rewards, (std::vector<std::pair<std::string, int>>{{"Cash", 1000}}));

  // With the advert gone, requests go through again.
  EXPECT_TRUE(ads->ShowRewardedAd("Silver", 0));
  EXPECT_EQ(AdsManager::rewardType, "Silver");
}

}  // namespace
}  // namespace game::ads_test
