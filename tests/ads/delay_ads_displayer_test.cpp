// The count-down before a full-screen advert: "3", "2", "1", "0" a second apart on its panel,
// then the advert about 4 s after the request; the ad service's ShowAds(true) goes through it
// while it lives; it survives scene loads.

#include "ads/delay_ads_displayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads_test_support.h"

namespace game::ads_test {
namespace {

using rh::AdFormat;

// Must match AppOpenAdUnitId in the boot scene, because that is the unit the service shows for
// this kind.
constexpr const char* kAppOpenUnit = "open-unit";

class DelayAdsDisplayerTest : public AdsTest {
 protected:
  // A booted service with an interstitial loaded, and a displayer with its panel.
  void SetUp() override {
    // The instance is static, so one left by another test is dropped before this test creates its
    // own.
    DelayAdsDisplayer::instance = nullptr;
    bootIntoNextScene();
    advance(12.0);  // the first interstitial load (15 s after initialising) has filled
    ASSERT_TRUE(network().isInterstitialReady(kInterstitialUnit));
    rh::SceneObject& root = engine.createObject("Countdown");
    panel = &engine.createObject("CountdownPanel", &root);
    counter = engine.createObject("Counter", panel).addComponent<rh::Text>();
    // The panel starts closed, so a test that finds it open knows the count-down opened it.
    panel->setActive(false);
    displayer = root.addComponent<DelayAdsDisplayer>();
    // No scene file fills these fields here, so they are set by hand before a count-down can use
    // them.
    displayer->popup = panel;
    displayer->counterText = counter;
  }
  void TearDown() override { DelayAdsDisplayer::instance = nullptr; }

  // Runs frames for `seconds`, noting each new counter text with the game time it appeared at,
  // and the game time at which the unit's show count first went up (-1: never).
  struct Recording {
    std::vector<std::pair<std::string, double>> texts;
    // Stays at -1 when no show is seen, and no real time can equal that because times count up
    // from 0.
    double shownAt = -1.0;
    bool panelOpenWhenShown = false;
  };
  Recording record(AdFormat format, const char* unit, double seconds) {
    Recording r;
    const int showsBefore = stats(format, unit).shows;
    const double start = engine.time().gameTime;
    auto note = [&] {
      // Only a change of text adds an entry, so a number that stays on for ten frames is listed
      // once, with the time it first appeared.
      if (r.texts.empty() || r.texts.back().first != counter->text) {
        r.texts.emplace_back(counter->text, engine.time().gameTime - start);
      }
      // Only the first rise of the show count is kept. The panel is read on the same frame, which
      // tells whether it had closed by the time the advert came up.
      if (r.shownAt < 0 && stats(format, unit).shows > showsBefore) {
        r.shownAt = engine.time().gameTime - start;
        r.panelOpenWhenShown = panel->activeSelf();
      }
    };
    // Noted once before any frame runs, so the number already on the panel gets time 0.
    note();
    for (double t = 0; t < seconds; t += kStep) {
      engine.frame(kStep);
      note();
    }
    return r;
  }

