// The ad service's banner (shown on request, reloaded hidden on a scene change) and its resume
// counter.

#include <gtest/gtest.h>

#include "ads_test_support.h"

namespace game::ads_test {
namespace {

using rh::AdFormat;

// Tests the banner through two separate states: `isBannerLoaded` on the service decides whether a
// scene change reloads it, and `visible` on the network's banner tells whether it is shown.
class AdsBanner : public AdsTest {
 protected:
  void changeScene(const char* name) {
    ASSERT_TRUE(engine.loadScene(name));
    // loadScene only asks for the change; the scene is switched during this frame, which is why
    // the name is checked after it.
    engine.frame(kStep);
    ASSERT_EQ(engine.activeScene().name, name);
  }
  // Asks the network anew on each call, so every check sees the banner as it is at that moment.
  std::optional<rh::BannerView> banner() { return network().banner(kBannerUnit); }
};

TEST_F(AdsBanner, RequestCreatesAnOpaqueBlackBannerAndShowsIt) {
  bootIntoNextScene();
  ads->RequestBannerAd();
  ASSERT_TRUE(banner().has_value());
  EXPECT_TRUE(banner()->visible);
  EXPECT_EQ(banner()->position, rh::BannerPosition::BottomCenter);
  EXPECT_EQ(banner()->background, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  // The request shows the banner at once, but the load is answered only in the next frame.
  EXPECT_FALSE(ads->isBannerLoaded);
  engine.frame(kStep);
  EXPECT_TRUE(ads->isBannerLoaded);
  EXPECT_TRUE(log->contains("OnBannerLoadedEvent"));
}

TEST_F(AdsBanner, AFailedBannerLoadIsLoggedOnly) {
  rh::AdNetworkSettings s = BootOptions::instantNetwork();
  // With a fill of 0 the load gets no advert, which leads to the failure event.
  s.fill = 0.0;
  bootIntoNextScene(s);
  ads->RequestBannerAd();
  engine.frame(kStep);
  EXPECT_TRUE(log->contains("OnBannerLoadFailedEvent"));
  EXPECT_FALSE(ads->isBannerLoaded);
}

TEST_F(AdsBanner, AHiddenBannerIsReloadedOnASceneChangeButStaysHidden) {
  bootIntoNextScene();
  ads->RequestBannerAd();
  engine.frame(kStep);
  ads->HideBanner();
  // Hiding also clears the loaded flag, and that is what makes the next scene change reload the
  // banner.
  EXPECT_FALSE(ads->isBannerLoaded);
  EXPECT_FALSE(banner()->visible);
  // Taken after the first load, so the + 1 below counts the scene change's request alone.
  const int loadsBefore = stats(AdFormat::Banner, kBannerUnit).loadRequests;
  log->clear();

  changeScene("Main");
  EXPECT_TRUE(log->contains("Loading_Banner_On_Scene_Load"));
  EXPECT_EQ(stats(AdFormat::Banner, kBannerUnit).loadRequests, loadsBefore + 1);
  EXPECT_FALSE(banner()->autoRefresh);
  engine.frame(kStep);
  EXPECT_TRUE(ads->isBannerLoaded);
  EXPECT_TRUE(banner()->hasAdvert);
  EXPECT_FALSE(banner()->visible) << "only RequestBannerAd shows it";

  // Loaded now: the next scene change leaves it alone.
  log->clear();
  changeScene("LoadNextScene");
  EXPECT_FALSE(log->contains("Loading_Banner_On_Scene_Load"));
  EXPECT_EQ(stats(AdFormat::Banner, kBannerUnit).loadRequests, loadsBefore + 1);

  // The banner is already loaded, so it is visible again without another frame.
  ads->RequestBannerAd();
  EXPECT_TRUE(banner()->visible);
}

// Same hidden, unloaded banner as in the test above, so only the target scene can account for the
// missing reload.
TEST_F(AdsBanner, TheBootSceneDoesNotReloadTheBanner) {
  bootIntoNextScene();
  ads->RequestBannerAd();
  engine.frame(kStep);
  ads->HideBanner();
  const int loadsBefore = stats(AdFormat::Banner, kBannerUnit).loadRequests;
  log->clear();
  changeScene("Boot");
  EXPECT_FALSE(log->contains("Loading_Banner_On_Scene_Load"));
  EXPECT_EQ(stats(AdFormat::Banner, kBannerUnit).loadRequests, loadsBefore);
}

class AdsResume : public AdsTest {
 protected:
  // One whole pause and return, which adds at most one to the counter.
  void resume() {
    engine.setAppPaused(true);
    engine.setAppPaused(false);
  }
  static constexpr const char* kCounted =
      "-----------------------------------------OnApplicationPause";
  // Starts with the text of kCounted, so a substring search for kCounted would find this message
  // too.
  static constexpr const char* kShowAds =
      "-----------------------------------------OnApplicationPause Show ads";
};

TEST_F(AdsResume, ThreeResumesLogShowAdsOnceAndResetTheCounter) {
  bootIntoNextScene();
  log->clear();
  resume();
  resume();
  EXPECT_EQ(ads->adcounter, 2);
  EXPECT_EQ(log->count(kShowAds), 0);
  // The counter goes 1, 2, and the third resume logs the show-ads line and puts it back to 0.
  resume();
  EXPECT_EQ(log->count(kCounted), 3);
  EXPECT_EQ(log->count(kShowAds), 1);
  EXPECT_EQ(ads->adcounter, 0);
  EXPECT_FALSE(network().shownAd().has_value()) << "no advert is shown here";
}

TEST_F(AdsResume, TheResumeAfterAnAdvertIsNotCounted) {
  bootIntoNextScene();
  resume();
  // Set by hand in place of showing an advert. The next resume uses the flag up instead of
  // counting, so the counter stays at 1, and the one after that counts again.
  ads->showingAd = true;
  log->clear();
  resume();
  EXPECT_EQ(log->count(kCounted), 0);
  EXPECT_EQ(ads->adcounter, 1);
  EXPECT_FALSE(ads->showingAd);
  resume();
  EXPECT_EQ(ads->adcounter, 2);
}

TEST_F(AdsResume, PausingAndTheBootSceneCountNothing) {
  // Without an answer to the consent question the game stays in the boot scene, where a resume
  // changes neither the counter nor the flag.
  boot();
  ads->showingAd = true;
  resume();
  EXPECT_EQ(ads->adcounter, 0);
  EXPECT_TRUE(ads->showingAd) << "only resumes outside the boot scene clear it";
  EXPECT_FALSE(log->contains(kCounted));
}

}  // namespace
}  // namespace game::ads_test
