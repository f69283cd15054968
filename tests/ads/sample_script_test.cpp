// The ad test panel's buttons against a booted ad service, and its first-frame log line.

#include "ads/sample_script.h"

#include <gtest/gtest.h>

#include <string>

#include "ads_test_support.h"
#include "platform/math/text.h"
#include "ui/rate_us_popup.h"

namespace game::ads_test {
namespace {

using rh::AdFormat;

class SampleScriptTest : public AdsTest {
 protected:
  void SetUp() override {
    RateUS_Popup::instance = nullptr;
    bootIntoNextScene();
    advance(12.0);  // the first interstitial and rewarded adverts have filled
    ASSERT_TRUE(network().isInterstitialReady(kInterstitialUnit));
    ASSERT_TRUE(network().isRewardedReady(kRewardedUnit));
    // Added last, after the 12 s wait, so the panel has not had its first frame when a test
    // begins. The test of the first-frame log line depends on that.
    panel = engine.createObject("TestPanel").addComponent<SampleScript>();
  }
  void TearDown() override { RateUS_Popup::instance = nullptr; }

  // Goes through float before formatting, so the digits are those of a float and not of the longer
  // double.
  std::string secondsNow() const {
    return rh::formatShortest(static_cast<float>(engine.time().gameTime));
  }

  SampleScript* panel = nullptr;
};

TEST_F(SampleScriptTest, LogsWhenItsSceneCameUp) {
  log->clear();
  engine.frame(kStep);
  EXPECT_TRUE(log->contains("Next Scene Awake : " + secondsNow()));
}

TEST_F(SampleScriptTest, OnInterstitialShowsOneAtOnce) {
  EXPECT_TRUE(panel->runOperation("OnInterstitial"));
  EXPECT_EQ(stats(AdFormat::Interstitial, kInterstitialUnit).shows, 1);
  EXPECT_TRUE(ads->showingAd);
}

TEST_F(SampleScriptTest, OnRewardedRequestsTheEmptyKind) {
  // Leaves values from an earlier request in the statics, so the checks prove that the button
  // overwrites them with "" and 0.
  AdsManager::rewardType = "Cash";
  AdsManager::reward = 1000;
  EXPECT_TRUE(panel->runOperation("OnRewarded"));
  EXPECT_EQ(AdsManager::rewardType, "");
  EXPECT_EQ(AdsManager::reward, 0);
  // Half a second beyond the advert's length, so it has been watched to the end and the reward has
  // been reported.
  advance(network().settings().adSeconds + 0.5);
  EXPECT_EQ(rewards, (std::vector<std::pair<std::string, int>>{{"", 0}}));
}

TEST_F(SampleScriptTest, OnSceneSwitchLogsShowsAnInterstitialAndLoadsTheScene) {
  log->clear();
  // Taken before the press, because the frame run below moves the game time on.
  const std::string at = secondsNow();
  EXPECT_TRUE(panel->runOperation("OnSceneSwitch", std::string("Main")));
  EXPECT_TRUE(log->contains("Time switching Scene : " + at));
  EXPECT_EQ(stats(AdFormat::Interstitial, kInterstitialUnit).shows, 1);
  // The scene change is seen only after a frame has run.
  engine.frame(kStep);
  EXPECT_EQ(engine.activeScene().name, "Main");
}

TEST_F(SampleScriptTest, OnRateUsAsksTheRatingPromptToCheck) {
  log->clear();
  panel->OnRateUs();
  EXPECT_TRUE(log->contains("SampleScript: no rating prompt for OnRateUs"));

  RateUS_Popup* rating = engine.createObject("RateUs").addComponent<RateUS_Popup>();
  rating->displayPopupAfter = 100;
  // The count is compared with its earlier value, so the test does not depend on where it starts.
  const int before = rating->rateUScount;
  EXPECT_TRUE(panel->runOperation("OnRateUs"));
  EXPECT_EQ(rating->rateUScount, before + 1);
}

}  // namespace
}  // namespace game::ads_test