  DelayAdsDisplayer* displayer = nullptr;
  rh::SceneObject* panel = nullptr;
  rh::Text* counter = nullptr;
};

TEST_F(DelayAdsDisplayerTest, ShowAdsWithTheDelayCountsThreeToZeroThenShowsTheInterstitial) {
  ASSERT_EQ(DelayAdsDisplayer::instance.get(), displayer);
  ads->ShowAds(true);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(counter->text, "3") << "the first number is on at once";
  EXPECT_EQ(stats(AdFormat::Interstitial, kInterstitialUnit).shows, 0);

  const Recording r = record(AdFormat::Interstitial, kInterstitialUnit, 6.0);
  ASSERT_EQ(r.texts.size(), 4u);
  const char* expected[] = {"3", "2", "1", "0"};
  for (size_t i = 0; i < r.texts.size(); ++i) {
    EXPECT_EQ(r.texts[i].first, expected[i]);
    // The number at index i is due i seconds after the start: "3" at 0, "2" at 1, "1" at 2 and "0"
    // at 3. One frame of lateness is allowed.
    EXPECT_NEAR(r.texts[i].second, static_cast<double>(i), kStep + 0.01) << expected[i];
  }
  // "0" stays on for a full second as well, so a count from 3 ends after 4 s.
  EXPECT_NEAR(r.shownAt, 4.0, kStep + 0.01);
  EXPECT_FALSE(r.panelOpenWhenShown);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(ads->showingAd);
  EXPECT_EQ(stats(AdFormat::Interstitial, kInterstitialUnit).shows, 1);
}

TEST_F(DelayAdsDisplayerTest, TheAppOpenKindShowsTheAppOpenUnit) {
  // The unit is loaded through the network directly, so that it is ready before the count-down
  // starts.
  network().loadAppOpen(kAppOpenUnit);
  advance(1.0);
  ASSERT_TRUE(network().isAppOpenReady(kAppOpenUnit));
  displayer->ShowDelayAd(DelayAdsDisplayer::AdType::openApp, 1.0f);
  const Recording r = record(AdFormat::AppOpen, kAppOpenUnit, 3.0);
  ASSERT_EQ(r.texts.size(), 2u);
  EXPECT_EQ(r.texts[0].first, "1");
  EXPECT_EQ(r.texts[1].first, "0");
  // A count from 1 shows "1" and "0" for a second each, so the advert comes after 2 s.
  EXPECT_NEAR(r.shownAt, 2.0, kStep + 0.01);
  EXPECT_TRUE(ads->showingAd);
  EXPECT_EQ(stats(AdFormat::Interstitial, kInterstitialUnit).shows, 0);
}

TEST_F(DelayAdsDisplayerTest, TheCountDownStandsStillWhileTheGameIsPaused) {
  displayer->ShowDelayAd(DelayAdsDisplayer::AdType::interstitial, 3.0f);
  // Game time stops before the first frame of the count-down, so the 100 frames below must not use
  // up any of it.
  engine.setTimeScale(0.0f);
  advance(10.0);
  EXPECT_EQ(counter->text, "3");
  EXPECT_EQ(stats(AdFormat::Interstitial, kInterstitialUnit).shows, 0);
  engine.setTimeScale(1.0f);
  // The whole count of 4 s is still to run, with two frames to spare.
  advance(4.2);
  EXPECT_EQ(stats(AdFormat::Interstitial, kInterstitialUnit).shows, 1);
}

TEST_F(DelayAdsDisplayerTest, ItDoesNotAskAgainWhetherTheAdvertIsReady) {
  rh::AdNetworkSettings failing = BootOptions::instantNetwork();
  // No fill keeps the unit empty once its advert is used up, and the failing viewer turns a show
  // request into an event that can be counted.
  failing.fill = 0.0;
  failing.viewer = rh::AdViewer::Fail;
  ASSERT_TRUE(network().setSettings(failing));
  // Cleared so that the flag found set at the end was set after this point.
  ads->showingAd = false;
  displayer->ShowDelayAd(DelayAdsDisplayer::AdType::interstitial, 1.0f);
  network().showInterstitial(kInterstitialUnit);  // used up elsewhere during the count-down
  advance(0.5);
  ASSERT_FALSE(network().isInterstitialReady(kInterstitialUnit));
  // The show made by hand above fails and logs the same line, so the log is emptied to leave only
  // the count-down's own attempt.
  log->clear();
  // With the 0.5 s before, 2.5 s have passed, and a count from 1 ends at 2 s.
  advance(2.0);
  EXPECT_TRUE(ads->showingAd);
  EXPECT_EQ(log->count("OnInterstitialAdFailedToDisplayEvent"), 1)
      << "the unit was asked to show although nothing was loaded";
}

TEST_F(DelayAdsDisplayerTest, ItSurvivesSceneLoadsAndUnhooksWhenDestroyed) {
  ASSERT_TRUE(engine.loadScene("Main"));
  engine.frame(kStep);
  ASSERT_EQ(engine.activeScene().name, "Main");
  ASSERT_EQ(DelayAdsDisplayer::instance.get(), displayer);
  // Asking through the service shows that its hook still reaches the displayer after the scene
  // change.
  ads->ShowAds(true);
  EXPECT_EQ(counter->text, "3");

  // The count-down is still running when its object goes. Both the static instance and the
  // service's hook must be empty afterwards, or a later ShowAds(true) would reach a displayer that
  // no longer exists.
  engine.destroy(displayer->object());
  engine.frame(kStep);
  EXPECT_FALSE(DelayAdsDisplayer::instance);
  EXPECT_FALSE(AdsManagerHooks::of(engine).onDelayedInterstitial)
      << "ShowAds(true) shows at once again";
}

TEST_F(DelayAdsDisplayerTest, WithoutAnAdServiceTheCountDownEndsWithAWarning) {
  engine.destroy(ads->object());
  engine.frame(kStep);
  AdsManager::instance = nullptr;
  // A count from 0 still shows "0" for one second, so 1.2 s is enough to reach its end. The panel
  // must close even though there is nothing to show.
  displayer->ShowDelayAd(DelayAdsDisplayer::AdType::interstitial, 0.0f);
  advance(1.2);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(log->contains("DelayAdsDisplayer: no ad service; the count-down shows no advert"));
}

}  // namespace
}  // namespace game::ads_test
